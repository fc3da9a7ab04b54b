#include "db/kvRows.h"

#include "db/dbErrors.h"
#include "db/rowValues.h"
#include "db/sqlOperations.h"
#include "db/sqlValues.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "platform/textFormat.h"
#include "tslib/errors.h"

#include <vector>

namespace db {

namespace {

using model::TKvModel;
using model::TKvProject;
using model::TKvScenario;

std::string number(std::int32_t value) {
    return platform::formatInteger(value);
}

constexpr int kModelKinds = 10;

// The database keeps the model kind's ordinal + 1; 1..10 read back as ordinals 0..9.
bool ordinalFromColumn(std::int32_t column, std::uint8_t& ordinal) {
    if (column < 1 || column > kModelKinds)
        return false;
    ordinal = static_cast<std::uint8_t>(column - 1);
    return true;
}

void setProjectColumns(TRowValues& values, const TKvProject& project) {
    values.SetInteger("model", project.model + 1);
    values.SetString("descr", project.descr);
    values.SetString("descr_en", project.descr_en);
    values.SetString("short_descr", project.short_descr);
    values.SetString("short_descr_en", project.short_descr_en);
    values.SetString("creator", project.creator);
    values.SetDateTime("creation_date", project.creation_date);
    values.SetString("report", project.report);
    values.SetString("report_en", project.report_en);
}

// Runs the deletion of `name`, which ends with its commit: a lost connection says it was not done, or
// that it may have been when the commit got no answer; rows another connection held say it was not done
// and why.
template <typename Body>
decltype(auto) TellingDeletionLoss(const char* notDone, const char* maybeDone, const char* inUse,
                                   const std::string& name, Body&& body) {
    return TellingBusy(platform::formatText(platform::tr(inUse), name), [&]() -> decltype(auto) {
        return TellingLoss(platform::formatText(platform::tr(notDone), name),
                           platform::formatText(platform::tr(maybeDone), name), std::forward<Body>(body));
    });
}

TDBResult projectRow(TDBConnection& connection, std::int32_t id) {
    return connection.Execute("SELECT * FROM projects\nWHERE id= " + number(id));
}

} // namespace

std::int32_t Insert(TDBConnection& connection, const TKvProject& project) {
    const std::string lost = platform::formatText(
        platform::tr("The project '%s' was not created: the connection to the database was lost. Log in "
                     "again with File > Database."),
        project.short_descr);
    return TellingLoss(lost, [&] {
        TRollbackOnFailure guard(connection);
        const std::int32_t id = NextSequenceValue(connection, "projects_id");
        TRowValues values;
        values.SetInteger("id", id);
        setProjectColumns(values, project);
        values.Insert(connection, "projects");
        return id;
    });
}

bool Update(TDBConnection& connection, const TKvProject& project) {
    TRollbackOnFailure guard(connection);
    if (projectRow(connection, project.id).IsEmpty())
        return false;
    TRowValues values;
    setProjectColumns(values, project);
    values.Update(connection, "projects", "WHERE id= " + number(project.id));
    return true;
}

std::vector<std::int32_t> Delete(TDBConnection& connection, const TKvProject& project) {
    return TellingDeletionLoss(
        platform::N_(
            "The project '%s' was not deleted: the connection to the database was lost. Log in again "
            "with File > Database."),
        platform::N_("The connection to the database was lost while the deletion of the project '%s' was "
                     "being committed, before the database answered: it may have been deleted. Log in again "
                     "with File > Database and open the project list (File > Import) to see."),
        platform::N_("The project '%s' was not deleted: it is in use by another connection to the database "
                     "(a save into it). Try again in a moment."),
        project.short_descr, [&] {
            const TRollbackOnFailure guard(connection);
            if (connection.AutoCommit)
                connection.StartTransaction();
            const TDBResult versions =
                connection.Execute("SELECT id FROM scenarios\nWHERE project= " + number(project.id));
            std::vector<std::int32_t> ids;
            for (int i = 0; i < versions.RecordCount(); ++i)
                ids.push_back(versions.Row(i).FirstAsInteger());
            ExecSql(connection, "DELETE FROM projects\nWHERE id= " + number(project.id));
            connection.Commit();
            return ids;
        });
}

void Load(TDBConnection& connection, TKvProject& project) {
    const auto result = projectRow(connection, project.id);
    if (result.IsEmpty())
        throw ENoRecordError(platform::formatText(platform::tr("No project with ID '%d' found"), project.id));
    ReadRow(result.Row(0), project);
}

void ReadRow(const TDBRow& row, TKvProject& project) {
    project.id = row.AsInteger("id");
    ordinalFromColumn(row.AsInteger("model"), project.model);
    project.descr = row.AsString("descr");
    project.descr_en = row.AsString("descr_en");
    project.short_descr = row.AsString("short_descr");
    project.short_descr_en = row.AsString("short_descr_en");
    project.creator = row.AsString("creator");
    project.creation_date = row.AsDateTime("creation_date");
    project.report = row.AsString("report");
    project.report_en = row.AsString("report_en");
}

TKvModel ModelOfProject(TDBConnection& connection, std::int32_t projectId) {
    const auto result = connection.Execute("SELECT * FROM projects\nWHERE projects.id= " + number(projectId));
    if (result.IsEmpty())
        return TKvModel::KvUnknown;
    std::uint8_t ordinal = 0;
    tslib::Assert(ordinalFromColumn(result.Row(0).AsInteger("model"), ordinal),
                  "Invalid model kind of project " + number(projectId) + " (scenarios)");
    return static_cast<TKvModel>(ordinal);
}

bool ScenarioRowExists(TDBConnection& connection, const TKvScenario& scenario) {
    return !connection.Execute("SELECT id FROM scenarios\nWHERE scenarios.id= " + number(scenario.id))
                .IsEmpty();
}

std::int32_t Store(TDBConnection& connection, TKvScenario& scenario, bool replace) {
    TRollbackOnFailure guard(connection);
    LockProject(connection, scenario);
    // The object takes its new id and parent only once the row is in: a failed store leaves it
    // describing the version it described before.
    std::optional<std::int32_t> parent;
    if (ScenarioRowExists(connection, scenario))
        parent = scenario.id;
    const std::int32_t id = NextSequenceValue(connection, "scenarios_id");
    TRowValues values;
    values.SetInteger("id", id);
    values.SetInteger("parent", parent);
    values.SetInteger("project",
                      scenario.project ? std::optional<std::int32_t>(scenario.project->id) : std::nullopt);
    values.SetString("descr", scenario.descr);
    values.SetString("descr_en", scenario.descr_en);
    values.SetString("short_descr", scenario.short_descr);
    values.SetString("short_descr_en", scenario.short_descr_en);
    // To the second, as the column keeps it.
    const tslib::TDateTime now = ParseSqlDateTime(SqlDateTime(tslib::Now()));
    values.SetString("last_user", connection.User);
    values.SetDateTime("last_date", now);
    values.SetString("model_version", scenario.model_version);
    values.SetString("report", scenario.report);
    values.SetString("report_en", scenario.report_en);
    values.Insert(connection, "scenarios");
    const std::int32_t previous = parent.value_or(scenario.parent);
    if (replace && previous > 0)
        DeleteScenarioData(connection, previous, false, TKvModel::KvMorvane);
    scenario.parent = previous;
    scenario.id = id;
    // The scenario now describes the version it was stored as.
    scenario.last_user = connection.User;
    scenario.last_date = now;
    return id;
}

std::int32_t StoreWithProject(TDBConnection& connection, TKvScenario& scenario, bool storeProject,
                              bool replace) {
    TRollbackOnFailure guard(connection);
    // The version row refers to the project, so the project's new id is taken over.
    if (storeProject && scenario.project)
        scenario.project->id = Insert(connection, *scenario.project);
    return Store(connection, scenario, replace);
}

bool Load(TDBConnection& connection, TKvScenario& scenario) {
    const auto result = connection.Execute("SELECT * FROM scenarios\nWHERE id= " + number(scenario.id));
    if (result.IsEmpty())
        throw ENoRecordError(
            platform::formatText(platform::tr("No scenario with ID '%d' found"), scenario.id));
    const auto row = result.Row(0);
    auto project = std::make_unique<TKvProject>();
    project->id = row.AsInteger("project");
    // Loaded, not merely read: a version goes with its project (the foreign key cascades), so one whose
    // project is missing was deleted a moment ago by another user. Opened under a default project it
    // would only fail at its next save, far from the cause.
    Load(connection, *project);
    ReadRow(row, scenario);
    scenario.project = std::move(project);
    return ModelTableHasRows(connection, scenario);
}

void ReadRow(const TDBRow& row, TKvScenario& scenario) {
    scenario.id = row.AsInteger("id");
    scenario.parent = row.IsNull("parent") ? -1 : row.AsInteger("parent");
    scenario.descr = row.AsString("descr");
    scenario.descr_en = row.AsString("descr_en");
    scenario.short_descr = row.AsString("short_descr");
    scenario.short_descr_en = row.AsString("short_descr_en");
    scenario.last_user = row.AsString("last_user");
    scenario.last_date = row.AsDateTime("last_date");
    scenario.model_version = row.AsString("model_version");
    scenario.report = row.AsString("report");
    scenario.report_en = row.AsString("report_en");
}

bool ModelTableHasRows(TDBConnection& connection, const TKvScenario& scenario) {
    // Asked about this version, not whether any version has a model row.
    const std::string version = "scenarios.id= " + number(scenario.id);
    const bool morvane =
        scenario.project && scenario.project->model == static_cast<std::uint8_t>(TKvModel::KvMorvane);
    const std::string sql = morvane ? "SELECT scenarios.id FROM scenarios\n, wrm_scenarios WHERE "
                                      "scenarios.id=wrm_scenarios.id AND " +
                                          version
                                    : "SELECT scenarios.id FROM scenarios\nWHERE " + version;
    return !connection.Execute(sql).IsEmpty();
}

std::int32_t ProjectIdOf(TDBConnection& connection, const TKvScenario& scenario) {
    const auto result = connection.Execute("SELECT * FROM scenarios\nWHERE id= " + number(scenario.id));
    if (result.IsEmpty())
        throw ENoRecordError(
            platform::formatText(platform::tr("No scenario with ID '%d' found"), scenario.id));
    return result.Row(0).AsInteger("project");
}

void LockProject(TDBConnection& connection, const TKvScenario& scenario) {
    if (!scenario.project)
        return;
    // A key-share lock, as the version row's foreign key takes at the commit: saves of one project do
    // not wait for each other, a deletion waits for them all.
    if (connection
            .Execute("SELECT id FROM projects\nWHERE id= " + number(scenario.project->id) + "\nFOR KEY SHARE")
            .IsEmpty())
        throw EDatabaseError(platform::formatText(
            platform::tr("The project '%s' of this scenario is no longer in the database; another user may "
                         "have deleted it. The scenario was not saved; File > Export can store it in another "
                         "project."),
            scenario.project->short_descr));
}

bool LockScenarioData(TDBConnection& connection, std::int32_t scenarioId) {
    return !connection
                .Execute("SELECT id FROM wrm_scenarios\nWHERE id= " + number(scenarioId) + "\nFOR UPDATE")
                .IsEmpty();
}

void DeleteScenarioData(TDBConnection& connection, std::int32_t scenarioId, bool ownTransaction,
                        TKvModel model) {
    try {
        if (ownTransaction && connection.AutoCommit)
            connection.StartTransaction();
        if (model == TKvModel::KvMorvane)
            ExecSql(connection, "DELETE FROM wrm_scenarios\nWHERE id= " + number(scenarioId));
        // Whatever is linked when the statement runs, not a list read before: a save that committed in
        // between keeps its rows. The server function deletes in the order the foreign keys allow.
        connection.Execute("SELECT delete_version_gentities(" + number(scenarioId) + ")");
        if (ownTransaction)
            connection.Commit();
    } catch (...) {
        connection.Rollback();
        throw;
    }
}

void DeleteScenario(TDBConnection& connection, const TKvScenario& scenario, bool ownTransaction) {
    TellingDeletionLoss(
        platform::N_(
            "The scenario '%s' was not deleted: the connection to the database was lost. Log in again "
            "with File > Database."),
        platform::N_("The connection to the database was lost while the deletion of the scenario '%s' was "
                     "being committed, before the database answered: it may have been deleted. Log in again "
                     "with File > Database and open the scenario list (File > Import) to see."),
        platform::N_("The scenario '%s' was not deleted: it is in use by another connection to the database "
                     "(a save of it). Try again in a moment."),
        scenario.short_descr, [&] {
            const TRollbackOnFailure guard(connection);
            if (ownTransaction && connection.AutoCommit)
                connection.StartTransaction();
            // One transaction for every model kind: a failure leaves the whole version as it was.
            for (int ordinal = 0; ordinal < kModelKinds; ++ordinal)
                DeleteScenarioData(connection, scenario.id, false, static_cast<TKvModel>(ordinal));
            if (ownTransaction)
                connection.Commit();
        });
}

} // namespace db
