#include "app/frmOptions.h"

#include "model/network/messageDialog.h"
#include "model/session/morvaneScenario.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "tslib/dates.h"
#include "ui/common/slotGuard.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace app {

namespace {

QDate toQDate(tslib::TDateTime date) {
    int year = 0;
    int month = 0;
    int day = 0;
    tslib::DecodeDate(date, year, month, day);
    return {year, month, day};
}

tslib::TDateTime fromQDate(const QDate& date) {
    return tslib::EncodeDate(date.year(), date.month(), date.day());
}

bool isPositiveInteger(const QString& text) {
    const auto value = platform::parseInteger(text.toStdString());
    return value && *value > 0 && *value <= std::numeric_limits<std::int32_t>::max();
}

std::int32_t integerOf(const QString& text) {
    return static_cast<std::int32_t>(platform::parseInteger(text.toStdString()).value_or(0));
}

QString integerText(std::int64_t value) {
    return QString::fromStdString(platform::formatInteger(value));
}

template <typename Widget> Widget* named(QWidget* parent, const char* name) {
    auto* widget = new Widget(parent);
    widget->setObjectName(name);
    return widget;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const char* text) {
    auto* box = named<QCheckBox>(parent, name);
    box->setText(text);
    return box;
}

QDateEdit* datePicker(QWidget* parent, const char* name, const char* format, QDate date) {
    auto* picker = named<QDateEdit>(parent, name);
    picker->setDisplayFormat(format);
    picker->setDate(date);
    return picker;
}

QLineEdit* lineEdit(QWidget* parent, const char* name, const char* text) {
    auto* edit = named<QLineEdit>(parent, name);
    edit->setText(text);
    return edit;
}

struct BoxDesign {
    const char* name;
    const char* text;
};

// An exclusive pair of check boxes under a title.
QGroupBox* checkBoxPair(QWidget& page, const char* title, BoxDesign first, QCheckBox*& firstBox,
                        BoxDesign second, QCheckBox*& secondBox) {
    auto* group = new QGroupBox(title, &page);
    auto* boxes = new QVBoxLayout(group);
    firstBox = checkBox(group, first.name, first.text);
    secondBox = checkBox(group, second.name, second.text);
    boxes->addWidget(firstBox);
    boxes->addWidget(secondBox);
    return group;
}

// One of two boxes checked, without their handlers being called for it.
void checkOneOf(QCheckBox& on, QCheckBox& off) {
    const QSignalBlocker blockOn(on);
    const QSignalBlocker blockOff(off);
    on.setChecked(true);
    off.setChecked(false);
}

void checkPair(QCheckBox& whenTrue, QCheckBox& whenFalse, bool value) {
    if (value)
        checkOneOf(whenTrue, whenFalse);
    else
        checkOneOf(whenFalse, whenTrue);
}

} // namespace

TfrmOptions::TfrmOptions(QWidget* owner) : TComponentForm(owner) {
    setObjectName("frmOptions");
    setWindowTitle("Scenario Options");
    auto* layout = new QVBoxLayout(this);
    PageControl1 = named<QTabWidget>(this, "PageControl1");
    layout->addWidget(PageControl1);
    const auto page = [this](const char* name, const char* caption) {
        auto* sheet = named<QWidget>(PageControl1, name);
        PageControl1->addTab(sheet, caption);
        return sheet;
    };
    BuildSimulationPage(*page("TabSheetSimulation", "Simulation"));
    BuildOptimisationPage(*page("TabSheetOptimisation", "Optimisation"));
    BuildAnimationPage(*page("TabSheetAnimation", "Animation"));
    BuildEnergyPage(*page("TabSheetEnergy", "Energy"));
    BuildAdvancedPage(*page("TabSheetAdvanced", "Advanced"));
    PageControl1->setTabVisible(4, false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BitBtnOK = named<QPushButton>(this, "BitBtnOK");
    BitBtnOK->setText("OK");
    BitBtnOK->setDefault(true);
    BitBtnCancel = named<QPushButton>(this, "BitBtnCancel");
    BitBtnCancel->setText("Cancel");
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    layout->addLayout(buttons);

    ConnectPairs();
    SetSeasons(2);
    SetActualCapacity(1);
    SetDefaultThresholds(0);
    SetUseAandB(1);
    FinishCreation(*BitBtnOK, *BitBtnCancel);
}

void TfrmOptions::BuildSimulationPage(QWidget& page) {
    auto* layout = new QVBoxLayout(&page);
    auto* count = new QFormLayout;
    edtNrHydrScenarios = lineEdit(&page, "edtNrHydrScenarios", "1");
    count->addRow("Number of hydrologic scenarios", edtNrHydrScenarios);
    layout->addLayout(count);

    layout->addWidget(
        checkBoxPair(page, "Aqueducts", {"checkBoxAqueductActualDC", "Actual discharge capacity"},
                     checkBoxAqueductActualDC, {"checkBoxAqueductUnlimitDC", "Unlimited discharge capacity"},
                     checkBoxAqueductUnlimitDC));

    auto* period = new QGroupBox("Simulation period", &page);
    auto* dates = new QFormLayout(period);
    StartSimDatePicker = datePicker(period, "StartSimDatePicker", "MM/yyyy", QDate(2000, 1, 1));
    EndSimDatePicker = datePicker(period, "EndSimDatePicker", "yyyy", QDate(2000, 12, 28));
    dates->addRow("Start date", StartSimDatePicker);
    dates->addRow("End date", EndSimDatePicker);
    layout->addWidget(period);

    auto* seasons = new QGroupBox("Seasons", &page);
    auto* seasonRows = new QFormLayout(seasons);
    checkBoxTwoSeasons = checkBox(seasons, "checkBoxTwoSeasons", "Two seasons per period");
    checkBoxNoSeasons = checkBox(seasons, "checkBoxNoSeasons", "No seasons");
    StartWetSeasonDatePicker = datePicker(seasons, "StartWetSeasonDatePicker", " MMMM", QDate(2000, 10, 1));
    StartDrySeasonDatePicker = datePicker(seasons, "StartDrySeasonDatePicker", " MMMM", QDate(2000, 4, 1));
    seasonRows->addRow(checkBoxTwoSeasons);
    seasonRows->addRow(checkBoxNoSeasons);
    seasonRows->addRow("Start of wet season", StartWetSeasonDatePicker);
    seasonRows->addRow("Start of dry season", StartDrySeasonDatePicker);
    layout->addWidget(seasons);

    layout->addWidget(checkBoxPair(page, "Reservoirs", {"CheckBoxCalcAandB", "Use a and b coefficients"},
                                   CheckBoxCalcAandB, {"CheckBoxCalcOnlyB", "Use only b coefficients"},
                                   CheckBoxCalcOnlyB));
    layout->addStretch();
}

void TfrmOptions::BuildOptimisationPage(QWidget& page) {
    auto* layout = new QFormLayout(&page);
    EdtPopSize = lineEdit(&page, "EdtPopSize", "10");
    EdtMaxNrSim = lineEdit(&page, "EdtMaxNrSim", "1000");
    EdtConvRatio = lineEdit(&page, "EdtConvRatio", "1");
    layout->addRow("Poppulation size", EdtPopSize);
    layout->addRow("", new QLabel("> number of control variables", &page));
    layout->addRow("Max. number of simulations", EdtMaxNrSim);
    layout->addRow("Convergence ratio", EdtConvRatio);
    layout->addRow("", new QLabel("1% .. 5%", &page));
}

void TfrmOptions::BuildAnimationPage(QWidget& page) {
    auto* layout = new QVBoxLayout(&page);
    auto* group = named<QGroupBox>(&page, "radioGroupUnit");
    group->setTitle("Discharge unit used in the animation tab");
    auto* items = new QVBoxLayout(group);
    radioGroupUnit = new QButtonGroup(group);
    const char* units[] = {"m3 per second", "10.000 m3 per day", "mil. m3 per month"};
    for (int item = 0; item < 3; ++item) {
        auto* radio = new QRadioButton(units[item], group);
        radio->setObjectName(QStringLiteral("radioGroupUnitItem%1").arg(item));
        radioGroupUnit->addButton(radio, item);
        items->addWidget(radio);
    }
    radioGroupUnit->button(2)->setChecked(true);
    layout->addWidget(group);
    layout->addStretch();
}

void TfrmOptions::BuildEnergyPage(QWidget& page) {
    auto* layout = new QVBoxLayout(&page);
    auto* group = new QGroupBox("Firm energy threshold", &page);
    auto* row = new QHBoxLayout(group);
    edtEnPrimary = lineEdit(group, "edtEnPrimary", "");
    row->addWidget(new QLabel("Reliability", group));
    row->addWidget(edtEnPrimary);
    row->addWidget(new QLabel("%", group));
    layout->addWidget(group);
    layout->addStretch();
}

void TfrmOptions::BuildAdvancedPage(QWidget& page) {
    auto* layout = new QVBoxLayout(&page);
    auto* boreholes = new QGroupBox("Boreholes", &page);
    auto* thresholds = new QFormLayout(boreholes);
    checkBoxDefaultThresholds = checkBox(boreholes, "checkBoxDefaultThresholds", "Default usage thresholds");
    checkBoxDistinctThresholds =
        checkBox(boreholes, "checkBoxDistinctThresholds", "Distinctive usage thresholds");
    EdtUpThresh = lineEdit(boreholes, "EdtUpThresh", "");
    EdtLoThresh = lineEdit(boreholes, "EdtLoThresh", "");
    thresholds->addRow(checkBoxDefaultThresholds);
    thresholds->addRow(checkBoxDistinctThresholds);
    thresholds->addRow("Upper threshold", EdtUpThresh);
    thresholds->addRow("Lower threshold", EdtLoThresh);
    layout->addWidget(boreholes);
    layout->addWidget(checkBoxPair(page, "LP Solver", {"checkBox_lp_solve", "lp-solve FSF v. 5.5"},
                                   checkBox_lp_solve, {"checkBox_lp_bellwyn", "Bellwyn LP Solver v. 3.5"},
                                   checkBox_lp_bellwyn));
}

void TfrmOptions::ConnectPairs() {
    const auto onClick = [this](QCheckBox* box, auto setter) {
        connect(box, &QCheckBox::clicked, this, [setter] { ui::guardSlot(setter); });
    };
    onClick(checkBoxTwoSeasons, [this] { SetSeasons(2); });
    onClick(checkBoxNoSeasons, [this] { SetSeasons(1); });
    onClick(checkBoxAqueductActualDC, [this] { SetActualCapacity(1); });
    onClick(checkBoxAqueductUnlimitDC, [this] { SetActualCapacity(0); });
    onClick(checkBoxDefaultThresholds, [this] { SetDefaultThresholds(1); });
    onClick(checkBoxDistinctThresholds, [this] { SetDefaultThresholds(0); });
    onClick(CheckBoxCalcAandB, [this] { SetUseAandB(1); });
    onClick(CheckBoxCalcOnlyB, [this] { SetUseAandB(0); });
    onClick(checkBox_lp_bellwyn, [this] { SetSolverLibrary(1); });
    onClick(checkBox_lp_solve, [this] { SetSolverLibrary(0); });
}

void TfrmOptions::SetSeasons(int count) {
    seasons_ = count;
    checkPair(*checkBoxTwoSeasons, *checkBoxNoSeasons, count == 2);
    StartWetSeasonDatePicker->setEnabled(count == 2);
    StartDrySeasonDatePicker->setEnabled(count == 2);
}

void TfrmOptions::SetActualCapacity(std::uint8_t flag) {
    actualCapacity_ = flag;
    checkPair(*checkBoxAqueductActualDC, *checkBoxAqueductUnlimitDC, flag != 0);
}

void TfrmOptions::SetDefaultThresholds(std::uint8_t flag) {
    defaultThresholds_ = flag;
    checkPair(*checkBoxDefaultThresholds, *checkBoxDistinctThresholds, flag != 0);
    EdtUpThresh->setEnabled(flag != 0);
    EdtLoThresh->setEnabled(flag != 0);
}

void TfrmOptions::SetUseAandB(std::uint8_t flag) {
    useAandB_ = flag;
    checkPair(*CheckBoxCalcAandB, *CheckBoxCalcOnlyB, flag != 0);
}

void TfrmOptions::SetSolverLibrary(std::uint8_t flag) {
    solverLibrary_ = flag;
    checkPair(*checkBox_lp_bellwyn, *checkBox_lp_solve, flag != 0);
}

bool TfrmOptions::EditScenarioOptions(model::TMorvaneScenario& scenario) {
    ObjectToForm(scenario);
    if (!ShowModal())
        return false;
    FormToObject(scenario);
    scenario.SetModified(true);
    scenario.SetOptionsChangedSinceRun(true);
    return true;
}

void TfrmOptions::ResetForm() {
    RestoreState();
    // The snapshot holds the checks, not the fields behind them.
    SetSeasons(checkBoxNoSeasons->isChecked() ? 1 : 2);
    SetActualCapacity(checkBoxAqueductActualDC->isChecked());
    SetDefaultThresholds(checkBoxDefaultThresholds->isChecked());
    SetUseAandB(CheckBoxCalcAandB->isChecked());
    SetSolverLibrary(checkBox_lp_bellwyn->isChecked());
}

void TfrmOptions::ObjectToForm(const model::TMorvaneScenario& scenario) {
    ResetForm();
    StartSimDatePicker->setDate(
        toQDate(tslib::IncMonth(scenario.sim_start_date(), scenario.StartPeriod - 1)));
    EndSimDatePicker->setDate(toQDate(scenario.sim_end_date() - 3));
    edtNrHydrScenarios->setText(integerText(scenario.nr_hydr_scenarios()));
    SetSeasons(scenario.seasons);
    if (scenario.seasons > 1) {
        StartWetSeasonDatePicker->setDate(toQDate(scenario.wet_season_start_date));
        StartDrySeasonDatePicker->setDate(toQDate(scenario.dry_season_start_date));
    }
    SetActualCapacity(scenario.actual_discharge_capacity);
    SetDefaultThresholds(scenario.common_bh_threshold);
    if (scenario.common_bh_threshold) {
        EdtUpThresh->setText(ui::ValueText(scenario.bh_up_threshold));
        EdtLoThresh->setText(ui::ValueText(scenario.bh_lo_threshold));
    }
    SetSolverLibrary(scenario.UseSolverLibrary);
    SetUseAandB(scenario.calc_a_and_b_coeff);
    EdtPopSize->setText(integerText(scenario.opt_population));
    EdtMaxNrSim->setText(integerText(scenario.opt_maxn));
    EdtConvRatio->setText(ui::ValueText(scenario.opt_convergence));
    if (QAbstractButton* unit = radioGroupUnit->button(scenario.anim_discharge_unit))
        unit->setChecked(true);
    edtEnPrimary->setText(ui::ValueText(scenario.FirmEnergyReliability));
}

void TfrmOptions::CollectErrors(model::TMessageDialog& messages) {
    using ui::AddError;
    if (!isPositiveInteger(edtNrHydrScenarios->text()))
        AddError(messages,
                 platform::N_("The number of hydrologic scenarios should have a positive integer value"));
    if (defaultThresholds_) {
        const bool upper = ui::IsRealIn(EdtUpThresh->text(), 0, 1);
        const bool lower = ui::IsRealIn(EdtLoThresh->text(), 0, 1);
        if (!upper)
            AddError(messages, platform::N_("The upper threshold should have a real value between 0..1"));
        if (!lower)
            AddError(messages, platform::N_("The lower threshold should have a real value between 0..1"));
        if (ui::IsReal(EdtUpThresh->text()) && ui::IsReal(EdtLoThresh->text()) &&
            !(ui::TextValue(EdtLoThresh->text()) < ui::TextValue(EdtUpThresh->text())))
            AddError(messages, platform::N_("The value of the upper threshold should be greater than the "
                                            "value of the lower threshold"));
    }
    if (StartWetSeasonDatePicker->date() == StartDrySeasonDatePicker->date())
        AddError(messages, platform::N_("The values for the start of dry and wet season must differ"));
    if (!isPositiveInteger(EdtPopSize->text()))
        AddError(messages, platform::N_("The population size should have a positive integer value"));
    if (!isPositiveInteger(EdtMaxNrSim->text()))
        AddError(messages,
                 platform::N_("The maximum number of simulations should have a positive integer value"));
    if (!ui::IsRealIn(EdtConvRatio->text(), 1, 5))
        AddError(messages, platform::N_("The convergence ratio should have a real value between 1 and 5"));
    if (!ui::IsRealIn(edtEnPrimary->text(), 0, 100))
        AddError(messages,
                 platform::N_(
                     "The reliability value for the firm energy should have a real value between 0..100"));
}

void TfrmOptions::FormToObject(model::TMorvaneScenario& scenario) const {
    const QDate start = StartSimDatePicker->date();
    scenario.SetStartDate(tslib::EncodeDate(start.year(), 1, 1));
    scenario.StartPeriod = start.month();
    scenario.SetEndDate(fromQDate(EndSimDatePicker->date()));
    scenario.SetHydroScenarioCount(integerOf(edtNrHydrScenarios->text()));
    scenario.seasons = seasons_;
    if (seasons_ == 2) {
        scenario.wet_season_start_date = fromQDate(StartWetSeasonDatePicker->date());
        scenario.dry_season_start_date = fromQDate(StartDrySeasonDatePicker->date());
    }
    scenario.actual_discharge_capacity = actualCapacity_ != 0;
    scenario.common_bh_threshold = defaultThresholds_ != 0;
    if (defaultThresholds_) {
        scenario.bh_up_threshold = ui::TextValue(EdtUpThresh->text());
        scenario.bh_lo_threshold = ui::TextValue(EdtLoThresh->text());
    }
    scenario.UseSolverLibrary = solverLibrary_ != 0;
    scenario.calc_a_and_b_coeff = useAandB_ != 0;
    scenario.opt_population = integerOf(EdtPopSize->text());
    scenario.opt_maxn = integerOf(EdtMaxNrSim->text());
    scenario.opt_convergence = ui::TextValue(EdtConvRatio->text());
    scenario.anim_discharge_unit = static_cast<std::uint8_t>(std::max(0, radioGroupUnit->checkedId()));
    scenario.FirmEnergyReliability = ui::TextValue(edtEnPrimary->text());
}

} // namespace app
