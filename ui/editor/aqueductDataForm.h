#pragma once

#include "ui/editor/componentForm.h"

#include <memory>

namespace Ui {
class TFormAqueductData;
}

namespace ui {

// The record form of the dated curve pages: the curve (initial or a date), a head and its value, a
// discharge capacity or an energy coefficient.
class TFormAqueductData : public TComponentForm {
    Q_OBJECT

public:
    enum class TMode { Discharge, Energy };

    explicit TFormAqueductData(QWidget* owner = nullptr);
    ~TFormAqueductData() override;

    bool NewDischargeRecord(bool& initial, QString& dateText, QString& discharge, QString& head);
    bool NewEnergyRecord(int kind, bool& initial, QString& dateText, QString& psi, QString& head);
    bool EditDischargeRecord(bool initial, const QString& dateText, QString& discharge, QString& head);
    bool EditEnergyRecord(int kind, bool initial, QString& psi, QString& head, const QString& dateText);

    // The steps of the entries without the modal loop: prepare the controls for a new or an edited
    // record, then read what they hold.
    void PrepareNew(TMode mode, int kind, bool initial);
    void PrepareEdit(TMode mode, int kind, bool initial, const QString& dateText, const QString& value,
                     const QString& head);
    void ReadRecord(bool& initial, QString& dateText, QString& value, QString& head) const;

    Ui::TFormAqueductData& Design() const { return *ui_; }

protected:
    void CollectErrors(model::TMessageDialog& messages) override;

private:
    void SetMode(TMode mode, int kind);
    void EnableDateEdit(bool on);

    std::unique_ptr<Ui::TFormAqueductData> ui_;
    TMode mode_ = TMode::Discharge;
    int kind_ = 1;
};

// The pump and turbine kinds of the record form's energy entries.
inline constexpr int kPumpKind = 1;
inline constexpr int kTurbineKind = 2;

} // namespace ui
