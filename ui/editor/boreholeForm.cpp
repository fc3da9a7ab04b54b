#include "ui/editor/boreholeForm.h"

#include "model/network/messageDialog.h"
#include "model/network/netScenario.h"
#include "model/network/pointComponents.h"
#include "platform/catalogue.h"
#include "ui_boreholeForm.h"

namespace ui {

TBoreholeForm::TBoreholeForm(QWidget* owner)
    : TComponentForm(owner), ui_(std::make_unique<Ui::TBoreholeForm>()) {
    SetupDesign(*ui_);
    SetHelpContext(220);
    FinishCreation(*ui_->Button2, *ui_->Button3);
}

TBoreholeForm::~TBoreholeForm() = default;

bool TBoreholeForm::EditBorehole(model::TBoreholeGroup& group) {
    ObjectToForm(group);
    if (!ShowModal())
        return false;
    FormToObject(group);
    group.Changed();
    return true;
}

void TBoreholeForm::ResetForm(const model::TBoreholeGroup& group) {
    ResetControls("BG", group.Scenario());
    ui_->Panel2->setVisible(group.Scenario().common_bh_threshold);
}

void TBoreholeForm::ObjectToForm(const model::TBoreholeGroup& group) {
    ResetForm(group);
    ShowNameOf(group);
    ui_->EdtNode->setText(QString::fromStdString(group.NodeName()));
    ShowValue(*ui_->EdtEnCons, group.SPEC_ENERGY);
    ShowValue(*ui_->EdtLoThresh, group.THRESHOLD_LO);
    ShowValue(*ui_->EdtUpThresh, group.THRESHOLD_UP);
    ShowValue(*ui_->EdtMaxDis, group.PUMP_CAPACITY);
    ShowValue(*ui_->edtActivationCost, group.ACTIVATION_COST);
    ShowValue(*ui_->edtCostEnergyUnit, group.UNIT_PUMP_COST);
}

void TBoreholeForm::FormToObject(model::TBoreholeGroup& group) const {
    StoreNameInto(group);
    group.SPEC_ENERGY = ReadValue(*ui_->EdtEnCons);
    group.THRESHOLD_LO = ReadValue(*ui_->EdtLoThresh);
    group.THRESHOLD_UP = ReadValue(*ui_->EdtUpThresh);
    group.PUMP_CAPACITY = ReadValue(*ui_->EdtMaxDis);
    group.ACTIVATION_COST = ReadValue(*ui_->edtActivationCost);
    group.UNIT_PUMP_COST = ReadValue(*ui_->edtCostEnergyUnit);
}

void TBoreholeForm::CollectErrors(model::TMessageDialog& messages) {
    const auto failsNonNegative = [](const QLineEdit& edit) {
        return !edit.text().isEmpty() && !IsNonNegativeReal(edit.text());
    };
    const auto failsFraction = [](const QLineEdit& edit) {
        return !edit.text().isEmpty() && !IsRealIn(edit.text(), 0, 1);
    };
    AddNameError(messages, platform::N_("The item should have a name"));
    if (failsNonNegative(*ui_->EdtEnCons))
        AddError(messages, platform::N_("The specific energy should have a positive real value"));
    if (failsNonNegative(*ui_->edtActivationCost))
        AddError(messages, platform::N_("The activation cost should have a positive real value"));
    if (failsNonNegative(*ui_->edtCostEnergyUnit))
        AddError(messages, platform::N_("The cost per energy unit should have a positive real value"));
    if (failsFraction(*ui_->EdtUpThresh))
        AddError(messages, platform::N_("The upper threshold should have a real value between 0..1"));
    if (failsFraction(*ui_->EdtLoThresh))
        AddError(messages, platform::N_("The lower threshold should have a real value between 0..1"));
    const QString upper = ui_->EdtUpThresh->text();
    const QString lower = ui_->EdtLoThresh->text();
    if (IsReal(upper) && IsReal(lower) && !(TextValue(lower) < TextValue(upper)))
        AddError(
            messages,
            platform::N_(
                "The value of the upper threshold should be greater than the value of the lower threshold"));
    if (failsNonNegative(*ui_->EdtMaxDis))
        AddError(messages, platform::N_("The maximum discharge should have a positive real value"));
}

void TBoreholeForm::showEvent(QShowEvent* event) {
    ui_->PageControl1->setCurrentIndex(0);
    TComponentForm::showEvent(event);
}

} // namespace ui
