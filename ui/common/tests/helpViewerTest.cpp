#include "ui/common/helpViewer.h"

#include "tests/support/activeWindow.h"
#include "tests/support/recordingPorts.h"
#include "ui/common/helpProject.h"
#include "ui/common/helpRouter.h"
#include "ui/common/helpWindow.h"

#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace {

// The help of "<data>/Sample.chm" lies in "<data>/help".
const std::filesystem::path kSampleHelpFile = std::filesystem::path(MORVANE_TEST_DATA_DIR) / "Sample.chm";

QStringList titlesOf(const std::vector<ui::THelpTopic>& topics) {
    QStringList titles;
    for (const auto& topic : topics)
        titles << topic.title;
    return titles;
}

TEST(HelpProjectTest, ReadsTitleContentsContextsAndASortedIndex) {
    const auto project = ui::THelpProject::Load(kSampleHelpFile);
    ASSERT_TRUE(project);
    EXPECT_EQ(project->Title(), "Sample help");
    EXPECT_EQ(project->DefaultTopic(), "start.html");
    EXPECT_EQ(titlesOf(project->Contents()), (QStringList{"Start", "Reservoirs"}));
    EXPECT_EQ(titlesOf(project->Index()), (QStringList{"ahead", "Reservoir", "storage"}));
    EXPECT_EQ(project->PageOfContext(120), "reservoir.html");
    EXPECT_EQ(project->PageOfContext(7), "start.html");
    EXPECT_FALSE(project->PageOfContext(8));

    struct Case {
        const char* keyword;
        int row;
    };
    for (const Case& c : {Case{"res", 1}, Case{"RESERVOIR", 1}, Case{" st", 2}, Case{"", 0}, Case{"x", -1}})
        EXPECT_EQ(project->FindKeyword(c.keyword), c.row) << c.keyword;

    EXPECT_FALSE(ui::THelpProject::Load("/nowhere/Sample.chm"));
}

TEST(HelpProjectTest, PopupTopicsRunToTheNextTopic) {
    const auto topics = std::filesystem::path(MORVANE_TEST_DATA_DIR) / "help" / "CSHelp.txt";
    EXPECT_EQ(ui::PopupTopicText(topics, 10), "First line of ten.\nSecond line of ten.");
    EXPECT_EQ(ui::PopupTopicText(topics, 20), "Twenty.");
    EXPECT_FALSE(ui::PopupTopicText(topics, 15));
    EXPECT_FALSE(ui::PopupTopicText("/nowhere/CSHelp.txt", 10));
}

class HelpViewerTest : public ::testing::Test {
protected:
    HelpViewerTest() {
        ui::InstallHelpBackend(&viewer);
        router.SetHelpType(ui::THelpRouter::THelpType::htHTMLhelp);
        router.SetHelpfile(QString::fromStdString(kSampleHelpFile.string()));
    }
    ~HelpViewerTest() override { ui::InstallHelpBackend(nullptr); }

    ui::THelpWindow& window() const { return *viewer.Window(); }

    testing_support::RecordingUserPorts ports;
    ui::THelpViewer viewer;
    ui::THelpRouter router;
};

TEST_F(HelpViewerTest, ContextsContentsAndIndexOpenTheirPages) {
    EXPECT_TRUE(ui::HelpContext(120));
    ASSERT_TRUE(viewer.Window());
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().windowTitle(), "Sample help");
    EXPECT_EQ(window().CurrentPage(), "reservoir.html");
    EXPECT_TRUE(window().Browser().toPlainText().contains("Reservoir page"));

    // A context without a page opens the default page rather than nothing.
    EXPECT_TRUE(ui::HelpContext(999));
    EXPECT_EQ(window().CurrentPage(), "start.html");

    EXPECT_TRUE(ui::HelpKeyword("stor"));
    EXPECT_EQ(window().Tabs().currentIndex(), 1);
    EXPECT_EQ(window().KeywordEdit().text(), "stor");
    EXPECT_EQ(window().IndexList().currentRow(), 2);
    EXPECT_EQ(window().CurrentPage(), "reservoir.html");

    EXPECT_TRUE(ui::HelpCommand(ui::HELP_CONTENTS, 0));
    EXPECT_EQ(window().Tabs().currentIndex(), 0);
    EXPECT_EQ(window().ContentsList().count(), 2);
    EXPECT_EQ(window().CurrentPage(), "start.html");
    window().ContentsList().setCurrentRow(1);
    EXPECT_EQ(window().CurrentPage(), "reservoir.html");

    ui::HelpCommand(ui::HELP_QUIT, 0);
    EXPECT_FALSE(window().isVisible());
    EXPECT_TRUE(ports.messageBox.messages().empty());
}

TEST_F(HelpViewerTest, OpensInsideTheScreenAndClosesWithEscapeOrCtrlW) {
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        SCOPED_TRACE(keys.toString().toStdString());
        ASSERT_TRUE(ui::HelpContext(120));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
        EXPECT_TRUE(window().screen()->availableGeometry().contains(window().geometry()));
        // The window's shortcuts answer only while it is active.
        ASSERT_TRUE(testing_support::waitUntilActive(window()));
        QTest::keySequence(&window(), keys);
        EXPECT_FALSE(window().isVisible());
    }
}

TEST_F(HelpViewerTest, TextPopupsComeFromTheTopicFile) {
    EXPECT_TRUE(router.ShowPopup(10, 10, 20));
    EXPECT_FALSE(router.ShowPopup(10, 10, 15));
    EXPECT_FALSE(router.ShowPopup(10, 10, 0));
}

TEST_F(HelpViewerTest, AMissingHelpFolderIsReported) {
    router.SetHelpfile("/nowhere/Morvane.chm");
    EXPECT_FALSE(ui::HelpContext(1100));
    ASSERT_EQ(ports.messageBox.messages().size(), 1u);
    EXPECT_EQ(ports.messageBox.messages()[0].text,
              "Unable to open the help file '/nowhere/help/Morvane.ini'");
    EXPECT_EQ(ports.messageBox.messages()[0].kind, platform::MessageKind::Error);
}

} // namespace
