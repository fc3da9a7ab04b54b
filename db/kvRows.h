#pragma once

#include "db/dbConnection.h"
#include "model/network/kvScenario.h"

#include <cstdint>
#include <vector>

// The project and scenario-version rows of the model, stored in and loaded from `projects` and
// `scenarios`. Ids, never user text, are appended to the statements; every value goes as a parameter.
namespace db {

// A new `projects` row with an id from "projects_id"; returns that id (the object keeps its own).
std::int32_t Insert(TDBConnection& connection, const model::TKvProject& project);
// Rewrites the project's row; false when it has none.
bool Update(TDBConnection& connection, const model::TKvProject& project);
// Deletes the row (its versions go with it) and commits; on failure rolls back and raises. Returns the
// ids of the versions that went with it.
std::vector<std::int32_t> Delete(TDBConnection& connection, const model::TKvProject& project);
// Reads the row of the project's id; ENoRecordError "No project with ID '%d' found" without one.
void Load(TDBConnection& connection, model::TKvProject& project);
void ReadRow(const TDBRow& row, model::TKvProject& project);
// The model kind of a project; KvUnknown when it has no row.
model::TKvModel ModelOfProject(TDBConnection& connection, std::int32_t projectId);

// A new version row: its parent is the scenario's current id when that has a row, its id comes from
// "scenarios_id" and becomes the scenario's. With replace, the parent version then loses its model data.
std::int32_t Store(TDBConnection& connection, model::TKvScenario& scenario, bool replace);
// As Store, after inserting the scenario's project when asked; the project takes the new id.
std::int32_t StoreWithProject(TDBConnection& connection, model::TKvScenario& scenario, bool storeProject,
                              bool replace);
// Reads the version row of the scenario's id and its project; ENoRecordError "No scenario with ID '%d'
// found" without a row. True when the version has its model row.
bool Load(TDBConnection& connection, model::TKvScenario& scenario);
void ReadRow(const TDBRow& row, model::TKvScenario& scenario);
bool ModelTableHasRows(TDBConnection& connection, const model::TKvScenario& scenario);
bool ScenarioRowExists(TDBConnection& connection, const model::TKvScenario& scenario);
std::int32_t ProjectIdOf(TDBConnection& connection, const model::TKvScenario& scenario);

// Locks the row of the scenario's project until the transaction ends, so that nobody deletes the
// project under a save; raises EDatabaseError, in a sentence for the user, when the project is gone.
// A save takes this lock before any other: a deletion of the project takes the project row first
// too, so the one that comes second waits for the other instead of meeting it in a deadlock.
void LockProject(TDBConnection& connection, const model::TKvScenario& scenario);

// Locks the version's model row until the transaction ends, so that no other save replaces the content
// this one is about to replace; false when the version has no model row (never stored, or replaced by
// another save meanwhile: a save waiting for that one sees its outcome).
bool LockScenarioData(TDBConnection& connection, std::int32_t scenarioId);

// Deletes a version's model row and its components; the `scenarios` row stays. With its own
// transaction it commits; on any failure the connection's transaction is rolled back.
void DeleteScenarioData(TDBConnection& connection, std::int32_t scenarioId, bool ownTransaction,
                        model::TKvModel model);
void DeleteScenario(TDBConnection& connection, const model::TKvScenario& scenario, bool ownTransaction);

} // namespace db
