#pragma once

#include "model/session/morvaneScenario.h"
#include "model/testing/modelFixture.h"
#include "model/testing/recordingWindows.h"
#include "tests/support/screenshot.h"

#include <QAbstractButton>
#include <QDialog>
#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace ui_test {

// A session with a current scenario that the forms create on, and a message window that records
// what the forms' checks show.
class FormTest : public model_testing::MorvaneSessionTest {
protected:
    FormTest();
    ~FormTest() override;

    // The messages of every showing of the collector, one list per showing.
    const std::vector<std::vector<std::string>>& shown() const { return messageWindow.shown; }
    // The lines of the last showing; empty when nothing was shown.
    std::vector<std::string> shownLines() const;

    model::TMorvaneScenario* scenario = nullptr;
    model_testing::RecordingMessageWindow messageWindow;

private:
    model::ScopedModelPorts messagePorts_{&messageWindow, nullptr, nullptr};
};

// examples/benchmark.mvs opened as the session's current scenario, with the collector recorded: the
// forms' open-and-OK checks run over its components.
class ExampleScenarioTest : public model_testing::MorvaneSessionTest {
protected:
    void SetUp() override;
    model::TMorvaneScenario& opened() const { return *session.GetCurrentScenario(); }

    model_testing::RecordingMessageWindow messageWindow;

private:
    model::ScopedModelPorts messagePorts_{&messageWindow, nullptr, nullptr};
};

// The list window's lines of Error messages with these texts.
std::vector<std::string> errorLines(const std::vector<std::string>& texts);

// Runs `answer` once the form's modal loop is running, as a user would act on the shown form.
void whenShown(QDialog& form, std::function<void()> answer);

// The design names of the controls that Tab visits on the shown form, from `first` until the focus comes
// back to it (or 1000 presses, should it never); a grid that Tab walks cell by cell counts once.
std::vector<std::string> tabChain(QWidget& first);

using testing_support::keepScreenshot;

} // namespace ui_test
