#pragma once

#include <QAction>
#include <QMenu>
#include <functional>

namespace model {
class TMorvaneScenario;
}

namespace ui {
class TPropertiesDialog;
}

namespace app {

class TMvMainForm;

// A command of one of the main window's menus, added by the unit that owns it: its caption translated,
// its design name, and its handler run as every slot is (an exception shows its message).
QAction* AddMenuCommand(QMenu& menu, const char* name, const char* caption, std::function<void()> handler);

// A command on the current scenario of the window; without one it does nothing.
QAction* AddScenarioCommand(TMvMainForm& window, QMenu& menu, const char* name, const char* caption,
                            std::function<void(model::TMorvaneScenario&)> command);

// The menu of the window by its design name; a missing one is a programming error.
QMenu& WindowMenu(TMvMainForm& window, const char* name);

// The window's one properties table, shared by every Properties command and the run histories: each
// sets its caption and hooks before it shows, and `ReorderAllowed` stays as the last table left it.
ui::TPropertiesDialog& PropDlg(TMvMainForm& window);

// Runs a table that may add, change or delete network components: the layout goes into the model
// before, while every drawn element's object still exists, and the drawing is rebuilt from the model
// afterwards, also when the table fails.
void ExecuteNetworkTable(TMvMainForm& window, const std::function<void()>& execute);

// Puts the items that several units added to the Properties and Tools menus into the menus' order.
void ArrangeMenus(TMvMainForm& window);

} // namespace app
