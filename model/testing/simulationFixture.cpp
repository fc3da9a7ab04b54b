#include "model/testing/simulationFixture.h"

#include "model/lp/lpStepBounds.h"
#include "model/testing/seriesBuilder.h"
#include "tslib/dates.h"

namespace model_testing {

using namespace model;

void RecordingSimStateWindow::ShowProgress() {
    log_.push_back("ShowProgress");
}

void RecordingSimStateWindow::SetHoldState(THoldState state) {
    log_.push_back("HoldState(" + std::to_string(static_cast<int>(state)) + ")");
}

void ScriptedEventPump::processPendingEvents() {
    log_.push_back("process");
    play();
}

void ScriptedEventPump::waitForEvents() {
    log_.push_back("wait");
    play();
}

void ScriptedEventPump::play() {
    if (script.empty())
        return;
    auto action = std::move(script.front());
    script.pop_front();
    if (action)
        action();
}

SimulationTest::SimulationTest() : scenario(open()) {
    session.SetCurrentScenario(scenario);
    windows.take();
}

std::vector<std::string> SimulationTest::shownMessages() const {
    std::vector<std::string> texts;
    for (const auto& message : box.messages())
        texts.push_back((message.kind == platform::MessageKind::Information ? "Information: " : "Other: ") +
                        message.text);
    return texts;
}

HandNetwork::HandNetwork(TMorvaneScenario& scenario) {
    scenario.SetStartDate(tslib::EncodeDate(2005, 1, 1));
    scenario.SetEndDate(tslib::EncodeDate(2006, 12, 31));
    scenario.SetHydroScenarioCount(2);
    RN1 = new TRiverNode(scenario);
    RN1->SetNAME("RN1");
    RN2 = new TRiverNode(scenario);
    RN2->SetNAME("RN2");
    R1 = new TRiver(scenario);
    R1->SetNAME("R1");
    R1->NODE_UP = RN1;
    R1->NODE_DOWN = RN2;
    I1 = new TInflow(scenario);
    I1->SetNAME("I1");
    I1->NODE = RN1;
    auto* series = MonthlySeries(scenario, 2005, 1, 24, 2, 10);
    for (int k = 0; k < 24; ++k)
        series->Records(2, k).SetAsFloat(4);
    I1->SetTS(series);
    Supply = new TTarget(scenario);
    Supply->SetNAME("Supply");
    Supply->CATEGORY = TTargetCategory::WaterSupply;
    Supply->REF = RN2;
    Supply->PRIORITY = 1;
    for (int month = 1; month <= 12; ++month)
        Supply->PatternValues.push_back(5 * MonthFactor(month));
}

} // namespace model_testing
