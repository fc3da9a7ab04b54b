#include "app/tests/mainFormFixture.h"
#include "platform/programPaths.h"
#include "ui/common/helpApplication.h"
#include "ui/common/helpProject.h"
#include "ui/common/helpRouter.h"
#include "ui/common/helpViewer.h"
#include "ui/common/helpWindow.h"
#include "ui/common/kvForm.h"
#include "ui/editor/graphicNetwork.h"

#include <QAction>
#include <QApplication>
#include <filesystem>

namespace app_test {
namespace {

// The help as the program finds it: in the folder "help" beside it.
const std::filesystem::path kHelpFile = platform::programFolder() / "Morvane.chm";

TEST(HelpFolderTest, EveryPageTheProjectNamesIsThere) {
    for (const std::filesystem::path& helpFile :
         {kHelpFile, std::filesystem::path(MORVANE_HELP_SOURCE_DIR).parent_path() / "Morvane.chm"}) {
        SCOPED_TRACE(helpFile.string());
        const auto project = ui::THelpProject::Load(helpFile);
        ASSERT_TRUE(project);
        std::vector<QString> pages{project->DefaultTopic()};
        for (const auto& topic : project->Contents())
            pages.push_back(topic.page);
        for (const auto& topic : project->Index())
            pages.push_back(topic.page);
        for (const auto& [context, page] : project->Contexts())
            pages.push_back(page);
        for (const QString& page : pages)
            EXPECT_TRUE(std::filesystem::is_regular_file(project->Folder() / page.toStdString()))
                << page.toStdString();
    }
}

TEST_F(MainFormTest, EveryHelpContextOfAFormHasAPageAndAPopup) {
    const auto project = ui::THelpProject::Load(kHelpFile);
    ASSERT_TRUE(project);
    int forms = 0;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // Forms keep their context as the form base holds it; the main window as its property.
        const auto* form = qobject_cast<const ui::TKvForm*>(widget);
        const int context = form ? form->HelpContext() : widget->property("HelpContext").toInt();
        if (context == 0)
            continue;
        ++forms;
        EXPECT_TRUE(project->PageOfContext(context)) << widget->objectName().toStdString();
        EXPECT_TRUE(ui::PopupTopicText(project->Folder() / "CSHelp.txt", context))
            << widget->objectName().toStdString();
    }
    EXPECT_GE(forms, 2);
}

TEST_F(MainFormTest, HelpMenuAndF1OpenTheMainWindowPage) {
    ui::THelpViewer viewer;
    ui::InstallHelpBackend(&viewer);
    control<QAction>("Morvanehelp1").trigger();
    ASSERT_TRUE(viewer.Window());
    EXPECT_EQ(viewer.Window()->CurrentPage(), "mainWindow.html");
    EXPECT_EQ(viewer.Window()->windowTitle(), "Morvane help");

    viewer.Window()->ShowPage("contents.html");
    EXPECT_TRUE(ui::RequestHelpFor(&window().DesignCanvas()));
    EXPECT_EQ(viewer.Window()->CurrentPage(), "mainWindow.html");
    EXPECT_TRUE(ports.messageBox.messages().empty());
    ui::InstallHelpBackend(nullptr);
}

} // namespace
} // namespace app_test
