#include "app/menuCommands.h"

#include "app/mvMainForm.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "platform/catalogue.h"
#include "ui/common/propertiesDialog.h"
#include "ui/common/slotGuard.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace app {

namespace {

// The items of the menus that several units fill, in the order the user finds them.
const std::vector<std::pair<const char*, std::vector<const char*>>>& menuOrder() {
    static const std::vector<std::pair<const char*, std::vector<const char*>>> order{
        {"mnuScenario",
         {"Junctions1", "Reservoirs1", "Aqueducts1", "Pumps1", "Turbines1", "Boreholes1", "Inflows1",
          "Riversegments1", "Rivernodes1", "WaterTreatmentPlants1", "Targets1", "Timeseries1",
          "Controlvariables1", "Objectivefunctions1", "Rules1"}},
        {"mnuTools", {"Maketimeseries1", "validate1", "Makerules1", "Reservoirrules1"}},
    };
    return order;
}

} // namespace

QAction* AddMenuCommand(QMenu& menu, const char* name, const char* caption, std::function<void()> handler) {
    QAction* action = menu.addAction(QString::fromStdString(platform::tr(caption)));
    action->setObjectName(QString::fromLatin1(name));
    // The action itself is the receiver: a menu drops every connection it receives from an action that
    // leaves it, as each does when the menus are arranged.
    QObject::connect(action, &QAction::triggered, action,
                     [handler = std::move(handler)] { ui::guardSlot(handler); });
    return action;
}

QAction* AddScenarioCommand(TMvMainForm& window, QMenu& menu, const char* name, const char* caption,
                            std::function<void(model::TMorvaneScenario&)> command) {
    return AddMenuCommand(menu, name, caption, [&window, command = std::move(command)] {
        if (model::TMorvaneScenario* scenario = window.Session().GetCurrentScenario())
            command(*scenario);
    });
}

QMenu& WindowMenu(TMvMainForm& window, const char* name) {
    auto* menu = window.findChild<QMenu*>(QString::fromLatin1(name));
    if (!menu)
        throw std::logic_error(std::string("the main window has no menu ") + name);
    return *menu;
}

ui::TPropertiesDialog& PropDlg(TMvMainForm& window) {
    if (auto* dialog = window.findChild<ui::TPropertiesDialog*>(QStringLiteral("PropDlg")))
        return *dialog;
    auto* dialog = new ui::TPropertiesDialog(&window);
    dialog->setObjectName(QStringLiteral("PropDlg"));
    dialog->ReorderAllowed = true;
    return *dialog;
}

void ExecuteNetworkTable(TMvMainForm& window, const std::function<void()>& execute) {
    window.StoreNetworkLayout();
    struct Refresh {
        TMvMainForm& window;
        ~Refresh() { window.RefreshNetwork(); }
    } refresh{window};
    execute();
}

void ArrangeMenus(TMvMainForm& window) {
    for (const auto& [menuName, items] : menuOrder()) {
        QMenu& menu = WindowMenu(window, menuName);
        for (const char* item : items)
            if (auto* action = menu.findChild<QAction*>(QString::fromLatin1(item))) {
                menu.removeAction(action);
                menu.addAction(action);
            }
    }
}

} // namespace app
