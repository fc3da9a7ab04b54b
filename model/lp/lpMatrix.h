#pragma once

#include "model/lp/lpLayout.h"

// The coefficients of the step's constraint matrix.
namespace model {

class TNetScenario;

// The constant coefficient (+1, -1 or 0) of a column in a continuity row.
double ContinuityCoefficient(const TLpRow& row, const TLpColumn& column);

// Once per run: LpMatrix from the continuity rows and the columns.
void BuildLpMatrix(TLpFormulation& lp);

// Once per run, after the extra blocks are sized: which entries of the leakage and return-flow rows
// the steps write.
void BuildStepRowPatterns(const TNetScenario& scenario, TLpFormulation& lp);

// Before every step, on the patterns of the run. A leakage row states leakage = b / (1 - b) x delivered flow,
// with the river's constant coefficient or the aqueduct's coefficient of the scenario's period step; a
// return-flow row states returned = r / (1 - r) x consumed. A coefficient or ratio of exactly 1 divides by
// zero.
void BuildLeakageRows(const TNetScenario& scenario, TLpFormulation& lp);
void BuildReturnFlowRows(const TNetScenario& scenario, TLpFormulation& lp);

} // namespace model
