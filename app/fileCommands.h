#pragma once

#include "ui/dbdialogs/loginDialog.h"
#include "ui/dbdialogs/scenarioDialogs.h"

#include <QObject>
#include <QPrinter>
#include <map>
#include <string>

namespace db {
class TDBModule;
}

namespace model {
class TMorvaneScenario;
class TMorvaneSession;
class TNetScenario;
} // namespace model

namespace platform {
class SettingsStore;
}

namespace app {

class TMvMainForm;

// The File menu and the standard toolbar's file buttons of the main window, and the closing of
// scenarios: every close of the window (its close button, Close, Exit) first asks about the current
// scenario and closes only it while others stay open.
class TFileCommands : public QObject {
    Q_OBJECT

public:
    // Adds the File menu's items to the window and takes its close requests.
    explicit TFileCommands(TMvMainForm& window);

    // The program's database module and the user's options store that a login is remembered in.
    void SetDatabaseModule(db::TDBModule* module, platform::SettingsStore* userOptions);

    void New1Click();
    void OpenScenario();
    void SaveScenarioAs();
    void Print1Click();
    void PrintSetup1Click();
    void DatabaseLogin();
    void Import1Click();
    void ExportAs1Click();
    void Exit1Click();
    // Asks about the modified current scenario and closes it; true when the window may close, which is
    // only when it was the last one.
    bool IFormCloseQuery();

    // The printer that Print prints on and Page Setup sets up.
    QPrinter& Printer() { return printer_; }
    db::TLoginDialog& LoginMvDlg() { return login_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddItems();
    model::TMorvaneSession& Session() const;
    model::TMorvaneScenario* CurrentScenario() const;
    bool Connected() const;
    // Saves to the database as the close asks; false when it did not happen.
    bool SaveToDatabase(model::TMorvaneScenario& scenario);
    // Remembers which database a scenario was read from or written to, for the next login.
    void RememberOrigin(const model::TNetScenario& scenario);
    std::string ConnectedDatabase() const;

    TMvMainForm& window_;
    db::TDBModule* dbModule_ = nullptr;
    platform::SettingsStore* userOptions_ = nullptr;
    db::TLoginDialog login_;
    db::TOpenScenarioDialog openDialog_;
    db::TSaveScenarioDialog saveDialog_;
    QPrinter printer_;
    std::map<const model::TNetScenario*, std::string> origins_;
};

// The file commands of the main window, which CreateProgramForms gave it.
TFileCommands& FileCommandsOf(TMvMainForm& window);

} // namespace app
