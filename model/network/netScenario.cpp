#include "model/network/netScenario.h"

#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
#include "model/network/mvTSeries.h"
#include "model/network/netSession.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/network/stepCalendar.h"
#include "model/network/target.h"
#include "platform/catalogue.h"
#include "platform/exception.h"

#include <algorithm>
#include <limits>

namespace model {

namespace {

constexpr std::int32_t kLargestId = std::numeric_limits<std::int32_t>::max();

[[noreturn]] void unknownTimeStep() {
    throw platform::Exception(platform::tr("Unknown time step"));
}

bool knownTimeStep(TScenarioTimeStep step) {
    return static_cast<std::uint8_t>(step) <= 2;
}

std::int32_t stepsPerYearOf(TScenarioTimeStep step) {
    switch (step) {
    case TScenarioTimeStep::Year:
        return 1;
    case TScenarioTimeStep::Month:
        return 12;
    case TScenarioTimeStep::Day:
        return 365;
    }
    unknownTimeStep();
}

// Every per-step result array holds H x Y x S entries, indexed by 32-bit counters.
bool runSizeFits(std::int64_t hydroScenarios, std::int64_t years, std::int64_t stepsPerYear) {
    return hydroScenarios * years * stepsPerYear <= TNetScenario::kLargestRunSize;
}

void checkRunSize(std::int64_t hydroScenarios, std::int64_t years, std::int64_t stepsPerYear) {
    if (!runSizeFits(hydroScenarios, years, stepsPerYear))
        throw platform::ERangeError();
}

std::int32_t yearOf(TDateTime date) {
    int year = 0, month = 0, day = 0;
    tslib::DecodeDate(date, year, month, day);
    return year;
}

std::int32_t yearsBetween(TDateTime start, TDateTime end) {
    return tslib::DateTimeDiffSeconds(end, start) > 0 ? yearOf(end) - yearOf(start) + 1 : 0;
}

} // namespace

TNetScenario::TNetScenario(TNetSession& session)
    : ScenarioNumber(session.NextScenarioNumber()), session_(session),
      entities_(std::make_unique<TListNet<TNetGentity>>()),
      nodes_(std::make_unique<TListNet<TNode>>(entities_.get())),
      conduits_(std::make_unique<TListNet<TConduit>>(entities_.get())),
      junctions_(std::make_unique<TListNet<TJunction>>(nodes_.get())),
      waterTreatmentPlants_(std::make_unique<TListNet<TWaterTreatmentPlant>>(nodes_.get())),
      riverNodes_(std::make_unique<TListNet<TRiverNode>>(nodes_.get())),
      rivers_(std::make_unique<TListNet<TRiver>>(conduits_.get())),
      reservoirs_(std::make_unique<TListNet<TReservoir>>(nodes_.get())),
      aqueductStructures_(std::make_unique<TListNet<TAqueductStructure>>(conduits_.get())),
      aqueducts_(std::make_unique<TListNet<TAqueduct>>(aqueductStructures_.get())),
      energyTransformers_(std::make_unique<TListNet<TETrans>>(entities_.get())),
      pumps_(std::make_unique<TListNet<TPump>>(entities_.get())),
      turbines_(std::make_unique<TListNet<TTurbine>>(entities_.get())),
      boreholeGroups_(std::make_unique<TListNet<TBoreholeGroup>>(entities_.get())),
      inflows_(std::make_unique<TListNet<TInflow>>(entities_.get())),
      targets_(std::make_unique<TListNet<TTarget>>()), rulesSets_(std::make_unique<TListNet<TRulesSet>>()),
      multiObjectiveFunctions_(std::make_unique<TListNet<TMultiObjectiveFunction>>()),
      controlVariablesSets_(std::make_unique<TListNet<TControlVariablesSet>>()),
      calculations_(std::make_unique<TListNet<TCalculation>>()),
      simulations_(std::make_unique<TListNet<TSimulation>>(calculations_.get())),
      optimisations_(std::make_unique<TListNet<TOptimisation>>(calculations_.get())),
      timeSeries_(std::make_unique<TListNet<TMvTSeries, TMvTSeries>>()) {
    SetTimeStep(TScenarioTimeStep::Month);
    SetHydroScenarioCount(1);
    noiseYears_ = 100;
    StartPeriod = 1;
    SetStartDate(tslib::EncodeDate(2005, 1, 1));
    SetEndDate(tslib::EncodeDate(2014, 12, 31));
}

TNetScenario::~TNetScenario() {
    FreeItemsAndLeaveSession();
}

void TNetScenario::FreeItemsAndLeaveSession() {
    // Freeing the elements first runs their cascades while every other list still exists.
    for (TListNetBase* list : std::initializer_list<TListNetBase*>{entities_.get(),
                                                                   junctions_.get(),
                                                                   waterTreatmentPlants_.get(),
                                                                   riverNodes_.get(),
                                                                   reservoirs_.get(),
                                                                   rivers_.get(),
                                                                   aqueducts_.get(),
                                                                   pumps_.get(),
                                                                   turbines_.get(),
                                                                   boreholeGroups_.get(),
                                                                   inflows_.get(),
                                                                   targets_.get(),
                                                                   energyTransformers_.get(),
                                                                   aqueductStructures_.get(),
                                                                   nodes_.get(),
                                                                   conduits_.get(),
                                                                   rulesSets_.get(),
                                                                   multiObjectiveFunctions_.get(),
                                                                   controlVariablesSets_.get(),
                                                                   simulations_.get(),
                                                                   optimisations_.get(),
                                                                   calculations_.get(),
                                                                   timeSeries_.get()})
        list->FreeAll();
    session_.RemoveScenario(this);
}

void TNetScenario::SetModified(bool value) {
    modified_ = value;
    if (!value)
        SetNetworkModified(false);
}

void TNetScenario::SetNetworkModified(bool value) {
    networkModified_ = value;
    if (value)
        SetModified(true);
}

void TNetScenario::SetNetworkChangedSinceRun(bool value) {
    networkChangedSinceRun_ = value;
}

void TNetScenario::SetOptionsChangedSinceRun(bool value) {
    optionsChangedSinceRun_ = value;
}

void TNetScenario::RaiseHighestID(std::int32_t id) {
    highestID_ = std::max(highestID_, id);
}

std::int32_t TNetScenario::NextOfflineID() {
    if (highestID_ == kLargestId)
        throw platform::ERangeError();
    return ++highestID_;
}

void TNetScenario::SetTimeStep(TScenarioTimeStep value) {
    if (!knownTimeStep(value)) {
        timeStep_ = value;
        unknownTimeStep();
    }
    const std::int32_t stepsPerYear = stepsPerYearOf(value);
    checkRunSize(hydroScenarios_, years_, stepsPerYear);
    timeStep_ = value;
    stepsPerYear_ = stepsPerYear;
    steps_ = years_ * stepsPerYear_;
}

std::string TNetScenario::TimeStepName(TScenarioTimeStep value) {
    switch (value) {
    case TScenarioTimeStep::Year:
        return platform::tr("Year");
    case TScenarioTimeStep::Month:
        return platform::tr("Month");
    case TScenarioTimeStep::Day:
        return platform::tr("Day");
    }
    unknownTimeStep();
}

std::string TNetScenario::TimeStepPeriodName(TScenarioTimeStep value) {
    if (!knownTimeStep(value))
        unknownTimeStep();
    return platform::tr("Year");
}

void TNetScenario::SetHydroScenarioCount(std::int32_t count) {
    if (count < 1)
        throw platform::ERangeError();
    checkRunSize(count, years_, stepsPerYear_);
    hydroScenarios_ = count;
    scenarioYears_ = count * years_;
    noiseYears_ = std::max(10000 / count, 1);
}

void TNetScenario::SetStartDate(TDateTime date) {
    checkRunSize(hydroScenarios_, yearsBetween(date, endDate_), stepsPerYear_);
    startDate_ = date;
    startMonth_ = MonthAfter(0, date);
    UpdatePeriodCounts();
}

void TNetScenario::SetEndDate(TDateTime date) {
    const TDateTime monthEnd = LastDayOfMonth(date);
    checkRunSize(hydroScenarios_, yearsBetween(startDate_, monthEnd), stepsPerYear_);
    endDate_ = monthEnd;
    UpdatePeriodCounts();
}

std::int32_t TNetScenario::PeriodYears(TDateTime start, TDateTime end) {
    return yearsBetween(start, LastDayOfMonth(end));
}

bool TNetScenario::RunFits(std::int64_t hydroScenarios, TDateTime start, TDateTime end,
                           std::int32_t stepsPerYear) {
    return runSizeFits(hydroScenarios, PeriodYears(start, end), stepsPerYear);
}

void TNetScenario::SetPeriod(TDateTime start, TDateTime end, std::int32_t hydroScenarios) {
    if (hydroScenarios < 1 || !RunFits(hydroScenarios, start, end, stepsPerYear_))
        throw platform::ERangeError();
    startDate_ = start;
    startMonth_ = MonthAfter(0, start);
    endDate_ = LastDayOfMonth(end);
    UpdatePeriodCounts();
    SetHydroScenarioCount(hydroScenarios);
}

void TNetScenario::UpdatePeriodCounts() {
    years_ = yearsBetween(startDate_, endDate_);
    steps_ = years_ * stepsPerYear_;
    scenarioYears_ = hydroScenarios_ * years_;
}

void TNetScenario::SetCurrentYear(std::int32_t scenarioYear) {
    if (years_ == 0)
        throw platform::EZeroDivide("Division by zero");
    currentScenarioYear_ = scenarioYear;
    currentYear_ = (scenarioYear - 1) % years_ + 1;
    currentHydroScenario_ = (scenarioYear - 1) / years_ + 1;
}

void TNetScenario::SetCurrentStep(std::int32_t step) {
    currentStep_ = step;
    periodStep_ = std::max(0, currentYear_ - 1) * stepsPerYear_ + step;
    runStep_ = std::max(0, currentScenarioYear_ - 1) * stepsPerYear_ + step;
}

void TNetScenario::UpdateStorageTotals() {
    totalUsefulStorage_ = 0;
    totalCapacity_ = 0;
    totalDeadVolume_ = 0;
    totalParametricDeadVolume_ = 0;
    for (const TReservoir* reservoir : Reservoirs()) {
        totalUsefulStorage_ += reservoir->UsefulStorage();
        totalCapacity_ += reservoir->Capacity();
        totalDeadVolume_ += reservoir->DeadVolume();
        if (reservoir->OPER_RULE_TYPE == kParametricRule)
            totalParametricDeadVolume_ += reservoir->DeadVolume();
    }
}

void TNetScenario::PrepareTargets() {
    for (TTarget* target : Targets())
        target->BuildStepValues();
}

void TNetScenario::SortTargetsByPriority() {
    auto& targets = Targets();
    for (int last = targets.Count() - 1; last > 0; --last) {
        bool swapped = false;
        for (int j = 0; j < last; ++j)
            if (targets[j + 1]->PRIORITY < targets[j]->PRIORITY) {
                targets.Exchange(j, j + 1);
                swapped = true;
            }
        if (!swapped)
            break;
    }
}

std::int32_t TNetScenario::CountRiversWithLeakage() const {
    return static_cast<std::int32_t>(std::count_if(Rivers().begin(), Rivers().end(),
                                                   [](const TRiver* river) { return river->HasLeakage(); }));
}

std::int32_t TNetScenario::CountAqueductsWithLeakage() const {
    return static_cast<std::int32_t>(
        std::count_if(Aqueducts().begin(), Aqueducts().end(),
                      [](const TAqueduct* aqueduct) { return aqueduct->hasLeakage(); }));
}

std::int32_t TNetScenario::CountTargetsWithReturn() const {
    return static_cast<std::int32_t>(std::count_if(
        Targets().begin(), Targets().end(), [](const TTarget* target) { return target->RETURN_NODE; }));
}

std::int32_t TNetScenario::CountAqueductPairs() const {
    const auto paired = std::count_if(Aqueducts().begin(), Aqueducts().end(),
                                      [](const TAqueduct* aqueduct) { return aqueduct->PairedStructure(); });
    return static_cast<std::int32_t>(paired / 2);
}

TDateTime LastDayOfMonth(TDateTime date) {
    int year = 0, month = 0, day = 0;
    tslib::DecodeDate(date, year, month, day);
    return tslib::EncodeDate(year, month, tslib::DaysInMonth(year, month));
}

} // namespace model
