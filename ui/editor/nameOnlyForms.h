#pragma once

#include "ui/editor/componentForm.h"

#include <memory>

namespace Ui {
class TWTPForm;
class TRiverNodeForm;
} // namespace Ui

namespace model {
class TNode;
class TRiverNode;
class TWaterTreatmentPlant;
} // namespace model

namespace ui {

// A node form that edits only the name and the show option.
class TNameOnlyForm : public TComponentForm {
    Q_OBJECT

public:
    using TComponentForm::TComponentForm;

    void ResetForm(const model::TNode& node);
    void ObjectToForm(const model::TNode& node);
    void FormToObject(model::TNode& node) const;

protected:
    // The edit entry of the subclasses.
    bool EditNode(model::TNode& node);
    void CollectErrors(model::TMessageDialog& messages) override;
    // The kind's prefix of the default name.
    virtual QString NamePrefix() const = 0;
};

class TWTPForm : public TNameOnlyForm {
    Q_OBJECT

public:
    explicit TWTPForm(QWidget* owner = nullptr);
    ~TWTPForm() override;

    bool EditWaterTreatmentPlant(model::TWaterTreatmentPlant& plant);
    Ui::TWTPForm& Design() const { return *ui_; }

protected:
    QString NamePrefix() const override { return "WTP"; }

private:
    std::unique_ptr<Ui::TWTPForm> ui_;
};

class TRiverNodeForm : public TNameOnlyForm {
    Q_OBJECT

public:
    explicit TRiverNodeForm(QWidget* owner = nullptr);
    ~TRiverNodeForm() override;

    bool EditRiverNode(model::TRiverNode& node);
    Ui::TRiverNodeForm& Design() const { return *ui_; }

protected:
    QString NamePrefix() const override { return "RN"; }

private:
    std::unique_ptr<Ui::TRiverNodeForm> ui_;
};

} // namespace ui
