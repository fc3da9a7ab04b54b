#pragma once

#include "db/dbConnection.h"

#include <string>
#include <vector>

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

// What of the scenario the tables cannot keep, one text per kind: its water-treatment plants, the
// bends of drawn lines, display settings (hidden names, label places, virtual elements), the series
// that belong to no element, the comments of the stored series and the animation's discharge unit.
// Empty when everything is stored.
std::vector<std::string> UnstoredParts(const model::TMorvaneScenario& scenario);

} // namespace db
