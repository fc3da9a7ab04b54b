#include "ui/editor/reservoirDataForm.h"

#include "platform/catalogue.h"
#include "ui_reservoirDataForm.h"

namespace ui {

TFormReservoirHSVBData::TFormReservoirHSVBData(QWidget* owner)
    : TComponentForm(owner), ui_(std::make_unique<Ui::TFormReservoirHSVBData>()) {
    SetupDesign(*ui_);
    FinishCreation(*ui_->Button1, *ui_->Button2);
}

TFormReservoirHSVBData::~TFormReservoirHSVBData() = default;

bool TFormReservoirHSVBData::NewRecord(QString& level, QString& volume, QString& surface) {
    Prepare({}, {}, {});
    return Run(level, volume, surface);
}

bool TFormReservoirHSVBData::EditRecord(QString& level, QString& volume, QString& surface) {
    Prepare(level, volume, surface);
    return Run(level, volume, surface);
}

bool TFormReservoirHSVBData::Run(QString& level, QString& volume, QString& surface) {
    if (!ShowModal())
        return false;
    ReadRecord(level, volume, surface);
    return true;
}

void TFormReservoirHSVBData::Prepare(const QString& level, const QString& volume, const QString& surface) {
    ui_->EdtLevel->setText(level);
    ui_->EdtVolume->setText(volume);
    ui_->EdtSurface->setText(surface);
}

void TFormReservoirHSVBData::ReadRecord(QString& level, QString& volume, QString& surface) const {
    level = ui_->EdtLevel->text();
    volume = ui_->EdtVolume->text();
    surface = ui_->EdtSurface->text();
}

void TFormReservoirHSVBData::CollectErrors(model::TMessageDialog& messages) {
    if (!IsReal(ui_->EdtLevel->text()))
        AddError(messages, platform::N_("The level should have a real value"));
    if (!IsNonNegativeReal(ui_->EdtVolume->text()))
        AddError(messages, platform::N_("The volume should have a positive real value"));
    if (!IsNonNegativeReal(ui_->EdtSurface->text()))
        AddError(messages, platform::N_("The surface should have a positive real value"));
}

} // namespace ui
