#include "ui/editor/riverForm.h"

#include "model/network/conduits.h"
#include "model/network/nodes.h"
#include "platform/catalogue.h"
#include "ui_riverForm.h"

namespace ui {

TRiverForm::TRiverForm(QWidget* owner) : TComponentForm(owner), ui_(std::make_unique<Ui::TRiverForm>()) {
    SetupDesign(*ui_);
    setWindowFlag(Qt::Tool);
    FinishCreation(*ui_->BitBtnOK, *ui_->BitBtnCancel);
}

TRiverForm::~TRiverForm() = default;

bool TRiverForm::EditRiver(model::TRiver& river) {
    ObjectToForm(river);
    if (!ShowModal())
        return false;
    FormToObject(river);
    river.Changed();
    return true;
}

void TRiverForm::ResetForm(const model::TRiver& river) {
    ResetControls("R", river.Scenario());
    ui_->EdtFixLeak->setText("0");
    ui_->rbRealElement->setChecked(true);
}

void TRiverForm::ObjectToForm(const model::TRiver& river) {
    ResetForm(river);
    upstream_ = river.NODE_UP;
    downstream_ = river.NODE_DOWN;
    ShowNameOf(river);
    ui_->EdtUpstream->setText(QString::fromStdString(river.Node_up_name()));
    ui_->EdtDownstream->setText(QString::fromStdString(river.Node_down_name()));
    ShowValue(*ui_->EdtFixLeak, river.LeakageCoefficient);
    (river.vis_virtual_element ? ui_->rbVirtualElement : ui_->rbRealElement)->setChecked(true);
}

void TRiverForm::FormToObject(model::TRiver& river) const {
    StoreNameInto(river);
    river.NODE_UP = upstream_;
    river.NODE_DOWN = downstream_;
    river.LeakageCoefficient = ReadValue(*ui_->EdtFixLeak);
    river.vis_virtual_element = ui_->rbVirtualElement->isChecked();
}

void TRiverForm::CollectErrors(model::TMessageDialog& messages) {
    AddNameError(messages, platform::N_("The item should have a name"));
    const QString leakage = ui_->EdtFixLeak->text();
    if (!leakage.isEmpty() && !IsRealIn(leakage, 0, 1))
        AddError(messages, platform::N_("The leakage coefficient should have a real value between 0..1"));
}

} // namespace ui
