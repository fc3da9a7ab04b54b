#pragma once

#include "model/testing/simulationFixture.h"
#include "tests/support/screenshot.h"

#include <QJsonObject>
#include <QString>
#include <string>

namespace app_test {

// The small realistic network simulated once per test: every result form has results to show.
class SimulatedScenarioTest : public model_testing::SimulationTest {
protected:
    SimulatedScenarioTest();

    // The ready check's refusals the forms must pass on: the network changed, the options changed.
    void ChangeNetwork() { scenario->SetNetworkChangedSinceRun(true); }
    void ChangeOptions() { scenario->SetOptionsChangedSinceRun(true); }
    // The texts of every error box shown so far.
    std::vector<std::string> errors() const;

    // Runs the independent oracle over a dump; its findings, empty when everything agreed.
    static std::string RunOracle(const QString& check, const QJsonObject& dump);
};

using testing_support::keepScreenshot;

} // namespace app_test
