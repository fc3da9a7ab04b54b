#include "model/testing/recordingWindows.h"

#include <algorithm>
#include <utility>

namespace model_testing {

namespace {

std::string nameOf(const model::TMorvaneScenario* scenario) {
    return scenario ? scenario->ScenarioName() : "null";
}

} // namespace

model::TMenuItem* RecordingWindows::CreateWindowMenuItem(std::function<void(model::TMenuItem*)> onClick) {
    log("CreateWindowMenuItem");
    menu.push_back(std::make_unique<RecordingMenuItem>(std::move(onClick)));
    return menu.back().get();
}

void RecordingWindows::FreeWindowMenuItem(model::TMenuItem* item) {
    const auto found =
        std::find_if(menu.begin(), menu.end(), [item](const auto& held) { return held.get() == item; });
    ASSERT_NE(found, menu.end()) << "freeing an item the menu does not hold";
    log("FreeWindowMenuItem(" + (*found)->Caption + ")");
    menu.erase(found);
}

bool RecordingWindows::IsWindowMenuItem(const model::TMenuItem* item) const {
    return std::any_of(menu.begin(), menu.end(), [item](const auto& held) { return held.get() == item; });
}

model::TMorvaneScenario* RecordingWindows::ScenarioOfMenuItem(const model::TMenuItem* item) const {
    for (std::size_t i = 0; i < menu.size(); ++i)
        if (menu[i].get() == item && static_cast<int>(i) < session_.Count())
            return dynamic_cast<model::TMorvaneScenario*>(session_.GetScenario(static_cast<int>(i)));
    return nullptr;
}

model::TMenuItem* RecordingWindows::MenuItemOfScenario(const model::TMorvaneScenario* scenario) const {
    const int index = session_.IndexOf(scenario);
    return index >= 0 && index < WindowMenuCount() ? WindowMenuItem(index) : nullptr;
}

void RecordingWindows::SetStatusText(int panel, const std::string& text) {
    log("SetStatusText(" + std::to_string(panel) + ", " + text + ")");
}

void RecordingWindows::SetAnimationAvailable(std::uint8_t flag) {
    log("SetAnimationAvailable(" + std::to_string(flag) + ")");
}

void RecordingWindows::ShowSystemState(const model::TMorvaneScenario& scenario) {
    log("ShowSystemState(" + nameOf(&scenario) + ")");
}

void RecordingWindows::UpdateCaption(const model::TMorvaneScenario* scenario) {
    log("UpdateCaption(" + nameOf(scenario) + ")");
}

void RecordingWindows::ShowControlPanel(bool visible) {
    log(std::string("ShowControlPanel(") + (visible ? "shown" : "hidden") + ")");
}

void RecordingWindows::ShowStep(std::int32_t step, bool live) {
    log("ShowStep(" + std::to_string(step) + (live ? ", live)" : ", stored)"));
}

void RecordingWindows::setCursor(platform::CursorShape shape) {
    cursor_ = shape;
    log(shape == platform::CursorShape::Default ? "Cursor(default)" : "Cursor(hourglass)");
}

std::vector<std::string> RecordingWindows::take() {
    return std::exchange(calls, {});
}

MorvaneSessionTest::MorvaneSessionTest() = default;

MorvaneSessionTest::~MorvaneSessionTest() {
    while (session.Count() > 0)
        delete session.Last();
}

} // namespace model_testing
