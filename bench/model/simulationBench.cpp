// A whole simulation of a realistic network (8 reservoirs, 25 river nodes, 30 river segments, 12
// aqueducts, 4 borehole groups, 3 pumps, 2 turbines, 40 targets in three priority levels; 100
// hydrologic scenarios of 10 years of months) through each solver driver: steps per second of the
// run, and, with both drivers taking turns in one benchmark, their ratio and where the time of a step
// goes, also on the network enlarged by sub-basins of its kind to the most columns a step allows.
#include "model/lp/lpLayout.h"
#include "model/lp/solverDriver.h"
#include "model/rules/simRules.h"
#include "model/run/runResults.h"
#include "model/run/simulation.h"
#include "model/run/simulationStep.h"
#include "model/run/stepLinks.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "model/testing/realisticNetwork.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

using namespace model;
using Clock = std::chrono::steady_clock;

// One scenario per solver and size, built once: the series of the benchmark network alone hold
// 400,000 records. Columns 0: the benchmark network; more: enlarged to that many columns.
TMorvaneScenario& realisticScenario(bool solverLibrary, int columns = 0) {
    static TMorvaneSession session;
    static std::map<std::pair<bool, int>, TMorvaneScenario*> scenarios;
    TMorvaneScenario*& scenario = scenarios[{solverLibrary, columns}];
    if (!scenario) {
        scenario = new TMorvaneScenario(session);
        model_testing::BuildRealisticNetwork(*scenario, {.Columns = columns}, 11);
        scenario->UseSolverLibrary = solverLibrary;
    }
    return *scenario;
}

double runSteps(const TMorvaneScenario& scenario) {
    return static_cast<double>(scenario.NrScenarioYears()) * scenario.StepsPerYear();
}

// A run as an optimisation evaluates a candidate: the common start, then every hydrologic scenario.
void BM_SimulationRun(benchmark::State& state) {
    TMorvaneScenario& scenario = realisticScenario(state.range(0) == 1);
    for (auto _ : state) {
        const auto run = std::make_unique<TSimulation>(scenario);
        run->TCalculation::BeginCalculation();
        benchmark::DoNotOptimize(run->RunAllHydroScenarios());
    }
    state.counters["steps_per_second"] =
        benchmark::Counter(runSteps(scenario), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["columns"] = scenario.LpFormulation.ColumnCount();
    state.counters["rows"] = scenario.LpFormulation.RowCount();
}

// The time of the steps of a run, phase by phase.
struct PhaseTimes {
    Clock::duration model{}, prepare{}, solve{}, update{}, store{};
    double steps = 0;

    double total() const { return seconds(model + prepare + solve + update + store); }
    static double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
};

// Hands every call to the run's own driver, with a clock around the driver's preparation.
class TimedDriver : public TNetworkSimulationLpSolver {
public:
    TimedDriver(TMorvaneScenario& scenario, TNetworkSimulationLpSolver& driver, PhaseTimes& times)
        : TNetworkSimulationLpSolver(scenario, scenario.LpFormulation), driver_(driver), times_(times) {}

    void Initialize() override { driver_.Initialize(); }
    void Prepare() override {
        const auto t0 = Clock::now();
        driver_.Prepare();
        times_.prepare += Clock::now() - t0;
    }
    void Solve() override { driver_.Solve(); }
    void Update() override { driver_.Update(); }

private:
    TNetworkSimulationLpSolver& driver_;
    PhaseTimes& times_;
};

// The steps of one run as the simulation takes them, with a clock around each phase: the model's
// step preparation, the driver's, the solve, the write-back and the storing of the step's results.
void timedRun(TMorvaneScenario& scenario, PhaseTimes& times) {
    const auto run = std::make_unique<TSimulation>(scenario);
    run->TCalculation::BeginCalculation();
    AllocateRunResults(scenario);
    scenario.UpdateStorageTotals();
    BuildRuleTables(scenario);
    BuildLpStructure(scenario, scenario.LpFormulation);
    LinkStepComponents(scenario);
    TimedDriver driver(scenario, run->Driver(), times);
    driver.Initialize();
    for (std::int32_t i = 1; i <= scenario.NrScenarioYears(); ++i) {
        scenario.SetCurrentYear(i);
        BeginYear(scenario);
        const std::int32_t first = i == 1 ? scenario.StartPeriod : 1;
        for (std::int32_t s = first; s <= scenario.StepsPerYear(); ++s) {
            scenario.SetCurrentStep(s);
            const auto prepared = times.prepare;
            const auto t0 = Clock::now();
            PrepareStep(scenario, driver);
            const auto t1 = Clock::now();
            driver.Solve();
            const auto t2 = Clock::now();
            driver.Update();
            const auto t3 = Clock::now();
            StoreStepResults(scenario);
            StoreTargetResults(scenario);
            const auto t4 = Clock::now();
            times.model += t1 - t0 - (times.prepare - prepared);
            times.solve += t2 - t1;
            times.update += t3 - t2;
            times.store += t4 - t3;
            ++times.steps;
        }
        EndYear(scenario);
    }
}

void reportPhases(benchmark::State& state, const std::string& driver, const PhaseTimes& times) {
    const double total = times.total();
    state.counters[driver + "_steps_per_second"] = times.steps / total;
    state.counters[driver + "_model_share"] = PhaseTimes::seconds(times.model) / total;
    state.counters[driver + "_prepare_share"] = PhaseTimes::seconds(times.prepare) / total;
    state.counters[driver + "_solve_share"] = PhaseTimes::seconds(times.solve) / total;
    state.counters[driver + "_update_share"] = PhaseTimes::seconds(times.update) / total;
    state.counters[driver + "_store_share"] = PhaseTimes::seconds(times.store) / total;
}

// Both drivers run the same network in turns, so that the load of the machine falls on both alike:
// steps per second of each, the library's over lp_solve's, and the share of each phase per driver.
// Argument 0: the benchmark network; otherwise the network enlarged to that many columns.
void BM_DriversCompared(benchmark::State& state) {
    const int columns = static_cast<int>(state.range(0));
    PhaseTimes library, lpSolve;
    for (auto _ : state) {
        timedRun(realisticScenario(true, columns), library);
        timedRun(realisticScenario(false, columns), lpSolve);
    }
    reportPhases(state, "library", library);
    reportPhases(state, "lp_solve", lpSolve);
    state.counters["ratio"] = (library.steps / library.total()) / (lpSolve.steps / lpSolve.total());
    state.counters["columns"] = realisticScenario(true, columns).LpFormulation.ColumnCount();
    state.counters["rows"] = realisticScenario(true, columns).LpFormulation.RowCount();
}

// Argument 1: the solver library; 0: lp_solve.
BENCHMARK(BM_SimulationRun)->ArgName("solver_library")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
// The benchmark network, and the largest the step program allows.
BENCHMARK(BM_DriversCompared)->ArgName("columns")->Arg(0)->Arg(kLpMaxColumns)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
