#include "model/run/calculation.h"

#include "model/lp/lindralDriver.h"
#include "model/lp/lpSolveDriver.h"
#include "model/network/aqueductStructures.h"
#include "model/network/messageDialog.h"
#include "model/network/modelUtils.h"
#include "model/network/mvTSeries.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "model/run/runScenario.h"
#include "model/run/windowPorts.h"
#include "platform/catalogue.h"
#include "platform/userPorts.h"
#include "tslib/dates.h"
#include "tslib/random.h"

#include <utility>

namespace model {

namespace {

// Every run draws the same noise.
constexpr std::uint32_t kRunSeed = 5;
constexpr std::size_t kNoiseYears = 10000;

std::unique_ptr<TNetworkSimulationLpSolver> newDriver(TRunScenario& scenario) {
    if (scenario.UseSolverLibrary)
        return std::make_unique<TNetworkSimulationLpSolverBellwyn>(scenario, scenario.LpFormulation,
                                                                   *scenario.LpWorkingArrays);
    return std::make_unique<TNetworkSimulationLpSolverLpSolve>(scenario, scenario.LpFormulation);
}

// A run never started or finished, or stored without its times, has the zero date: no time to show.
std::string runTimeText(TDateTime time) {
    return time == 0 ? std::string() : tslib::DateTimeToStr(time);
}

// The noise of each reservoir's leakage, in 10000 noise years of one value per step of the year,
// drawn from the process-wide generator; a reservoir without leakage rows gets none. A reservoir whose
// rows are all 0 draws its (zero) noise too: every draw moves the shared generator, so the reservoirs
// after it get the same noise whatever the coefficients of those before them.
void drawLeakageNoise(TNetScenario& scenario) {
    const auto steps = static_cast<std::size_t>(scenario.StepsPerYear());
    for (TReservoir* reservoir : scenario.Reservoirs()) {
        auto& noise = reservoir->LeakageNoise;
        if (reservoir->reservoir_leakage.empty()) {
            noise.clear();
            continue;
        }
        if (reservoir->reservoir_leakage.size() < steps)
            throw platform::ERangeError();
        noise.resize(kNoiseYears * steps);
        for (std::size_t year = 0; year < kNoiseYears; ++year)
            for (std::size_t step = 0; step < steps; ++step)
                noise[year * steps + step] = tslib::RandomNormal(0, reservoir->reservoir_leakage[step].sigma);
    }
}

} // namespace

TCalculation::TCalculation(TRunScenario& scenario)
    : TNet(scenario, kCalculationsSequence), scenario_(scenario), driver_(newDriver(scenario)) {
    SetHoldState(THoldState::Run);
    scenario.Calculations().Add(this);
}

TCalculation::~TCalculation() {
    if (scenario_.LastCalculation == this)
        scenario_.LastCalculation = nullptr;
    scenario_.Calculations().Remove(this);
}

void TCalculation::SetABORT(bool value) {
    abort_ = value;
}

void TCalculation::SetHoldState(THoldState state) {
    holdState_ = state;
    simStateWindowPort().SetHoldState(state);
}

std::string TCalculation::GetStartCalculation() const {
    return runTimeText(start_);
}

std::string TCalculation::GetEndCalculation() const {
    return runTimeText(end_);
}

std::string TCalculation::ElapsedTime() const {
    return ElapsedTimeToStr(end_ != 0 ? end_ : tslib::Now(), start_);
}

bool TCalculation::ValidateScenario(TMessageDialog& messages) const {
    bool ok = scenario_.Validate(messages);
    if (scenario_.Nodes().Empty()) {
        messages.Add(platform::tr("You have to design the network first."), TMessageKind::Error);
        ok = false;
    }
    return ok;
}

void TCalculation::BeginCalculation() {
    start_ = tslib::Now();
    scenario_.LastCalculation = this;
    mainWindowPort().StoreNetworkLayout();
    tslib::SetRandomSeed(kRunSeed);
    drawLeakageNoise(scenario_);
    // A series without records is never read by a run, and has no first month to count from.
    for (TMvTSeries* series : scenario_.TimeSeries())
        if (series->TotalRecordCount() > 0)
            series->SimOffset = series->calcSimOffset();
    for (TTarget* target : scenario_.Targets())
        target->BuildStepValues();
    for (TAqueduct* aqueduct : scenario_.Aqueducts())
        aqueduct->ExpandLeakageTable();
}

void TCalculation::FinishCalculation() {
    end_ = tslib::Now();
}

void TCalculation::NameAfterScenarioAndNow() {
    SetNAME(scenario_.short_descr + "-" + tslib::DateTimeToStr(tslib::Now()));
}

bool TCalculation::RunThenIdle(const std::function<bool()>& run) {
    endMessage_.clear();
    bool result = false;
    try {
        result = run();
    } catch (...) {
        scenario_.SetSystemState(TSystemState::Idle);
        throw;
    }
    scenario_.SetSystemState(TSystemState::Idle);
    if (!endMessage_.empty())
        platform::messageBoxPort().show(platform::MessageKind::Information, std::exchange(endMessage_, {}),
                                        {}, platform::MessageButton::Ok);
    return result;
}

void TCalculation::ReportEnd(std::string message) {
    // The message is read while its window is open: the progress and the state behind it must
    // already say that the run is over, not where the last tick of the timer saw it.
    simStateWindowPort().ShowProgress();
    endMessage_ = std::move(message);
}

const TPropertyTable<TCalculation>& TCalculation::Properties() {
    static const auto table = [] {
        auto properties = InheritProperties<TCalculation>(TNet::Properties());
        properties.push_back(ReadOnlyString<TCalculation>("StartCalculation",
                                                          std::mem_fn(&TCalculation::GetStartCalculation)));
        properties.push_back(
            ReadOnlyString<TCalculation>("EndCalculation", std::mem_fn(&TCalculation::GetEndCalculation)));
        properties.push_back(
            {"ABORT", TPropertyKind::Enumeration,
             [](const TCalculation& run) -> TPropertyValue { return std::int64_t{run.ABORT() ? 1 : 0}; },
             [](TCalculation& run, const TPropertyValue& value) { run.SetABORT(PropertyAsBoolean(value)); }});
        return properties;
    }();
    return table;
}

} // namespace model
