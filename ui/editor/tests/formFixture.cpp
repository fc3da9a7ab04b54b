#include "ui/editor/tests/formFixture.h"

#include "scenariofile/scenarioFile.h"
#include "ui/editor/componentForm.h"

#include <QTimer>
#include <filesystem>

namespace ui_test {

FormTest::FormTest() {
    scenario = open();
    session.SetCurrentScenario(scenario);
    ui::SetFormSession(&session);
}

FormTest::~FormTest() {
    ui::SetFormSession(nullptr);
}

std::vector<std::string> FormTest::shownLines() const {
    return messageWindow.shown.empty() ? std::vector<std::string>{} : messageWindow.shown.back();
}

void ExampleScenarioTest::SetUp() {
    const std::filesystem::path example =
        std::filesystem::path(MORVANE_SOURCE_DIR) / "examples" / "benchmark.mvs";
    ASSERT_TRUE(scenariofile::LoadScenarioFile(session, example.string()));
}

std::vector<std::string> errorLines(const std::vector<std::string>& texts) {
    std::vector<std::string> lines;
    for (const std::string& text : texts)
        lines.push_back("[Error]       " + text);
    return lines;
}

void whenShown(QDialog& form, std::function<void()> answer) {
    QTimer::singleShot(0, &form, [&form, answer = std::move(answer)] {
        if (form.isVisible())
            answer();
        else
            whenShown(form, answer);
    });
}

} // namespace ui_test
