#include "ui/editor/aqueductDataForm.h"

#include "platform/catalogue.h"
#include "platform/formatSettings.h"
#include "ui/editor/curvePages.h"
#include "ui_aqueductDataForm.h"

namespace ui {

namespace {

// The energy coefficient that parts the turbines' range from the pumps'.
constexpr double kPsiLimit = 0.2725;

} // namespace

TFormAqueductData::TFormAqueductData(QWidget* owner)
    : TComponentForm(owner), ui_(std::make_unique<Ui::TFormAqueductData>()) {
    SetupDesign(*ui_);
    SetHelpContext(190);
    connect(ui_->RadioButton1, &QRadioButton::clicked, this, [this] { EnableDateEdit(false); });
    connect(ui_->RadioButton2, &QRadioButton::clicked, this, [this] { EnableDateEdit(true); });
    FinishCreation(*ui_->Button1, *ui_->Button2);
}

TFormAqueductData::~TFormAqueductData() = default;

void TFormAqueductData::SetMode(TMode mode, int kind) {
    mode_ = mode;
    kind_ = kind;
    const bool discharge = mode == TMode::Discharge;
    setWindowTitle(
        QString::fromStdString(platform::tr(discharge ? "Discharge data entry" : "Energy data entry")));
    ui_->LabValue->setText(
        QString::fromStdString(platform::tr(discharge ? "Discharge [m3/s]" : "Psi [kWh/m3/m]")));
    // The date is read in the short date format of the moment, so the hint names that one.
    ui_->Label1->setText("(" + QString::fromStdString(platform::formatSettings().shortDateFormat) + ")");
    ui_->EdtDate->clear();
    ui_->EdtHead->clear();
    ui_->EdtValue->clear();
}

void TFormAqueductData::EnableDateEdit(bool on) {
    ui_->EdtDate->setEnabled(on);
}

void TFormAqueductData::PrepareNew(TMode mode, int kind, bool initial) {
    SetMode(mode, kind);
    ui_->GroupBox1->setEnabled(true);
    ui_->RadioButton1->setEnabled(true);
    ui_->RadioButton2->setEnabled(true);
    (initial ? ui_->RadioButton1 : ui_->RadioButton2)->setChecked(true);
    EnableDateEdit(!initial);
}

void TFormAqueductData::PrepareEdit(TMode mode, int kind, bool initial, const QString& dateText,
                                    const QString& value, const QString& head) {
    SetMode(mode, kind);
    (initial ? ui_->RadioButton1 : ui_->RadioButton2)->setChecked(true);
    ui_->EdtDate->setText(initial ? QString() : dateText);
    ui_->GroupBox1->setEnabled(false);
    ui_->EdtHead->setText(head);
    ui_->EdtValue->setText(value);
}

void TFormAqueductData::ReadRecord(bool& initial, QString& dateText, QString& value, QString& head) const {
    initial = ui_->RadioButton1->isChecked();
    if (!initial)
        dateText = ui_->EdtDate->text();
    value = ui_->EdtValue->text();
    head = ui_->EdtHead->text();
}

bool TFormAqueductData::NewDischargeRecord(bool& initial, QString& dateText, QString& discharge,
                                           QString& head) {
    PrepareNew(TMode::Discharge, 0, initial);
    if (!ShowModal())
        return false;
    ReadRecord(initial, dateText, discharge, head);
    return true;
}

bool TFormAqueductData::NewEnergyRecord(int kind, bool& initial, QString& dateText, QString& psi,
                                        QString& head) {
    PrepareNew(TMode::Energy, kind, initial);
    if (!ShowModal())
        return false;
    ReadRecord(initial, dateText, psi, head);
    return true;
}

bool TFormAqueductData::EditDischargeRecord(bool initial, const QString& dateText, QString& discharge,
                                            QString& head) {
    PrepareEdit(TMode::Discharge, 0, initial, dateText, discharge, head);
    if (!ShowModal())
        return false;
    QString unusedDate;
    ReadRecord(initial, unusedDate, discharge, head);
    return true;
}

bool TFormAqueductData::EditEnergyRecord(int kind, bool initial, QString& psi, QString& head,
                                         const QString& dateText) {
    PrepareEdit(TMode::Energy, kind, initial, dateText, psi, head);
    if (!ShowModal())
        return false;
    QString unusedDate;
    ReadRecord(initial, unusedDate, psi, head);
    return true;
}

void TFormAqueductData::CollectErrors(model::TMessageDialog& messages) {
    model::TDateTime date = 0;
    if (ui_->RadioButton2->isChecked() && !CaptionDate(ui_->EdtDate->text(), date))
        AddError(messages, platform::N_("Date not valid"));
    if (!IsNonNegativeReal(ui_->EdtHead->text()))
        AddError(messages, platform::N_("The head must be a positive real number"));
    const QString value = ui_->EdtValue->text();
    if (mode_ == TMode::Discharge) {
        if (!IsNonNegativeReal(value))
            AddError(messages, platform::N_("The discharge value  must be a positive real number"));
    } else if (kind_ == kTurbineKind) {
        if (!IsRealIn(value, 0, kPsiLimit))
            AddError(messages, platform::N_("The psi value must be a real number between 0 and 0.2725"));
    } else if (!IsReal(value) || TextValue(value) < kPsiLimit) {
        AddError(messages, platform::N_("The psi value must be a real number greater than 0.2725"));
    }
}

} // namespace ui
