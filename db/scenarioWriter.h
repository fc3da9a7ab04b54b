#pragma once

#include "db/dbConnection.h"

namespace model {
class TMorvaneScenario;
}

// Writing a whole scenario into the model tables of its version row.
namespace db {

// Every row of the scenario, in the order that lets each row refer to rows already written, inside the
// caller's transaction. While the scenario's NeedsNewIds is set every object gets a fresh id first.
// Refuses, before writing anything, a scenario whose components refer to a water-treatment plant,
// because plants are not stored.
void WriteScenarioToDb(TDBConnection& connection, model::TMorvaneScenario& scenario);

// The names of the scenario's water-treatment plants, which a save leaves out, joined by ", ".
std::string UnstoredPlantNames(const model::TMorvaneScenario& scenario);

} // namespace db
