#pragma once

#include "ui/editor/componentForm.h"

#include <memory>

namespace Ui {
class TBoreholeForm;
}

namespace model {
class TBoreholeGroup;
}

namespace ui {

// The borehole group form: energy, discharge, the usage thresholds that switch the group on and off,
// and its costs.
class TBoreholeForm : public TComponentForm {
    Q_OBJECT

public:
    explicit TBoreholeForm(QWidget* owner = nullptr);
    ~TBoreholeForm() override;

    bool EditBorehole(model::TBoreholeGroup& group);

    void ResetForm(const model::TBoreholeGroup& group);
    void ObjectToForm(const model::TBoreholeGroup& group);
    void FormToObject(model::TBoreholeGroup& group) const;

    Ui::TBoreholeForm& Design() const { return *ui_; }

protected:
    void CollectErrors(model::TMessageDialog& messages) override;
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TBoreholeForm> ui_;
};

} // namespace ui
