#include "app/ruleCommands.h"

#include "app/menuCommands.h"
#include "app/mvMainForm.h"
#include "model/network/target.h"
#include "model/rules/rulesSet.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "platform/catalogue.h"
#include "ui/common/propertiesDialog.h"
#include "ui/editor/componentForms.h"
#include "ui/editor/rulesChartForm.h"
#include "ui/editor/rulesSetForm.h"

#include <QAction>
#include <QMenu>
#include <memory>

namespace app {

namespace {

void makeRules(const ui::TComponentForms& forms, model::TMorvaneScenario& scenario) {
    std::unique_ptr<model::TRulesSet> set(model::RulesSetFromScenario(scenario));
    if (forms.EditRulesSetCallback(*set))
        set.release();
}

void showReservoirRules(const ui::TComponentForms& forms, model::TMorvaneScenario& scenario) {
    const std::unique_ptr<model::TRulesSet> set(model::RulesSetFromScenario(scenario));
    forms.RulesReservoirChartForm().ShowRulesChart(scenario, set.get());
}

void showTargets(TMvMainForm& window, const ui::TComponentForms& forms, model::TMorvaneScenario& scenario) {
    ui::TPropertiesDialog& table = PropDlg(window);
    table.Caption = QString::fromStdString(platform::tr("Target Properties"));
    table.NewItemCallback = [&forms](model::TTarget*& item) { return forms.NewTargetCallback(item); };
    table.EditItemCallback = [&forms](model::TTarget& item) { return forms.EditTargetCallback(item); };
    table.ReorderAllowed = false;
    ExecuteNetworkTable(window, [&] { table.execute(model::TTarget::Properties(), scenario.Targets()); });
}

} // namespace

void InstallRuleCommands(TMvMainForm& window, const ui::TComponentForms& forms) {
    QMenu& properties = WindowMenu(window, "mnuScenario");
    QMenu& tools = WindowMenu(window, "mnuTools");
    AddScenarioCommand(
        window, properties, "Targets1", platform::N_("&Targets"),
        [&window, &forms](model::TMorvaneScenario& scenario) { showTargets(window, forms, scenario); });
    AddScenarioCommand(
        window, properties, "Rules1", platform::N_("&Rules"),
        [&forms](model::TMorvaneScenario& scenario) { forms.RulesSetForm().ShowRulesSets(scenario); });
    AddScenarioCommand(window, tools, "Makerules1", platform::N_("&Make rules"),
                       [&forms](model::TMorvaneScenario& scenario) { makeRules(forms, scenario); });
    AddScenarioCommand(window, tools, "Reservoirrules1", platform::N_("Show reservoir rules"),
                       [&forms](model::TMorvaneScenario& scenario) { showReservoirRules(forms, scenario); });
}

} // namespace app
