#include "ui/editor/junctionForm.h"

#include "model/network/nodes.h"
#include "model/session/morvaneScenario.h"
#include "platform/catalogue.h"
#include "ui_junctionForm.h"

namespace ui {

TJunctionForm::TJunctionForm(QWidget* owner)
    : TComponentForm(owner), ui_(std::make_unique<Ui::TJunctionForm>()) {
    SetupDesign(*ui_);
    FinishCreation(*ui_->BitBtnOK, *ui_->BitBtnCancel);
}

TJunctionForm::~TJunctionForm() = default;

bool TJunctionForm::NewJunction(model::TJunction*& junction) {
    junction = nullptr;
    model::TMorvaneScenario* scenario = FormScenario();
    if (!scenario)
        return false;
    ResetForm(nullptr);
    if (!ShowModal())
        return false;
    junction = new model::TJunction(*scenario);
    FormToObject(*junction);
    return true;
}

bool TJunctionForm::EditJunction(model::TJunction& junction) {
    ObjectToForm(junction);
    if (!ShowModal())
        return false;
    FormToObject(junction);
    junction.Changed();
    return true;
}

void TJunctionForm::ResetForm(const model::TJunction* junction) {
    ResetControls("J", junction ? junction->Scenario() : *FormScenario());
    ui_->chkBoxAllowFlow->setVisible(!junction || junction->IsSinkNode());
}

void TJunctionForm::ObjectToForm(const model::TJunction& junction) {
    ResetForm(&junction);
    ShowNameOf(junction);
    ui_->chkBoxAllowFlow->setChecked(junction.ALLOW_DOWNSTREAM_FLOW);
}

void TJunctionForm::FormToObject(model::TJunction& junction) const {
    StoreNameInto(junction);
    junction.ALLOW_DOWNSTREAM_FLOW = ui_->chkBoxAllowFlow->isChecked();
}

void TJunctionForm::CollectErrors(model::TMessageDialog& messages) {
    AddNameError(messages, platform::N_("The item has no name"));
}

} // namespace ui
