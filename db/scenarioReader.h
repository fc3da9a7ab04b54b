#pragma once

#include "db/dbConnection.h"

namespace tslib {
class TFlags;
}
namespace model {
class TMessageDialog;
class TMorvaneScenario;
} // namespace model

// Reading a stored version back into a scenario.
namespace db {

// Fills the new, empty scenario from the model tables of the version its id names, with the version's
// ids, its references, structure pairs, spill nodes and series (with the given flag definitions).
// Lists come back in the order they were saved in, targets too (the simulation shares water among
// targets of equal priority in list order); targets of versions saved without their places come in
// ascending priority, then id. Stored records whose values are not finite numbers are left out, with a
// warning for each series that held them in `warnings`.
void ReadScenarioFromDb(TDBConnection& connection, model::TMorvaneScenario& scenario,
                        const tslib::TFlags& flags, model::TMessageDialog& warnings);

} // namespace db
