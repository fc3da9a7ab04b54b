#include "model/windowPorts.h"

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
};

class HeadlessOptStateWindow : public OptStateWindowPort {
public:
    void ShowEvaluation(const TOptimisation&) override {}
};

struct InstalledWindows {
    MainWindowPort* mainWindow;
    AnimationFormPort* animation;
    SimStateWindowPort* simState;
    OptStateWindowPort* optState;
};

InstalledWindows& installed() {
    static HeadlessMainWindow mainWindow;
    static HeadlessAnimationForm animation;
    static HeadlessSimStateWindow simState;
    static HeadlessOptStateWindow optState;
    static InstalledWindows windows{&mainWindow, &animation, &simState, &optState};
    return windows;
}

} // namespace

MainWindowPort& mainWindowPort() {
    return *installed().mainWindow;
}
AnimationFormPort& animationFormPort() {
    return *installed().animation;
}
SimStateWindowPort& simStateWindowPort() {
    return *installed().simState;
}
OptStateWindowPort& optStateWindowPort() {
    return *installed().optState;
}

void installWindowPorts(MainWindowPort* mainWindow, AnimationFormPort* animation,
                        SimStateWindowPort* simState, OptStateWindowPort* optState) {
    auto& windows = installed();
    if (mainWindow)
        windows.mainWindow = mainWindow;
    if (animation)
        windows.animation = animation;
    if (simState)
        windows.simState = simState;
    if (optState)
        windows.optState = optState;
}

ScopedWindowPorts::ScopedWindowPorts(MainWindowPort* mainWindow, AnimationFormPort* animation,
                                     SimStateWindowPort* simState, OptStateWindowPort* optState)
    : savedMainWindow_(installed().mainWindow), savedAnimation_(installed().animation),
      savedSimState_(installed().simState), savedOptState_(installed().optState) {
    installWindowPorts(mainWindow, animation, simState, optState);
}

ScopedWindowPorts::~ScopedWindowPorts() {
    auto& windows = installed();
    windows.mainWindow = savedMainWindow_;
    windows.animation = savedAnimation_;
    windows.simState = savedSimState_;
    windows.optState = savedOptState_;
}

} // namespace model
