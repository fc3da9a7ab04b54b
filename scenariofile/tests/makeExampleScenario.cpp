// Writes the benchmark network of the simulation benchmarks as a scenario file, for examples/:
//     make_example_scenario <file.mvs>
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "model/testing/realisticNetwork.h"
#include "scenariofile/scenarioFile.h"
#include "scenariofile/tests/exampleLayout.h"

#include <exception>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_example_scenario <file.mvs>\n";
        return 2;
    }
    try {
        model::TMorvaneSession session;
        auto* scenario = new model::TMorvaneScenario(session);
        session.SetCurrentScenario(scenario);
        model_testing::BuildRealisticNetwork(*scenario, {}, 1);
        scenariofile_test::LayOutExampleNetwork(*scenario);
        scenariofile::SaveScenarioFile(session, argv[1]);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    return 0;
}
