#include "ui/common/frmTimeseriesProperties.h"

#include "platform/catalogue.h"
#include "platform/exception.h"
#include "ui/common/formTranslation.h"
#include "ui/common/slotGuard.h"
#include "ui_frmTimeseriesProperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <array>

namespace ui {

namespace {

constexpr std::array<int, 8> kTimeStepOfPosition = {7, 1, 2, 3, 4, 5, 6, 0};

} // namespace

int StrToInt(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw platform::Exception("'" + text.trimmed().toStdString() + "' " +
                                  platform::tr("is not a valid integer value"));
    return value;
}

// Refused while the window is still open rather than passed on: the series would quietly store 18 for
// a larger count, and a negative count of decimals means nothing.
int PrecisionOfText(const QString& text) {
    const int precision = StrToInt(text);
    if (precision < 0 || precision > kMaxPrecision)
        throw platform::Exception(platform::tr("The precision should be an integer from 0 to 18"));
    return precision;
}

TFrmTimeseriesProperties::TFrmTimeseriesProperties(QWidget* owner)
    : TLForm(owner), design_(std::make_unique<Ui::TFrmTimeseriesProperties>()) {
    SetupDesign(*design_);
    CmbTimeStep = design_->CmbTimeStep;
    ChkStrictTimeStep = design_->ChkStrictTimeStep;
    ChkHydrologicalYear = design_->ChkHydrologicalYear;
    LblDateOffset = design_->LblDateOffset;
    EdtDateOffset = design_->EdtDateOffset;
    CmbVariableType = design_->CmbVariableType;
    EdtMUnit = design_->EdtMUnit;
    EdtTitle = design_->EdtTitle;
    MemComment = design_->MemComment;
    EdtPrecision = design_->EdtPrecision;
    BtnOk = design_->BtnOk;
    BtnCancel = design_->BtnCancel;

    translateForm(*this);
    connect(CmbTimeStep, &QComboBox::currentIndexChanged, this, [this] { SetControlStatus(); });
    connect(BtnOk, &QPushButton::clicked, this, [this] { guardSlot([this] { BtnOkClick(); }); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TFrmTimeseriesProperties::~TFrmTimeseriesProperties() = default;

int TFrmTimeseriesProperties::TimeStepOfPosition(int position) {
    return position >= 0 && position < static_cast<int>(kTimeStepOfPosition.size())
               ? kTimeStepOfPosition[position]
               : 0;
}

int TFrmTimeseriesProperties::PositionOfTimeStep(int code) {
    for (int position = 0; position < static_cast<int>(kTimeStepOfPosition.size()); ++position)
        if (kTimeStepOfPosition[position] == code)
            return position;
    return -1;
}

void TFrmTimeseriesProperties::SetControlStatus() {
    const int step = TimeStepOfPosition(CmbTimeStep->currentIndex());
    ChkStrictTimeStep->setEnabled(step == 1 || step == 2 || step == 3 || step == 7);
    ChkHydrologicalYear->setEnabled(step == 5);
    EdtDateOffset->setEnabled(step == 4 || step == 5);
    LblDateOffset->setEnabled(step == 4 || step == 5);
}

void TFrmTimeseriesProperties::BtnOkClick() {
    // A NUL would cut the title short where the series is stored.
    if (EdtTitle->text().contains(QChar(0)))
        throw platform::Exception(platform::tr("The value for the property Title is not valid"));
    PrecisionOfText(EdtPrecision->text());
    if (!EdtDateOffset->text().trimmed().isEmpty())
        StrToInt(EdtDateOffset->text());
    accept();
}

void TFrmTimeseriesProperties::showEvent(QShowEvent* event) {
    TLForm::showEvent(event);
    SetControlStatus();
}

} // namespace ui
