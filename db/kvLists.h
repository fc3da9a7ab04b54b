#pragma once

#include "db/dbConnection.h"
#include "model/network/kvScenario.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace db {

// The projects of a model kind, newest first, as the project and scenario dialogs list them.
class TProjectsList {
public:
    void LoadModelProjects(TDBConnection& connection, model::TKvModel model, bool clearFirst);

    std::vector<std::unique_ptr<model::TKvProject>> Items;
};

// Scenario versions, the most recently stored first.
class TScenariosList {
public:
    // Versions of a model kind; without allScenarios only those that have their model row.
    void LoadModelScenarios(TDBConnection& connection, model::TKvModel model, bool clearFirst,
                            bool allScenarios);
    // Versions of one project (-1 for none).
    void LoadProjectScenarios(TDBConnection& connection, std::int32_t projectId, bool clearFirst,
                              bool allScenarios);
    // The first version whose name is exactly `name`.
    bool FindByName(std::string_view name, model::TKvScenario*& scenario) const;
    // As FindByName; a project id above 0 must also be the version's project.
    bool FindByNameInProject(TDBConnection& connection, std::string_view name, model::TKvScenario*& scenario,
                             std::int32_t projectId) const;

    std::vector<std::unique_ptr<model::TKvScenario>> Items;

private:
    void append(const TDBResult& rows, bool clearFirst);
};

} // namespace db
