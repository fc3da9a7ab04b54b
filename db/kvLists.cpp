#include "db/kvLists.h"

#include "db/dbErrors.h"
#include "db/kvRows.h"
#include "platform/catalogue.h"
#include "platform/numberText.h"

namespace db {

namespace {

using model::TKvModel;

std::int32_t modelColumn(TKvModel model) {
    return model == TKvModel::KvUnknown ? 0 : static_cast<std::int32_t>(model) + 1;
}

// The lists' own words for a lost connection.
std::string projectsNotListed() {
    return platform::tr("The projects were not listed: the connection to the database was lost. Log in again "
                        "with File > Database.");
}
std::string scenariosNotListed() {
    return platform::tr("The scenarios were not listed: the connection to the database was lost. Log in "
                        "again with File > Database.");
}

// This program's kind keeps its own part of a version in wrm_scenarios; other kinds have none here.
bool hasModelTable(TKvModel model) {
    return model == TKvModel::KvMorvane;
}

} // namespace

void TProjectsList::LoadModelProjects(TDBConnection& connection, TKvModel model, bool clearFirst) {
    const auto rows = TellingLoss(projectsNotListed(), [&] {
        return connection.Execute("SELECT * FROM \nprojects INNER JOIN models ON projects.model = models.id\n"
                                  "WHERE models.id= " +
                                  platform::formatInteger(modelColumn(model)) +
                                  "\nORDER BY projects.creation_date DESC");
    });
    if (clearFirst)
        Items.clear();
    for (int i = 0; i < rows.RecordCount(); ++i) {
        auto project = std::make_unique<model::TKvProject>();
        ReadRow(rows.Row(i), *project);
        Items.push_back(std::move(project));
    }
}

void TScenariosList::append(const TDBResult& rows, bool clearFirst) {
    if (clearFirst)
        Items.clear();
    for (int i = 0; i < rows.RecordCount(); ++i) {
        auto scenario = std::make_unique<model::TKvScenario>();
        ReadRow(rows.Row(i), *scenario);
        Items.push_back(std::move(scenario));
    }
}

void TScenariosList::LoadModelScenarios(TDBConnection& connection, TKvModel model, bool clearFirst,
                                        bool allScenarios) {
    const bool joined = !allScenarios && hasModelTable(model);
    // The versions' own columns come first, so that "id" reads the version's id.
    std::string sql = "SELECT scenarios.* FROM \n";
    if (joined)
        sql += "wrm_scenarios INNER JOIN (\n";
    sql += "scenarios INNER JOIN (projects\nINNER JOIN models ON projects.model = models.id)\n"
           "ON scenarios.project = projects.id\n";
    if (joined)
        sql += ") ON wrm_scenarios.id = scenarios.id\n";
    sql += "WHERE models.id= " + platform::formatInteger(modelColumn(model)) +
           "\nORDER BY scenarios.last_date DESC";
    append(TellingLoss(scenariosNotListed(), [&] { return connection.Execute(sql); }), clearFirst);
}

void TScenariosList::LoadProjectScenarios(TDBConnection& connection, std::int32_t projectId, bool clearFirst,
                                          bool allScenarios) {
    TellingLoss(scenariosNotListed(), [&] {
        const bool joined = !allScenarios && hasModelTable(ModelOfProject(connection, projectId));
        std::string sql = "SELECT scenarios.* FROM \n";
        if (joined)
            sql += "wrm_scenarios INNER JOIN (\n";
        sql += "scenarios INNER JOIN projects ON scenarios.project = projects.id\n";
        if (joined)
            sql += ") ON wrm_scenarios.id = scenarios.id\n";
        sql += "WHERE projects.id= " + platform::formatInteger(projectId) +
               "\nORDER BY scenarios.last_date DESC";
        append(connection.Execute(sql), clearFirst);
    });
}

bool TScenariosList::FindByName(std::string_view name, model::TKvScenario*& scenario) const {
    for (const auto& item : Items) {
        if (item->short_descr == name) {
            scenario = item.get();
            return true;
        }
    }
    return false;
}

bool TScenariosList::FindByNameInProject(TDBConnection& connection, std::string_view name,
                                         model::TKvScenario*& scenario, std::int32_t projectId) const {
    for (const auto& item : Items) {
        if (item->short_descr == name && (projectId <= 0 || ProjectIdOf(connection, *item) == projectId)) {
            scenario = item.get();
            return true;
        }
    }
    return false;
}

} // namespace db
