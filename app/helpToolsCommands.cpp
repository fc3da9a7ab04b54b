#include "app/helpToolsCommands.h"

#include "app/componentTables.h"
#include "app/menuCommands.h"
#include "app/mvMainForm.h"
#include "app/results/resultForms.h"
#include "model/network/messageDialog.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "platform/catalogue.h"
#include "platform/userPorts.h"
#include "ui/common/kvAboutInfo.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QImageReader>
#include <QMenu>

// The about picture lives in the library's resources, which a static library must register itself.
static void initAboutResources() {
    Q_INIT_RESOURCE(about);
}

namespace app {

void InstallTablesResultsAndAbout(TMvMainForm& window, const ui::TComponentForms& forms) {
    InstallComponentTables(window, forms);
    InstallValidateCommand(window);
    InstallResultsMenu(window);
    InstallAboutCommand(window);
}

void InstallValidateCommand(TMvMainForm& window) {
    AddScenarioCommand(window, WindowMenu(window, "mnuTools"), "validate1",
                       platform::N_("&Validate scenario"), [](model::TMorvaneScenario& scenario) {
                           model::TMessageDialog messages;
                           messages.Clear();
                           scenario.Validate(messages);
                           if (messages.GetCount() > 0)
                               messages.Show();
                           else
                               platform::showMessage(platform::MessageKind::Information,
                                                     platform::tr("The validation check passed"));
                       });
}

void InstallAboutCommand(TMvMainForm& window) {
    auto* menu = window.findChild<QMenu*>(QStringLiteral("Help1"));
    if (!menu)
        return;
    initAboutResources();
    // The program's icon, which the about box shows beside its name (and the window manager beside the
    // windows' titles).
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/about/morvane-icon.png")));
    auto* about = new ui::TKvAboutInfo(&window);
    about->setObjectName(QStringLiteral("KvAboutInfo1"));
    about->ApplicationName = QStringLiteral("Morvane");
    about->AppDescription = QString::fromStdString(platform::tr("Water resources management"));
    about->BigImage = QImageReader(QStringLiteral(":/about/morvane.jpg")).read();
    about->ImageShow = true;
    about->IconShow = true;
    about->CreditsButtonShow = true;
    about->Partner1 = {
        true, QStringLiteral("Morvane developers"),
        QString::fromStdString(platform::tr("Planning and operation of water-resources systems")),
        QStringLiteral("https://morvane.example.org")};
    about->Partner2 = {true, QStringLiteral("Qt"), QStringLiteral("The Qt Company and contributors"),
                       QStringLiteral("https://www.qt.io")};
    about->Credits = {QStringLiteral("Morvane"),
                      QString(),
                      QStringLiteral("Network model and simulation"),
                      QStringLiteral("Time series and statistics"),
                      QStringLiteral("Solver library"),
                      QStringLiteral("Scenario files and database"),
                      QString(),
                      QStringLiteral("Built with Qt, lp_solve, pugixml, PostgreSQL and zlib")};
    AddMenuCommand(*menu, "About1", platform::N_("About..."), [about] { about->Execute(); });
}

ui::TKvAboutInfo* AboutInfo(const TMvMainForm& window) {
    return window.findChild<ui::TKvAboutInfo*>(QStringLiteral("KvAboutInfo1"));
}

} // namespace app
