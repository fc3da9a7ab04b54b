#pragma once

#include "model/network/modelTypes.h"
#include "platform/portSlot.h"

#include <cstdint>
#include <functional>
#include <string>

// What the session, the open scenario and the runs ask of the main window, the animation form and
// the two run-state windows. Each of these windows exists once; the program installs its windows at
// start-up, tests install recording fakes, and until then the headless defaults do nothing.
namespace model {

class TMorvaneScenario;
class TOptimisation;

// Status-bar panels of the main window, numbered from 0.
inline constexpr int kSystemStatePanel = 0;
inline constexpr int kPromptPanel = 1;
inline constexpr int kPointerPanel = 2;
inline constexpr int kFileNamePanel = 3;

// An item of the main window's Window menu. The main window owns it; the scenario it was made for
// frees it through the port.
class TMenuItem {
public:
    virtual ~TMenuItem() = default;
    virtual void SetCaption(const std::string& caption) = 0;
    virtual void SetChecked(bool checked) = 0;
};

class MainWindowPort {
public:
    virtual ~MainWindowPort() = default;

    // Appends a new item to the Window menu; `onClick` runs with the item when it is chosen. Null
    // when the window has no menu.
    virtual TMenuItem* CreateWindowMenuItem(std::function<void(TMenuItem* sender)> onClick) = 0;
    virtual void FreeWindowMenuItem(TMenuItem* item) = 0;
    virtual int WindowMenuCount() const = 0;
    virtual TMenuItem* WindowMenuItem(int index) const = 0;
    // True when the item's parent is the Window menu.
    virtual bool IsWindowMenuItem(const TMenuItem* item) const = 0;
    // The item's index in the menu is the scenario's index in the session's list.
    virtual TMorvaneScenario* ScenarioOfMenuItem(const TMenuItem* item) const = 0;
    // Null when the scenario's index lies outside the menu.
    virtual TMenuItem* MenuItemOfScenario(const TMorvaneScenario* scenario) const = 0;

    virtual void SetStatusText(int panel, const std::string& text) = 0;
    virtual void RepaintStatusBar() = 0;

    // 1 shows the Animation tab, anything else hides it.
    virtual void SetAnimationAvailable(std::uint8_t flag) = 0;
    // Enables the commands that the scenario's system state allows.
    virtual void ShowSystemState(const TMorvaneScenario& scenario) = 0;
    // The application title, with the scenario's name and its modified mark; null for the title alone.
    virtual void UpdateCaption(const TMorvaneScenario* scenario) = 0;
    // Redraws the design network and the animation from the current scenario.
    virtual void RefreshNetwork() = 0;
    // Copies the drawn layout back into the current scenario's model objects.
    virtual void StoreNetworkLayout() = 0;
};

class AnimationFormPort {
public:
    virtual ~AnimationFormPort() = default;
    // The step-control panel.
    virtual void ShowControlPanel(bool visible) = 0;
    // Rebuilds the animated network from the current scenario.
    virtual void BuildNetwork() = 0;
    // Shows one step of the run (1-based over hydrologic scenarios and their steps): the model's
    // current-step values when `live`, else the stored results.
    virtual void ShowStep(std::int32_t step, bool live) = 0;
    // Shows the current scenario's animation step from the stored results.
    virtual void ShowCurrentStep() = 0;
};

class SimStateWindowPort {
public:
    virtual ~SimStateWindowPort() = default;
    virtual void SetHoldState(THoldState state) = 0;
    // Shows the running simulation's progress now rather than at the window's next tick.
    virtual void ShowProgress() = 0;
};

class OptStateWindowPort {
public:
    virtual ~OptStateWindowPort() = default;
    // After every candidate simulation.
    virtual void ShowEvaluation(const TOptimisation& optimisation) = 0;
};

// The installed windows, never null.
MainWindowPort& mainWindowPort();
AnimationFormPort& animationFormPort();
SimStateWindowPort& simStateWindowPort();
OptStateWindowPort& optStateWindowPort();

// The program installs its windows once, for its whole life; null leaves that port as it is.
void installWindowPorts(MainWindowPort* mainWindow, AnimationFormPort* animation,
                        SimStateWindowPort* simState, OptStateWindowPort* optState);

// Installs windows for the guard's lifetime; null leaves that port as it is.
class ScopedWindowPorts {
public:
    ScopedWindowPorts(MainWindowPort* mainWindow, AnimationFormPort* animation, SimStateWindowPort* simState,
                      OptStateWindowPort* optState);

private:
    platform::ScopedPort<MainWindowPort> mainWindow_;
    platform::ScopedPort<AnimationFormPort> animation_;
    platform::ScopedPort<SimStateWindowPort> simState_;
    platform::ScopedPort<OptStateWindowPort> optState_;
};

} // namespace model
