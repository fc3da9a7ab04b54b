#include "ui/editor/inflowForm.h"

#include "model/network/pointComponents.h"
#include "platform/catalogue.h"
#include "ui_inflowForm.h"

namespace ui {

TInflowForm* InflowForm = nullptr;

TInflowForm::TInflowForm(QWidget* owner) : TComponentForm(owner), ui_(std::make_unique<Ui::TInflowForm>()) {
    SetupDesign(*ui_);
    setWindowFlag(Qt::Tool);
    FinishCreation(*ui_->Button2, *ui_->Button3);
}

TInflowForm::~TInflowForm() = default;

bool TInflowForm::EditInflow(model::TInflow& inflow) {
    ObjectToForm(inflow);
    if (!ShowModal())
        return false;
    FormToObject(inflow);
    inflow.Changed();
    return true;
}

void TInflowForm::ResetForm(const model::TInflow& inflow) {
    ResetControls("I", inflow.Scenario());
    TKvStringGrid& grid = *ui_->TSStrGrid;
    const char* headers[] = {platform::N_("Code"), platform::N_("Name"), platform::N_("Start date")};
    for (int column = 0; column < 3; ++column) {
        grid.SetCells(column, 0, QString::fromStdString(platform::tr(headers[column])));
        grid.SetCells(column, 1, QString());
    }
}

void TInflowForm::ObjectToForm(const model::TInflow& inflow) {
    ResetForm(inflow);
    ShowNameOf(inflow);
    ui_->EdtNode->setText(QString::fromStdString(inflow.NodeName()));
}

// The series stays with the inflow: the series row's commands come with the time-series rows.
void TInflowForm::FormToObject(model::TInflow& inflow) const {
    StoreNameInto(inflow);
}

void TInflowForm::CollectErrors(model::TMessageDialog& messages) {
    AddNameError(messages, platform::N_("The item should have a name"));
}

bool EditInflowCallback(void* item) {
    return InflowForm->EditInflow(*static_cast<model::TInflow*>(item));
}

} // namespace ui
