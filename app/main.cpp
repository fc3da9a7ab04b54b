// The program's entry: the application, its ports, the long-lived forms, the message loop.
#include "app/fileCommands.h"
#include "app/mvMainForm.h"
#include "app/programForms.h"
#include "app/qtUserPorts.h"
#include "db/dbModule.h"
#include "model/network/ports.h"
#include "platform/catalogue.h"
#include "platform/textFormat.h"
#include "ui/common/frmMessageDlg.h"
#include "ui/common/helpApplication.h"
#include "ui/common/helpBinding.h"
#include "ui/common/helpViewer.h"
#include "ui/common/screenFit.h"
#include "ui/editor/seriesRows.h"

#include <QApplication>
#include <clocale>
#include <iostream>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Qt took the C locale from the environment; no library call may write a decimal comma into a file.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Morvane");
    application.setQuitOnLastWindowClosed(false);
    platform::initCatalogue(platform::defaultLocaleFolder());
    // The program opens files through its File menu only; a file named on the command line is not
    // ignored silently.
    if (const QStringList arguments = QCoreApplication::arguments().mid(1); !arguments.isEmpty())
        std::cerr << platform::formatText(
                         platform::tr("Command-line arguments are not supported; not opened: %s"),
                         arguments.join(' ').toStdString())
                  << '\n';

    app::TQtMessageBox messageBox;
    app::TQtCursor cursor;
    app::TQtEventPump eventPump;
    platform::installUserPorts(&messageBox, &cursor, &eventPump);
    ui::TMessageWindow messageWindow;
    // The database module: the stored login goes into its connection; an option that cannot be read
    // keeps its default instead of stopping the start.
    db::TDBModule dbModule;
    std::vector<std::string> problems;
    const auto machineOptions = db::OpenOptionsFile(db::MachineOptionsFile(), problems);
    const auto userOptions = db::OpenOptionsFile(db::UserOptionsFile(), problems);
    for (const auto& name : dbModule.DataModuleCreate(*machineOptions, *userOptions))
        problems.push_back("The stored option " + name + " cannot be read; its default is used");
    for (const auto& problem : problems)
        std::cerr << problem << '\n';
    model::installModelPorts(&messageWindow, &dbModule, &dbModule);
    ui::THelpViewer helpViewer;
    ui::InstallHelpBackend(&helpViewer);
    ui::THelpKeyFilter helpKey;
    application.installEventFilter(&helpKey);
    // No window may open larger than the screen or beside it, whatever the scale factor.
    ui::TScreenFitter screenFit;
    application.installEventFilter(&screenFit);

    ui::SetFormDatabase(&dbModule);
    int result = 0;
    {
        const app::TProgramForms forms;
        app::TMvMainForm& window = forms.MvMainForm();
        app::FileCommandsOf(window).SetDatabaseModule(&dbModule, userOptions.get());
        QObject::connect(&window, &app::TMvMainForm::Closed, &application, &QApplication::quit);
        window.show();
        result = application.exec();
    }
    ui::InstallHelpBackend(nullptr);
    return result;
}
