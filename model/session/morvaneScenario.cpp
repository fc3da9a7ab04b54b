#include "model/session/morvaneScenario.h"

#include "model/run/calculation.h"
#include "model/run/optimisation.h"
#include "model/run/windowPorts.h"
#include "model/session/morvaneSession.h"
#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/numberText.h"
#include "platform/userPorts.h"

#include <array>
#include <optional>

namespace model {

namespace {

// What each system state shows. The status texts are fixed, not catalogue entries.
struct StateView {
    const char* statusText;
    platform::CursorShape cursor;
    bool controlPanel;
    // Whether the animation is available; none leaves it as it is, and Idle asks the current scenario.
    std::optional<bool> animationAvailable;
};

constexpr std::array<StateView, 7> kStateViews{{
    {"Idle", platform::CursorShape::Default, true, std::nullopt},
    {"Loading...", platform::CursorShape::Wait, false, false},
    {"Saving...", platform::CursorShape::Wait, false, std::nullopt},
    {"Simulating...", platform::CursorShape::Default, false, true},
    {"Optimising...", platform::CursorShape::Default, false, false},
    {"Aborting...", platform::CursorShape::Wait, false, false},
    {"Animating...", platform::CursorShape::Default, true, std::nullopt},
}};

} // namespace

TMorvaneScenario::TMorvaneScenario(TMorvaneSession& session) : TRunScenario(session) {
    session.AddScenario(this);
    menuItem_ = mainWindowPort().CreateWindowMenuItem([this](TMenuItem* sender) { WindowMenuClick(sender); });
    SetScenarioName(platform::tr("New scenario ") + platform::formatInteger(ScenarioNumber));
}

TMorvaneScenario::~TMorvaneScenario() {
    closing_ = true;
    auto& window = mainWindowPort();
    if (menuItem_)
        window.FreeWindowMenuItem(menuItem_);
    FreeItemsAndLeaveSession();
    auto& session = MorvaneSession();
    if (session.Count() == 0) {
        session.SetCurrentScenario(nullptr);
        return;
    }
    session.SetCurrentScenario(dynamic_cast<TMorvaneScenario*>(session.Last()));
    window.RefreshNetwork();
}

TMorvaneSession& TMorvaneScenario::MorvaneSession() const {
    return static_cast<TMorvaneSession&>(Session());
}

void TMorvaneScenario::SetScenarioName(const std::string& name) {
    short_descr = name;
    if (menuItem_)
        menuItem_->SetCaption(name);
}

void TMorvaneScenario::SetSystemState(TSystemState state) {
    TRunScenario::SetSystemState(state);
    const StateView& view = kStateViews[static_cast<std::size_t>(state)];
    auto& window = mainWindowPort();
    window.SetStatusText(kSystemStatePanel, view.statusText);
    platform::cursorPort().setCursor(view.cursor);
    animationFormPort().ShowControlPanel(view.controlPanel);
    if (state == TSystemState::Idle) {
        const TMorvaneScenario* current = GetCurrentScenario(&MorvaneSession());
        window.SetAnimationAvailable(current && current->IsReady() ? 1 : 0);
    } else if (view.animationAvailable) {
        window.SetAnimationAvailable(*view.animationAvailable ? 1 : 0);
    }
    window.ShowSystemState(*this);
    window.RepaintStatusBar();
}

void TMorvaneScenario::SetAnimationStep(std::int32_t step) {
    animationStep_ = step;
    animationFormPort().ShowCurrentStep();
}

bool TMorvaneScenario::CheckReady(std::string& reason) const {
    const auto notReady = [&reason](const char* text) {
        reason = platform::tr(text);
        return false;
    };
    if (SystemState() != TSystemState::Idle)
        return notReady("The system is not in Idle state");
    if (!LastCalculation)
        return notReady("A simulation has to be executed first");
    // The abort is asked before the kind: an aborted optimisation is told as uncompleted, which is what
    // the user did to it; a completed one has no results of its own to show.
    if (LastCalculation->ABORT())
        return notReady("The last calculation is uncompleted");
    if (dynamic_cast<const TOptimisation*>(LastCalculation))
        return notReady("A simulation has to be executed first");
    if (NetworkChangedSinceRun())
        return notReady("The network properties have been modified since the last simulation. Execute a "
                        "simulation first.");
    if (OptionsChangedSinceRun())
        return notReady("The scenario options have been modified since the last simulation. Execute a "
                        "simulation first.");
    reason = "Ready";
    return true;
}

bool TMorvaneScenario::IsReady() const {
    std::string reason;
    return CheckReady(reason);
}

void TMorvaneScenario::SetModified(bool value) {
    TNetScenario::SetModified(value);
    if (!closing_)
        mainWindowPort().UpdateCaption(this);
}

void TMorvaneScenario::SetNetworkChangedSinceRun(bool value) {
    TNetScenario::SetNetworkChangedSinceRun(value);
    if (!closing_)
        mainWindowPort().SetAnimationAvailable(value ? 0 : 1);
}

void TMorvaneScenario::SetOptionsChangedSinceRun(bool value) {
    TNetScenario::SetOptionsChangedSinceRun(value);
    if (!closing_)
        mainWindowPort().SetAnimationAvailable(value ? 0 : 1);
}

void TMorvaneScenario::WindowMenuClick(TMenuItem* sender) {
    auto& window = mainWindowPort();
    if (!window.IsWindowMenuItem(sender))
        return;
    window.StoreNetworkLayout();
    MorvaneSession().SetCurrentScenario(window.ScenarioOfMenuItem(sender));
    window.RefreshNetwork();
}

} // namespace model
