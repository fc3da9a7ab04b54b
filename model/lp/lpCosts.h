#pragma once

#include "model/lp/lpLayout.h"

// The objective costs of the step's program: real costs at the bottom, then layers of virtual costs,
// each outweighing everything below it.
namespace model {

class TNetScenario;

// Fills LpCosts for the current step. `availableStorageParametric` is the step's water above the dead
// volume in the reservoirs with a parametric rule (hm3). Raises the arithmetical-instabilities message
// when the costs spread over 14 decimal orders or more.
void BuildObjectiveCosts(const TNetScenario& scenario, TLpFormulation& lp, double availableStorageParametric);

} // namespace model
