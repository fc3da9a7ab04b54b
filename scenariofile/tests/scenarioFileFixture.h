#pragma once

#include "model/network/messageDialog.h"
#include "model/network/ports.h"
#include "model/session/morvaneScenario.h"
#include "model/testing/modelFixture.h"
#include "model/testing/recordingWindows.h"
#include "platform/userPorts.h"
#include "tests/support/recordingPorts.h"
#include "tests/support/tempFolder.h"

#include <filesystem>
#include <string>

namespace scenariofile_test {

// A session whose main window, message boxes and message-collector window record what they are
// shown, and a temporary folder for the files of the test.
class ScenarioFileTest : public model_testing::MorvaneSessionTest {
protected:
    // The document of the scenario as the writer makes it.
    static std::string Write(const model::TMorvaneScenario& scenario);
    // A new open scenario of the session, filled from the document text by the reader; what it left
    // out is in `readWarnings`.
    model::TMorvaneScenario& Read(const std::string& document);

    // Writes a file of the temporary folder and returns its path.
    std::filesystem::path WriteFile(const std::string& name, const std::string& content) const;
    static std::string ReadFile(const std::filesystem::path& path);

    static std::filesystem::path Fixture(const std::string& name);

    testing_support::TempFolder folder;
    model::TMessageDialog readWarnings;
    testing_support::RecordingMessageBox messageBox;
    model_testing::RecordingMessageWindow messageWindow;

private:
    platform::ScopedUserPorts messageBoxScope_{&messageBox, nullptr, nullptr};
    model::ScopedModelPorts messageWindowScope_{&messageWindow, nullptr, nullptr};
};

} // namespace scenariofile_test
