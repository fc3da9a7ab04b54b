#include "app/ruleCommands.h"

#include "app/mvMainForm.h"
#include "model/network/target.h"
#include "model/rules/rulesSet.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "platform/catalogue.h"
#include "ui/common/propertiesDialog.h"
#include "ui/common/slotGuard.h"
#include "ui/editor/rulesChartForm.h"
#include "ui/editor/rulesForm.h"
#include "ui/editor/rulesSetForm.h"
#include "ui/editor/targetForm.h"

#include <QAction>
#include <QMenu>
#include <memory>

namespace app {

namespace {

QString translated(const char* text) {
    return QString::fromStdString(platform::tr(text));
}

void addCommand(TMvMainForm& window, const char* menu, const char* name, const char* caption,
                std::function<void(model::TMorvaneScenario&)> command) {
    auto* action = window.findChild<QMenu*>(menu)->addAction(translated(caption));
    action->setObjectName(name);
    QObject::connect(action, &QAction::triggered, &window, [&window, command] {
        ui::guardSlot([&window, &command] {
            if (model::TMorvaneScenario* scenario = window.Session().GetCurrentScenario())
                command(*scenario);
        });
    });
}

void makeRules(model::TMorvaneScenario& scenario) {
    std::unique_ptr<model::TRulesSet> set(model::RulesSetFromScenario(scenario));
    if (ui::EditRulesSetCallback(*set))
        set.release();
}

void showReservoirRules(model::TMorvaneScenario& scenario) {
    const std::unique_ptr<model::TRulesSet> set(model::RulesSetFromScenario(scenario));
    ui::RulesReservoirChartForm->ShowRulesChart(scenario, set.get());
}

// The table may add, change or delete targets: the layout is stored before, while every drawn
// element's object still exists, and the drawing rebuilt after.
void showTargets(TMvMainForm& window, ui::TPropertiesDialog& table, model::TMorvaneScenario& scenario) {
    table.Caption = translated("Target Properties");
    table.NewItemCallback = ui::NewTargetCallback;
    table.EditItemCallback = ui::EditTargetCallback;
    table.ReorderAllowed = false;
    window.StoreNetworkLayout();
    table.execute(model::TTarget::Properties(), scenario.Targets());
    window.RefreshNetwork();
}

} // namespace

void InstallRuleCommands(TMvMainForm& window) {
    auto* table = new ui::TPropertiesDialog(&window);
    table->setObjectName("TargetsTable");
    addCommand(window, "mnuScenario", "Targets1", platform::N_("&Targets"),
               [&window, table](model::TMorvaneScenario& scenario) { showTargets(window, *table, scenario); });
    addCommand(window, "mnuScenario", "Rules1", platform::N_("&Rules"),
               [](model::TMorvaneScenario& scenario) { ui::RulesSetForm->ShowRulesSets(scenario); });
    addCommand(window, "mnuTools", "Makerules1", platform::N_("&Make rules"), makeRules);
    addCommand(window, "mnuTools", "Reservoirrules1", platform::N_("Show reservoir rules"), showReservoirRules);
}

} // namespace app
