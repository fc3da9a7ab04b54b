// Writes a copy of a scenario file that is ready to optimise: a control-variable set of the lower
// threshold of its first borehole group and a multi-objective function of the total energy consumption,
// over two hydrologic scenarios so that candidates follow each other quickly.
//     optimisation_example <scenario.mvs> <copy.mvs>
// Exit status 0 when the copy was written, 2 otherwise.
#include "model/network/pointComponents.h"
#include "model/objectives/controlVariables.h"
#include "model/objectives/objectiveFunction.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "model/testing/modelFixture.h"
#include "model/testing/recordingWindows.h"
#include "scenariofile/scenarioFile.h"
#include "tests/support/recordingPorts.h"

#include <iostream>

int main(int argc, char** argv) {
    using namespace model;
    if (argc != 3) {
        std::cerr << "usage: optimisation_example <scenario.mvs> <copy.mvs>\n";
        return 2;
    }
    TMorvaneSession session;
    model_testing::RecordingWindows windows{session};
    testing_support::RecordingMessageBox box;
    model_testing::RecordingMessageWindow collector;
    ScopedWindowPorts windowPorts{&windows, &windows, nullptr, nullptr};
    platform::ScopedUserPorts userPorts{&box, &windows, nullptr};
    ScopedModelPorts modelPorts{&collector, nullptr, nullptr};
    if (!scenariofile::LoadScenarioFile(session, argv[1])) {
        std::cerr << argv[1] << " does not open\n";
        return 2;
    }
    TMorvaneScenario& scenario = *session.GetCurrentScenario();
    if (scenario.BoreholeGroups().Count() == 0) {
        std::cerr << argv[1] << " has no borehole group\n";
        return 2;
    }
    scenario.SetHydroScenarioCount(2);
    auto* variables = new TControlVariablesSet(scenario);
    variables->SetNAME("Lower threshold");
    auto* threshold = new TControlVariable(variables);
    variables->Add(threshold);
    threshold->Type = 3;
    threshold->Distribution = 1;
    threshold->Reference = scenario.BoreholeGroups().Get(0);
    threshold->Minimum = 0;
    threshold->Maximum = 1;
    auto* objectives = new TMultiObjectiveFunction(scenario);
    objectives->SetNAME("Energy used");
    objectives->GetObjectiveFunction(0)->AddCriterion(
        static_cast<std::uint8_t>(TCriterionType::TotalEnergyConsumption), nullptr, 1);
    scenariofile::SaveScenarioFile(session, argv[2]);
    while (session.Count() > 0)
        delete session.Last();
    return 0;
}
