#include "app/ruleCommands.h"

#include "app/menuCommands.h"
#include "app/mvMainForm.h"
#include "model/network/target.h"
#include "model/rules/rulesSet.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "platform/catalogue.h"
#include "ui/common/propertiesDialog.h"
#include "ui/editor/rulesChartForm.h"
#include "ui/editor/rulesForm.h"
#include "ui/editor/rulesSetForm.h"
#include "ui/editor/targetForm.h"

#include <QAction>
#include <QMenu>
#include <memory>

namespace app {

namespace {

void makeRules(model::TMorvaneScenario& scenario) {
    std::unique_ptr<model::TRulesSet> set(model::RulesSetFromScenario(scenario));
    if (ui::EditRulesSetCallback(*set))
        set.release();
}

void showReservoirRules(model::TMorvaneScenario& scenario) {
    const std::unique_ptr<model::TRulesSet> set(model::RulesSetFromScenario(scenario));
    ui::RulesReservoirChartForm->ShowRulesChart(scenario, set.get());
}

void showTargets(TMvMainForm& window, model::TMorvaneScenario& scenario) {
    ui::TPropertiesDialog& table = PropDlg(window);
    table.Caption = QString::fromStdString(platform::tr("Target Properties"));
    table.NewItemCallback = ui::NewTargetCallback;
    table.EditItemCallback = ui::EditTargetCallback;
    table.ReorderAllowed = false;
    ExecuteNetworkTable(window, [&] { table.execute(model::TTarget::Properties(), scenario.Targets()); });
}

} // namespace

void InstallRuleCommands(TMvMainForm& window) {
    QMenu& properties = WindowMenu(window, "mnuScenario");
    QMenu& tools = WindowMenu(window, "mnuTools");
    AddScenarioCommand(window, properties, "Targets1", platform::N_("&Targets"),
                       [&window](model::TMorvaneScenario& scenario) { showTargets(window, scenario); });
    AddScenarioCommand(window, properties, "Rules1", platform::N_("&Rules"),
                       [](model::TMorvaneScenario& scenario) { ui::RulesSetForm->ShowRulesSets(scenario); });
    AddScenarioCommand(window, tools, "Makerules1", platform::N_("&Make rules"), makeRules);
    AddScenarioCommand(window, tools, "Reservoirrules1", platform::N_("Show reservoir rules"),
                       showReservoirRules);
}

} // namespace app
