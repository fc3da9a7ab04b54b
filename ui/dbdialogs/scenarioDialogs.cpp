#include "ui/dbdialogs/scenarioDialogs.h"

#include "db/dbErrors.h"
#include "db/kvRows.h"
#include "platform/catalogue.h"
#include "tslib/errors.h"

namespace db {

TOpenScenarioDialog::TOpenScenarioDialog() : TScenarioDialog(platform::tr("Open Scenario")) {}

bool TOpenScenarioDialog::ExecuteForId(std::int32_t& scenarioId) {
    // Checked in every build: without a connection there is nothing to list.
    tslib::Assert(Session != nullptr);
    if (!Form.Execute(*Session, Model, ProjectId))
        return false;
    ProjectId = Form.Project() ? Form.Project()->id : -1;
    scenarioId = Form.Scenario()->id;
    return true;
}

bool TOpenScenarioDialog::Execute(model::TKvScenario& scenario) {
    std::int32_t id = -1;
    if (!ExecuteForId(id))
        return false;
    scenario.id = id;
    db::Load(*Session, scenario);
    return true;
}

TSaveScenarioDialog::TSaveScenarioDialog() : TScenarioDialog(platform::tr("Save Scenario")) {}

bool TSaveScenarioDialog::Execute(model::TKvScenario* scenario) {
    if (!Session)
        throw EDatabaseError(platform::tr("No connection to a database"));
    if (!scenario)
        throw EDatabaseError(platform::tr("No scenario"));
    Form.SavedScenario = scenario;
    return Form.Execute(*Session, Model, scenario->project ? scenario->project->id : -1);
}

} // namespace db
