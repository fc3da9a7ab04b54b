#pragma once

#include "model/network/conduits.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/target.h"
#include "model/run/windowPorts.h"
#include "model/session/morvaneScenario.h"
#include "model/testing/modelFixture.h"
#include "model/testing/recordingWindows.h"
#include "platform/userPorts.h"
#include "tests/support/recordingPorts.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace model_testing {

// Logs the hold states into the shared call log.
class RecordingSimStateWindow : public model::SimStateWindowPort {
public:
    explicit RecordingSimStateWindow(std::vector<std::string>& log) : log_(log) {}
    void SetHoldState(model::THoldState state) override;
    void ShowProgress() override;

private:
    std::vector<std::string>& log_;
};

// An event pump that logs its calls into the shared call log and plays one scripted action per call,
// as the user's buttons and the run window's timer would.
class ScriptedEventPump : public platform::EventPumpPort {
public:
    explicit ScriptedEventPump(std::vector<std::string>& log) : log_(log) {}
    void processPendingEvents() override;
    void waitForEvents() override;

    std::deque<std::function<void()>> script;

private:
    void play();
    std::vector<std::string>& log_;
};

// An open scenario whose windows, message boxes and event pump record.
class SimulationTest : public MorvaneSessionTest {
protected:
    SimulationTest();

    // "Kind: text" of every message box shown.
    std::vector<std::string> shownMessages() const;

    testing_support::RecordingMessageBox box;
    RecordingMessageWindow collector;
    RecordingSimStateWindow simState{windows.calls};
    ScriptedEventPump pump{windows.calls};
    model::TMorvaneScenario* scenario;

private:
    model::ScopedWindowPorts simStateScope_{nullptr, nullptr, &simState, nullptr};
    platform::ScopedUserPorts userScope_{&box, nullptr, &pump};
    model::ScopedModelPorts collectorScope_{&collector, nullptr, nullptr};
};

// A network to compute by hand: inflow I1 into river node RN1, river R1 without leakage to the sink
// RN2 (outflow allowed), a water-supply target at RN2 of priority 1 asking 5 m3/s a month (as hm3);
// 2005-2006 with two hydrologic scenarios of 10 and 4 m3/s.
struct HandNetwork {
    explicit HandNetwork(model::TMorvaneScenario& scenario);

    model::TRiverNode* RN1;
    model::TRiverNode* RN2;
    model::TRiver* R1;
    model::TInflow* I1;
    model::TTarget* Supply;
};

} // namespace model_testing
