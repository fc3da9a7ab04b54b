#include "app/frmOptions.h"

#include "model/network/messageDialog.h"
#include "model/session/morvaneScenario.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "platform/textFormat.h"
#include "tslib/dates.h"
#include "ui/common/slotGuard.h"
#include "ui_frmOptions.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>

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

TfrmOptions::TfrmOptions(QWidget* owner) : TComponentForm(owner), ui_(std::make_unique<Ui::TfrmOptions>()) {
    // Sized by its layout and placed by the window system, as it always was: the design keeps no place.
    ui_->setupUi(this);
    ui_->PageControl1->setTabVisible(4, false);
    radioGroupUnit = new QButtonGroup(ui_->radioGroupUnit);
    for (int item = 0; QRadioButton * radio :
                       {ui_->radioGroupUnitItem0, ui_->radioGroupUnitItem1, ui_->radioGroupUnitItem2})
        radioGroupUnit->addButton(radio, item++);
    ConnectPairs();
    SetSeasons(2);
    SetActualCapacity(1);
    SetDefaultThresholds(0);
    SetUseAandB(1);
    FinishCreation(*ui_->BitBtnOK, *ui_->BitBtnCancel);
}

TfrmOptions::~TfrmOptions() = default;

void TfrmOptions::ConnectPairs() {
    const auto onClick = [this](QCheckBox* box, auto setter) {
        connect(box, &QCheckBox::clicked, this, [setter] { ui::guardSlot(setter); });
    };
    onClick(ui_->checkBoxTwoSeasons, [this] { SetSeasons(2); });
    onClick(ui_->checkBoxNoSeasons, [this] { SetSeasons(1); });
    onClick(ui_->checkBoxAqueductActualDC, [this] { SetActualCapacity(1); });
    onClick(ui_->checkBoxAqueductUnlimitDC, [this] { SetActualCapacity(0); });
    onClick(ui_->checkBoxDefaultThresholds, [this] { SetDefaultThresholds(1); });
    onClick(ui_->checkBoxDistinctThresholds, [this] { SetDefaultThresholds(0); });
    onClick(ui_->CheckBoxCalcAandB, [this] { SetUseAandB(1); });
    onClick(ui_->CheckBoxCalcOnlyB, [this] { SetUseAandB(0); });
    onClick(ui_->checkBox_lp_bellwyn, [this] { SetSolverLibrary(1); });
    onClick(ui_->checkBox_lp_solve, [this] { SetSolverLibrary(0); });
}

void TfrmOptions::SetSeasons(int count) {
    seasons_ = count;
    checkPair(*ui_->checkBoxTwoSeasons, *ui_->checkBoxNoSeasons, count == 2);
    ui_->StartWetSeasonDatePicker->setEnabled(count == 2);
    ui_->StartDrySeasonDatePicker->setEnabled(count == 2);
}

void TfrmOptions::SetActualCapacity(std::uint8_t flag) {
    actualCapacity_ = flag;
    checkPair(*ui_->checkBoxAqueductActualDC, *ui_->checkBoxAqueductUnlimitDC, flag != 0);
}

void TfrmOptions::SetDefaultThresholds(std::uint8_t flag) {
    defaultThresholds_ = flag;
    checkPair(*ui_->checkBoxDefaultThresholds, *ui_->checkBoxDistinctThresholds, flag != 0);
    ui_->EdtUpThresh->setEnabled(flag != 0);
    ui_->EdtLoThresh->setEnabled(flag != 0);
}

void TfrmOptions::SetUseAandB(std::uint8_t flag) {
    useAandB_ = flag;
    checkPair(*ui_->CheckBoxCalcAandB, *ui_->CheckBoxCalcOnlyB, flag != 0);
}

void TfrmOptions::SetSolverLibrary(std::uint8_t flag) {
    solverLibrary_ = flag;
    checkPair(*ui_->checkBox_lp_bellwyn, *ui_->checkBox_lp_solve, flag != 0);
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
    SetSeasons(ui_->checkBoxNoSeasons->isChecked() ? 1 : 2);
    SetActualCapacity(ui_->checkBoxAqueductActualDC->isChecked());
    SetDefaultThresholds(ui_->checkBoxDefaultThresholds->isChecked());
    SetUseAandB(ui_->CheckBoxCalcAandB->isChecked());
    SetSolverLibrary(ui_->checkBox_lp_bellwyn->isChecked());
}

void TfrmOptions::ObjectToForm(const model::TMorvaneScenario& scenario) {
    ResetForm();
    stepsPerYear_ = scenario.StepsPerYear();
    ui_->StartSimDatePicker->setDate(
        toQDate(tslib::IncMonth(scenario.sim_start_date(), scenario.StartPeriod - 1)));
    ui_->EndSimDatePicker->setDate(toQDate(scenario.sim_end_date() - 3));
    ui_->edtNrHydrScenarios->setText(integerText(scenario.nr_hydr_scenarios()));
    SetSeasons(scenario.seasons);
    if (scenario.seasons > 1) {
        ui_->StartWetSeasonDatePicker->setDate(toQDate(scenario.wet_season_start_date));
        ui_->StartDrySeasonDatePicker->setDate(toQDate(scenario.dry_season_start_date));
    }
    SetActualCapacity(scenario.actual_discharge_capacity);
    SetDefaultThresholds(scenario.common_bh_threshold);
    if (scenario.common_bh_threshold) {
        ui_->EdtUpThresh->setText(ui::ValueText(scenario.bh_up_threshold));
        ui_->EdtLoThresh->setText(ui::ValueText(scenario.bh_lo_threshold));
    }
    SetSolverLibrary(scenario.UseSolverLibrary);
    SetUseAandB(scenario.calc_a_and_b_coeff);
    ui_->EdtPopSize->setText(integerText(scenario.opt_population));
    ui_->EdtMaxNrSim->setText(integerText(scenario.opt_maxn));
    ui_->EdtConvRatio->setText(ui::ValueText(scenario.opt_convergence));
    if (QAbstractButton* unit = radioGroupUnit->button(scenario.anim_discharge_unit))
        unit->setChecked(true);
    ui_->edtEnPrimary->setText(ui::ValueText(scenario.FirmEnergyReliability));
}

void TfrmOptions::CollectErrors(model::TMessageDialog& messages) {
    using ui::AddError;
    if (!isPositiveInteger(ui_->edtNrHydrScenarios->text()))
        AddError(messages,
                 platform::N_("The number of hydrologic scenarios should have a positive integer value"));
    else if (const std::string tooLarge = RunSizeError(); !tooLarge.empty())
        messages.Add(tooLarge, model::TMessageKind::Error);
    if (defaultThresholds_) {
        const bool upper = ui::IsRealIn(ui_->EdtUpThresh->text(), 0, 1);
        const bool lower = ui::IsRealIn(ui_->EdtLoThresh->text(), 0, 1);
        if (!upper)
            AddError(messages, platform::N_("The upper threshold should have a real value between 0..1"));
        if (!lower)
            AddError(messages, platform::N_("The lower threshold should have a real value between 0..1"));
        if (ui::IsReal(ui_->EdtUpThresh->text()) && ui::IsReal(ui_->EdtLoThresh->text()) &&
            !(ui::TextValue(ui_->EdtLoThresh->text()) < ui::TextValue(ui_->EdtUpThresh->text())))
            AddError(messages, platform::N_("The value of the upper threshold should be greater than the "
                                            "value of the lower threshold"));
    }
    if (ui_->StartWetSeasonDatePicker->date() == ui_->StartDrySeasonDatePicker->date())
        AddError(messages, platform::N_("The values for the start of dry and wet season must differ"));
    if (!isPositiveInteger(ui_->EdtPopSize->text()))
        AddError(messages, platform::N_("The population size should have a positive integer value"));
    if (!isPositiveInteger(ui_->EdtMaxNrSim->text()))
        AddError(messages,
                 platform::N_("The maximum number of simulations should have a positive integer value"));
    if (!ui::IsRealIn(ui_->EdtConvRatio->text(), 1, 5))
        AddError(messages, platform::N_("The convergence ratio should have a real value between 1 and 5"));
    if (!ui::IsRealIn(ui_->edtEnPrimary->text(), 0, 100))
        AddError(messages,
                 platform::N_(
                     "The reliability value for the firm energy should have a real value between 0..100"));
}

std::string TfrmOptions::RunSizeError() const {
    const std::int64_t scenarios = integerOf(ui_->edtNrHydrScenarios->text());
    const tslib::TDateTime start = tslib::EncodeDate(ui_->StartSimDatePicker->date().year(), 1, 1);
    const tslib::TDateTime end = fromQDate(ui_->EndSimDatePicker->date());
    if (model::TNetScenario::RunFits(scenarios, start, end, stepsPerYear_))
        return {};
    const std::int64_t years = model::TNetScenario::PeriodYears(start, end);
    return platform::formatText(
        platform::tr(
            "The number of hydrologic scenarios is too large for the period: %s hydrologic scenarios "
            "x %s years x %s steps per year make %s steps, more than the %s steps a run can count"),
        platform::formatInteger(scenarios), platform::formatInteger(years),
        platform::formatInteger(stepsPerYear_), platform::formatInteger(scenarios * years * stepsPerYear_),
        platform::formatInteger(model::TNetScenario::kLargestRunSize));
}

void TfrmOptions::FormToObject(model::TMorvaneScenario& scenario) const {
    const QDate start = ui_->StartSimDatePicker->date();
    scenario.SetPeriod(tslib::EncodeDate(start.year(), 1, 1), fromQDate(ui_->EndSimDatePicker->date()),
                       integerOf(ui_->edtNrHydrScenarios->text()));
    scenario.StartPeriod = start.month();
    scenario.seasons = seasons_;
    if (seasons_ == 2) {
        scenario.wet_season_start_date = fromQDate(ui_->StartWetSeasonDatePicker->date());
        scenario.dry_season_start_date = fromQDate(ui_->StartDrySeasonDatePicker->date());
    }
    scenario.actual_discharge_capacity = actualCapacity_ != 0;
    scenario.common_bh_threshold = defaultThresholds_ != 0;
    if (defaultThresholds_) {
        scenario.bh_up_threshold = ui::TextValue(ui_->EdtUpThresh->text());
        scenario.bh_lo_threshold = ui::TextValue(ui_->EdtLoThresh->text());
    }
    scenario.UseSolverLibrary = solverLibrary_ != 0;
    scenario.calc_a_and_b_coeff = useAandB_ != 0;
    scenario.opt_population = integerOf(ui_->EdtPopSize->text());
    scenario.opt_maxn = integerOf(ui_->EdtMaxNrSim->text());
    scenario.opt_convergence = ui::TextValue(ui_->EdtConvRatio->text());
    scenario.anim_discharge_unit = static_cast<std::uint8_t>(std::max(0, radioGroupUnit->checkedId()));
    scenario.FirmEnergyReliability = ui::TextValue(ui_->edtEnPrimary->text());
}

} // namespace app
