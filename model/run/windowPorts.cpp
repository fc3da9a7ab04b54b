#include "model/run/windowPorts.h"

namespace model {

namespace {

// Without windows nothing is shown and the Window menu stays empty.
class HeadlessMainWindow : public MainWindowPort {
public:
    TMenuItem* CreateWindowMenuItem(std::function<void(TMenuItem*)>) override { return nullptr; }
    void FreeWindowMenuItem(TMenuItem*) override {}
    int WindowMenuCount() const override { return 0; }
    TMenuItem* WindowMenuItem(int) const override { return nullptr; }
    bool IsWindowMenuItem(const TMenuItem*) const override { return false; }
    TMorvaneScenario* ScenarioOfMenuItem(const TMenuItem*) const override { return nullptr; }
    TMenuItem* MenuItemOfScenario(const TMorvaneScenario*) const override { return nullptr; }
    void SetStatusText(int, const std::string&) override {}
    void RepaintStatusBar() override {}
    void SetAnimationAvailable(std::uint8_t) override {}
    void ShowSystemState(const TMorvaneScenario&) override {}
    void UpdateCaption(const TMorvaneScenario*) override {}
    void RefreshNetwork() override {}
    void StoreNetworkLayout() override {}
};

class HeadlessAnimationForm : public AnimationFormPort {
public:
    void ShowControlPanel(bool) override {}
    void BuildNetwork() override {}
    void ShowStep(std::int32_t, bool) override {}
    void ShowCurrentStep() override {}
};

class HeadlessSimStateWindow : public SimStateWindowPort {
public:
    void SetHoldState(THoldState) override {}
    void ShowProgress() override {}
};

class HeadlessOptStateWindow : public OptStateWindowPort {
public:
    void ShowEvaluation(const TOptimisation&) override {}
};

using platform::headlessSlot;
using platform::PortSlot;

PortSlot<MainWindowPort>& mainWindowSlot() {
    return headlessSlot<MainWindowPort, HeadlessMainWindow>();
}
PortSlot<AnimationFormPort>& animationSlot() {
    return headlessSlot<AnimationFormPort, HeadlessAnimationForm>();
}
PortSlot<SimStateWindowPort>& simStateSlot() {
    return headlessSlot<SimStateWindowPort, HeadlessSimStateWindow>();
}
PortSlot<OptStateWindowPort>& optStateSlot() {
    return headlessSlot<OptStateWindowPort, HeadlessOptStateWindow>();
}

} // namespace

MainWindowPort& mainWindowPort() {
    return mainWindowSlot().get();
}
AnimationFormPort& animationFormPort() {
    return animationSlot().get();
}
SimStateWindowPort& simStateWindowPort() {
    return simStateSlot().get();
}
OptStateWindowPort& optStateWindowPort() {
    return optStateSlot().get();
}

void installWindowPorts(MainWindowPort* mainWindow, AnimationFormPort* animation,
                        SimStateWindowPort* simState, OptStateWindowPort* optState) {
    mainWindowSlot().install(mainWindow);
    animationSlot().install(animation);
    simStateSlot().install(simState);
    optStateSlot().install(optState);
}

ScopedWindowPorts::ScopedWindowPorts(MainWindowPort* mainWindow, AnimationFormPort* animation,
                                     SimStateWindowPort* simState, OptStateWindowPort* optState)
    : mainWindow_(mainWindowSlot(), mainWindow), animation_(animationSlot(), animation),
      simState_(simStateSlot(), simState), optState_(optStateSlot(), optState) {}

} // namespace model
