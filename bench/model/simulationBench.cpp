// A whole simulation of a realistic network (8 reservoirs, 25 river nodes, 30 river segments, 12
// aqueducts, 4 borehole groups, 3 pumps, 2 turbines, 40 targets in three priority levels; 100
// hydrologic scenarios of 10 years of months) through each solver driver: steps per second of the
// run, and where the time of a step goes (prepare, solve, store).
#include "model/lp/lpLayout.h"
#include "model/lp/solverDriver.h"
#include "model/rules/simRules.h"
#include "model/run/runResults.h"
#include "model/run/simulation.h"
#include "model/run/simulationStep.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "model/testing/realisticNetwork.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

using namespace model;
using Clock = std::chrono::steady_clock;

// One scenario per solver, built once: its series alone hold 400,000 records.
TMorvaneScenario& realisticScenario(bool solverLibrary) {
    static TMorvaneSession session;
    static TMorvaneScenario* scenarios[2] = {};
    TMorvaneScenario*& scenario = scenarios[solverLibrary ? 1 : 0];
    if (!scenario) {
        scenario = new TMorvaneScenario(session);
        model_testing::BuildRealisticNetwork(*scenario, {}, 11);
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

// The same steps taken one phase at a time, with a clock around each phase.
void BM_SimulationPhases(benchmark::State& state) {
    TMorvaneScenario& scenario = realisticScenario(state.range(0) == 1);
    Clock::duration prepare{}, solve{}, store{};
    for (auto _ : state) {
        const auto run = std::make_unique<TSimulation>(scenario);
        run->TCalculation::BeginCalculation();
        AllocateRunResults(scenario);
        scenario.UpdateStorageTotals();
        BuildRuleTables(scenario);
        BuildLpStructure(scenario, scenario.LpFormulation);
        TNetworkSimulationLpSolver& driver = run->Driver();
        driver.Initialize();
        for (std::int32_t i = 1; i <= scenario.NrScenarioYears(); ++i) {
            scenario.SetCurrentYear(i);
            BeginYear(scenario);
            for (std::int32_t s = 1; s <= scenario.StepsPerYear(); ++s) {
                scenario.SetCurrentStep(s);
                const auto t0 = Clock::now();
                PrepareStep(scenario, driver);
                const auto t1 = Clock::now();
                driver.Solve();
                const auto t2 = Clock::now();
                driver.Update();
                StoreStepResults(scenario);
                StoreTargetResults(scenario);
                const auto t3 = Clock::now();
                prepare += t1 - t0;
                solve += t2 - t1;
                store += t3 - t2;
            }
            EndYear(scenario);
        }
    }
    const double total = std::chrono::duration<double>(prepare + solve + store).count();
    state.counters["prepare_share"] = std::chrono::duration<double>(prepare).count() / total;
    state.counters["solve_share"] = std::chrono::duration<double>(solve).count() / total;
    state.counters["store_share"] = std::chrono::duration<double>(store).count() / total;
    state.counters["steps_per_second"] =
        benchmark::Counter(runSteps(scenario), benchmark::Counter::kIsIterationInvariantRate);
}

// Argument 1: the solver library; 0: lp_solve.
BENCHMARK(BM_SimulationRun)->ArgName("solver_library")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimulationPhases)->ArgName("solver_library")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
