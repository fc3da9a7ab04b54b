// Opens two scenario files headless, simulates each and compares every result:
//     same_simulation <first.mvs> <second.mvs>
// Exit status 0 when both give the same results, 1 when they differ, 2 when one cannot be run.
#include "app/tests/simulationResults.h"
#include "model/run/simulation.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "model/testing/modelFixture.h"
#include "model/testing/recordingWindows.h"
#include "model/testing/simulationFixture.h"
#include "scenariofile/scenarioFile.h"
#include "tests/support/recordingPorts.h"

#include <iostream>
#include <vector>

int main(int argc, char** argv) {
    using namespace model;
    if (argc != 3) {
        std::cerr << "usage: same_simulation <first.mvs> <second.mvs>\n";
        return 2;
    }
    TMorvaneSession session;
    model_testing::RecordingWindows windows{session};
    std::vector<std::string> calls;
    model_testing::RecordingSimStateWindow simState{calls};
    model_testing::ScriptedEventPump pump{calls};
    testing_support::RecordingMessageBox box;
    model_testing::RecordingMessageWindow collector;
    ScopedWindowPorts windowPorts{&windows, &windows, &simState, nullptr};
    platform::ScopedUserPorts userPorts{&box, &windows, &pump};
    ScopedModelPorts modelPorts{&collector, nullptr, nullptr};

    std::vector<std::vector<std::vector<double>>> runs;
    for (int k = 1; k <= 2; ++k) {
        if (!scenariofile::LoadScenarioFile(session, argv[k])) {
            std::cerr << argv[k] << " does not open\n";
            return 2;
        }
        TMorvaneScenario& scenario = *session.GetCurrentScenario();
        if (!(new TSimulation(scenario))->Execute()) {
            std::cerr << argv[k] << " does not simulate\n";
            for (const auto& shown : collector.shown)
                for (const auto& line : shown)
                    std::cerr << "  " << line << '\n';
            return 2;
        }
        runs.push_back(app_test::SimulationResults(scenario));
    }
    while (session.Count() > 0)
        delete session.Last();
    if (runs[0] != runs[1]) {
        std::cerr << "the results differ\n";
        return 1;
    }
    std::cout << "the same results: " << runs[0].size() << " result arrays\n";
    return 0;
}
