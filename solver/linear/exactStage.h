#pragma once

#include "solver/engineRun.h"
#include "solver/linear/exactOutcome.h"

// The exact stage of the linear engine: where the floating-point evidence cannot settle a status, the final
// basis is checked in rational arithmetic over the problem as stored (the doubles taken exactly), and where
// it is not exactly optimal, infeasible or unbounded the simplex goes on from it in rational arithmetic,
// with Bland's rule, until it is.
namespace lindral {

// Decides the status of the problem exactly from the final basis of the floating-point phases and their
// point. Where the phases called it optimal at a point within the tolerance (pointHolds), the exact duals of
// their basis are tried first: where they bound the exact optimum within the gap tolerance of the point's
// objective, that point is the answer as it stands. With pivots false, only a verdict of the phases' basis
// as it stands. Its reports, at every pivot and between pivots at least every tenth of a second, let the
// limits and the callback end it with their verdicts. Throws std::bad_alloc without memory.
ExactOutcome exactStage(EngineRun& run, bool pointHolds, bool pivots);

} // namespace lindral
