// The peak resident memory of a whole simulation of the realistic network (the benchmark's network) at a
// given number of hydrologic scenarios of 10 years, through either solver driver: after the scenario is
// built, and after the run with its results. A column count enlarges the network as the drivers benchmark
// does (250: the largest step program); a small run under callgrind counts a step's instructions.
//
// Usage: model_run_memory <hydrologic scenarios> [library|lp_solve] [columns]
#include "model/lp/lpLayout.h"
#include "model/run/simulation.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "model/testing/realisticNetwork.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/resource.h>

namespace {

long peakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || std::atoi(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: %s <hydrologic scenarios> [library|lp_solve] [columns]\n", argv[0]);
        return 2;
    }
    model_testing::RealisticNetworkSize size;
    size.HydroScenarios = std::atoi(argv[1]);
    const bool lpSolve = argc > 2 && std::strcmp(argv[2], "lp_solve") == 0;
    size.Columns = argc > 3 ? std::atoi(argv[3]) : 0;
    model::TMorvaneSession session;
    model::TMorvaneScenario scenario(session);
    model_testing::BuildRealisticNetwork(scenario, size, 11);
    scenario.UseSolverLibrary = !lpSolve;
    const long built = peakKilobytes();
    const auto start = std::chrono::steady_clock::now();
    const auto run = std::make_unique<model::TSimulation>(scenario);
    run->TCalculation::BeginCalculation();
    const bool completed = run->RunAllHydroScenarios();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("H %d driver %s columns %d completed %d steps %.0f time %.1f s peak after build %ld MiB peak "
                "after run %ld MiB\n",
                size.HydroScenarios, lpSolve ? "lp_solve" : "library", scenario.LpFormulation.ColumnCount(),
                completed ? 1 : 0, static_cast<double>(scenario.NrScenarioYears()) * scenario.StepsPerYear(),
                seconds, built / 1024, peakKilobytes() / 1024);
    return completed ? 0 : 1;
}
