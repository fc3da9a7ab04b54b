#pragma once

#include "model/lp/lpLayout.h"
#include "model/network/stepCalendar.h"

// Right-hand sides and upper bounds of the step's program, from the current-step fields of the
// network; the month factor that turns the model's volumes (hm3) into flows (m3/s).
namespace model {

class TAqueduct;
class TNetScenario;

// The aqueduct's leakage coefficient at the 1-based period step; a range error outside its table.
double AqueductStepLeakage(const TAqueduct& aqueduct, int periodStep);

// The right-hand side of a continuity row other than the system-balance row (what enters the network
// there, negated); 0 for the system-balance row, which the caller closes with the total inflow.
double LpRightHandSide(const TLpRow& row, double monthFactor);

// The upper bound of a column at the 1-based period step, with the step's month factor and total
// inflow. A negative bound fails an internal check.
double LpUpperBound(const TLpColumn& column, int periodStep, double monthFactor, double totalInflow);

} // namespace model
