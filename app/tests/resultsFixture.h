#pragma once

#include "model/testing/simulationFixture.h"

#include <QJsonObject>
#include <QString>
#include <string>

class QWidget;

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

// Keeps a picture of the window when MORVANE_SCREENSHOTS names a folder.
void keepScreenshot(QWidget& form, const QString& name);

} // namespace app_test
