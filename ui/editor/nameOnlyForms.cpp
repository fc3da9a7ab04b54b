#include "ui/editor/nameOnlyForms.h"

#include "model/network/nodes.h"
#include "platform/catalogue.h"
#include "ui_riverNodeForm.h"
#include "ui_wtpForm.h"

namespace ui {

void TNameOnlyForm::ResetForm(const model::TNode& node) {
    ResetControls(NamePrefix(), node.Scenario());
}

void TNameOnlyForm::ObjectToForm(const model::TNode& node) {
    ResetForm(node);
    ShowNameOf(node);
}

void TNameOnlyForm::FormToObject(model::TNode& node) const {
    StoreNameInto(node);
}

bool TNameOnlyForm::EditNode(model::TNode& node) {
    ObjectToForm(node);
    if (!ShowModal())
        return false;
    FormToObject(node);
    node.Changed();
    return true;
}

void TNameOnlyForm::CollectErrors(model::TMessageDialog& messages) {
    AddNameError(messages, platform::N_("The item has no name"));
}

TWTPForm::TWTPForm(QWidget* owner) : TNameOnlyForm(owner), ui_(std::make_unique<Ui::TWTPForm>()) {
    SetupDesign(*ui_);
    FinishCreation(*ui_->BitBtnOK, *ui_->BitBtnCancel);
}

TWTPForm::~TWTPForm() = default;

bool TWTPForm::EditWaterTreatmentPlant(model::TWaterTreatmentPlant& plant) {
    return EditNode(plant);
}

TRiverNodeForm::TRiverNodeForm(QWidget* owner)
    : TNameOnlyForm(owner), ui_(std::make_unique<Ui::TRiverNodeForm>()) {
    SetupDesign(*ui_);
    setWindowFlag(Qt::Tool);
    FinishCreation(*ui_->BitBtnOK, *ui_->BitBtnCancel);
}

TRiverNodeForm::~TRiverNodeForm() = default;

bool TRiverNodeForm::EditRiverNode(model::TRiverNode& node) {
    return EditNode(node);
}

} // namespace ui
