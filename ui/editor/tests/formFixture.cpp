#include "ui/editor/tests/formFixture.h"

#include "scenariofile/scenarioFile.h"
#include "tests/support/activeWindow.h"
#include "ui/editor/componentForm.h"

#include <QApplication>
#include <QTest>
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

std::vector<std::string> tabChain(QWidget& first) {
    if (!testing_support::waitUntilActive(first))
        return {};
    first.setFocus(Qt::TabFocusReason);
    QWidget* focused = &first;
    std::vector<std::string> chain;
    for (int press = 0; press < 1000; ++press) {
        // A grid walks its cells first: it counts once.
        if (chain.empty() || chain.back() != focused->objectName().toStdString())
            chain.push_back(focused->objectName().toStdString());
        QTest::keyClick(focused, Qt::Key_Tab);
        focused = QApplication::focusWidget();
        if (!focused || focused == &first)
            break;
    }
    return chain;
}

} // namespace ui_test
