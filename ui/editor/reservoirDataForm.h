#pragma once

#include "ui/editor/componentForm.h"

#include <memory>

namespace Ui {
class TFormReservoirHSVBData;
}

namespace ui {

// The record form of the reservoir's level-volume-surface curve.
class TFormReservoirHSVBData : public TComponentForm {
    Q_OBJECT

public:
    explicit TFormReservoirHSVBData(QWidget* owner = nullptr);
    ~TFormReservoirHSVBData() override;

    // On OK True with the texts as typed; otherwise False and the arguments unchanged.
    bool NewRecord(QString& level, QString& volume, QString& surface);
    bool EditRecord(QString& level, QString& volume, QString& surface);

    // The steps of the entries without the modal loop.
    void Prepare(const QString& level, const QString& volume, const QString& surface);
    void ReadRecord(QString& level, QString& volume, QString& surface) const;

    Ui::TFormReservoirHSVBData& Design() const { return *ui_; }

protected:
    void CollectErrors(model::TMessageDialog& messages) override;

private:
    bool Run(QString& level, QString& volume, QString& surface);

    std::unique_ptr<Ui::TFormReservoirHSVBData> ui_;
};

} // namespace ui
