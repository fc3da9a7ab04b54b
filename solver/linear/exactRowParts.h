#pragma once

#include "solver/linear/exactOutcome.h"
#include "solver/linear/exactProblem.h"

#include <gmpxx.h>
#include <vector>

// Rounding spreads the exact duals of a basis over every row, each by a few units of the last place, and
// leaves reduced costs of that size and of either sign on columns without a bound on that side, which no
// proof can take. Pivoting them out one by one chases the rounding through hundreds of exact pivots. The
// rows that carry the duals' weight are mostly few, and the rows that stop the unbounded columns of their
// combination few more: where those rows alone admit no point, neither do all, and a proof on them needs
// pivots on a basis of their size only.
namespace lindral {

// The verdict of the rows that phase 1's duals (per row) weigh most, with more rows added while a point
// meets them but not the rest: Infeasible where some of the rows alone admit no point, Open where a point
// meets them all, or the limit that ended it.
ExactVerdict infeasibleOnRows(EngineRun& run, ExactReports& reports, const ExactProblem& lp,
                              const std::vector<mpq_class>& duals);

} // namespace lindral
