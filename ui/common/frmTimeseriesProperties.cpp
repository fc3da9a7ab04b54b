#include "ui/common/frmTimeseriesProperties.h"

#include "platform/catalogue.h"
#include "platform/exception.h"
#include "ui/common/formTranslation.h"
#include "ui/common/slotGuard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <array>

namespace ui {

namespace {

constexpr std::array<int, 8> kTimeStepOfPosition = {7, 1, 2, 3, 4, 5, 6, 0};

QLabel* AddLabel(const char* text, QWidget* parent) {
    return new QLabel(QString::fromUtf8(text), parent);
}

template <typename Widget> Widget* Named(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

int StrToInt(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw platform::Exception("'" + text.trimmed().toStdString() + "' " +
                                  platform::tr("is not a valid integer value"));
    return value;
}

int PrecisionOfText(const QString& text) {
    const int precision = StrToInt(text);
    if (precision < 0 || precision > kMaxPrecision)
        throw platform::Exception(platform::tr("The precision should be an integer from 0 to 18"));
    return precision;
}

TFrmTimeseriesProperties::TFrmTimeseriesProperties(QWidget* owner) : TLForm(owner) {
    setObjectName("FrmTimeseriesProperties");
    setWindowTitle(platform::N_("Time series properties"));
    SetInitialClientWidth(527);
    SetInitialClientHeight(181);
    resize(527, 181);

    CmbTimeStep = Named(new QComboBox(this), "CmbTimeStep");
    for (const char* item : {platform::N_("Five-minute"), platform::N_("Ten-minute"), platform::N_("Hourly"),
                             platform::N_("Daily"), platform::N_("Monthly"), platform::N_("Annual"),
                             platform::N_("Variable"), platform::N_("Unspecified")})
        CmbTimeStep->addItem(item);
    ChkStrictTimeStep = Named(new QCheckBox(platform::N_("Time step is strict"), this), "ChkStrictTimeStep");
    ChkHydrologicalYear =
        Named(new QCheckBox(platform::N_("Uses hydrological year"), this), "ChkHydrologicalYear");
    LblDateOffset = Named(AddLabel(platform::N_("Date offset (min):"), this), "LblDateOffset");
    EdtDateOffset = Named(new QLineEdit(this), "EdtDateOffset");
    CmbVariableType = Named(new QComboBox(this), "CmbVariableType");
    for (const char* item :
         {platform::N_("Unknown"), platform::N_("Instantaneous"), platform::N_("Cumulative"),
          platform::N_("Average"), platform::N_("Maximum"), platform::N_("Minimum"), platform::N_("Stdev")})
        CmbVariableType->addItem(item);
    EdtMUnit = Named(new QLineEdit(this), "EdtMUnit");
    EdtTitle = Named(new QLineEdit(this), "EdtTitle");
    MemComment = Named(new QPlainTextEdit(this), "MemComment");
    MemComment->setLineWrapMode(QPlainTextEdit::NoWrap);
    EdtPrecision = Named(new QLineEdit(this), "EdtPrecision");
    BtnOk = Named(new QPushButton(platform::N_("OK"), this), "BtnOk");
    BtnOk->setDefault(true);
    BtnCancel = Named(new QPushButton(platform::N_("Cancel"), this), "BtnCancel");
    BtnCancel->setAutoDefault(false);

    auto* left = new QFormLayout;
    left->addRow(CmbTimeStep);
    left->addRow(ChkStrictTimeStep);
    left->addRow(ChkHydrologicalYear);
    left->addRow(LblDateOffset, EdtDateOffset);
    left->addRow(CmbVariableType);
    left->addRow(AddLabel(platform::N_("Unit:"), this), EdtMUnit);
    auto* right = new QFormLayout;
    right->addRow(AddLabel(platform::N_("Display title:"), this), EdtTitle);
    right->addRow(AddLabel(platform::N_("Display comment:"), this), MemComment);
    right->addRow(AddLabel(platform::N_("Precision:"), this), EdtPrecision);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    right->addRow(buttons);
    auto* columns = new QHBoxLayout(this);
    columns->addLayout(left);
    columns->addLayout(right, 1);

    translateForm(*this);
    connect(CmbTimeStep, &QComboBox::currentIndexChanged, this, [this] { SetControlStatus(); });
    connect(BtnOk, &QPushButton::clicked, this, [this] { guardSlot([this] { BtnOkClick(); }); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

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
