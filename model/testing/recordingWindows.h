#pragma once

#include "model/run/windowPorts.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "platform/userPorts.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace model_testing {

class RecordingMenuItem : public model::TMenuItem {
public:
    explicit RecordingMenuItem(std::function<void(model::TMenuItem*)> onClick)
        : onClick_(std::move(onClick)) {}
    void SetCaption(const std::string& caption) override { Caption = caption; }
    void SetChecked(bool checked) override { Checked = checked; }
    void Click() { onClick_(this); }
    // The item's handler run for another sender, as when one handler serves several items.
    void ClickAs(model::TMenuItem* sender) { onClick_(sender); }

    std::string Caption;
    bool Checked = false;

private:
    std::function<void(model::TMenuItem*)> onClick_;
};

// The main window, the animation form and the cursor in one: every call is logged in order, as
// "Name(arguments)" with scenarios by name. The Window menu is kept as the real one would be.
class RecordingWindows : public model::MainWindowPort,
                         public model::AnimationFormPort,
                         public platform::CursorPort {
public:
    explicit RecordingWindows(const model::TMorvaneSession& session) : session_(session) {}

    model::TMenuItem* CreateWindowMenuItem(std::function<void(model::TMenuItem*)> onClick) override;
    void FreeWindowMenuItem(model::TMenuItem* item) override;
    int WindowMenuCount() const override { return static_cast<int>(menu.size()); }
    model::TMenuItem* WindowMenuItem(int index) const override {
        return menu.at(static_cast<std::size_t>(index)).get();
    }
    bool IsWindowMenuItem(const model::TMenuItem* item) const override;
    model::TMorvaneScenario* ScenarioOfMenuItem(const model::TMenuItem* item) const override;
    model::TMenuItem* MenuItemOfScenario(const model::TMorvaneScenario* scenario) const override;
    void SetStatusText(int panel, const std::string& text) override;
    void RepaintStatusBar() override { log("RepaintStatusBar"); }
    void SetAnimationAvailable(std::uint8_t flag) override;
    void ShowSystemState(const model::TMorvaneScenario& scenario) override;
    void UpdateCaption(const model::TMorvaneScenario* scenario) override;
    void RefreshNetwork() override { log("RefreshNetwork"); }
    void StoreNetworkLayout() override { log("StoreNetworkLayout"); }

    void ShowControlPanel(bool visible) override;
    void BuildNetwork() override { log("BuildNetwork"); }
    void ShowStep(std::int32_t step, bool live) override;
    void ShowCurrentStep() override { log("ShowCurrentStep"); }

    void setCursor(platform::CursorShape shape) override;
    platform::CursorShape cursor() const override { return cursor_; }

    RecordingMenuItem& item(int index) const { return *menu.at(static_cast<std::size_t>(index)); }
    // The calls logged since the last take.
    std::vector<std::string> take();

    std::vector<std::unique_ptr<RecordingMenuItem>> menu;
    std::vector<std::string> calls;

private:
    void log(std::string call) { calls.push_back(std::move(call)); }

    const model::TMorvaneSession& session_;
    platform::CursorShape cursor_ = platform::CursorShape::Default;
};

// A session whose windows record; the scenarios a test opens are closed before the session goes.
class MorvaneSessionTest : public ::testing::Test {
protected:
    MorvaneSessionTest();
    ~MorvaneSessionTest() override;

    model::TMorvaneScenario* open() { return new model::TMorvaneScenario(session); }

    model::TMorvaneSession session;
    RecordingWindows windows{session};

private:
    model::ScopedWindowPorts windowScope_{&windows, &windows, nullptr, nullptr};
    platform::ScopedUserPorts cursorScope_{nullptr, &windows, nullptr};
};

} // namespace model_testing
