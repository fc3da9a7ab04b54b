// The program's entry: the application, its ports, the long-lived forms, the message loop.
#include "app/mvMainForm.h"
#include "app/programForms.h"
#include "app/qtUserPorts.h"
#include "model/network/ports.h"
#include "platform/catalogue.h"
#include "ui/common/frmMessageDlg.h"
#include "ui/common/helpApplication.h"
#include "ui/common/helpBinding.h"
#include "ui/common/helpViewer.h"

#include <QApplication>
#include <clocale>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Qt took the C locale from the environment; no library call may write a decimal comma into a file.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName("Morvane");
    application.setQuitOnLastWindowClosed(false);
    platform::initCatalogue(platform::defaultLocaleFolder());

    app::TQtMessageBox messageBox;
    app::TQtCursor cursor;
    app::TQtEventPump eventPump;
    platform::installUserPorts(&messageBox, &cursor, &eventPump);
    ui::TMessageWindow messageWindow;
    model::installModelPorts(&messageWindow, nullptr, nullptr);
    ui::THelpViewer helpViewer;
    ui::InstallHelpBackend(&helpViewer);
    ui::THelpKeyFilter helpKey;
    application.installEventFilter(&helpKey);

    app::CreateProgramForms();
    QObject::connect(app::MvMainForm, &QDialog::finished, &application, &QApplication::quit);
    app::MvMainForm->show();
    const int result = application.exec();

    app::FreeProgramForms();
    ui::InstallHelpBackend(nullptr);
    return result;
}
