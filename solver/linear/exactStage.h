#pragma once

#include "solver/engineRun.h"

#include <vector>

// The exact stage of the linear engine: where the floating-point evidence cannot settle a status, the final
// basis is checked in rational arithmetic over the problem as stored (the doubles taken exactly), and where
// it is not exactly optimal, infeasible or unbounded the simplex goes on from it in rational arithmetic,
// with Bland's rule, until it is.
namespace lindral {

// Open: the basis it was given settles nothing and it was not to pivot.
enum class ExactVerdict { Optimal, Infeasible, Unbounded, IterationLimit, TimeLimit, CallbackStop, Open };

struct ExactOutcome {
    ExactVerdict verdict = ExactVerdict::Optimal;
    // Optimal, or unbounded (the feasible point the ray starts from): the exact basic solution rounded to
    // the nearest doubles, per column (1-based) in the caller's units.
    std::vector<double> x;
    // Optimal: the exact objective c x (minimising form) at the exact point, rounded.
    double objective = 0.0;
    // Optimal: the exact duals per row (1-based) and reduced costs per column (1-based) of the minimising
    // form, rounded to the nearest doubles.
    std::vector<double> duals;
    std::vector<double> reducedCosts;
    // The basis it ended on differs from the one it started from.
    bool basisChanged = false;
    // Per variable (1-based: columns 1..n, then the rows' variables n + 1..n + m) whether it is basic.
    std::vector<char> basic;
    // The pivots it took.
    int pivots = 0;
};

// Decides the status of the problem exactly from the final basis of the floating-point phases and their
// point. Where the phases called it optimal at a point within the tolerance (pointHolds), the exact duals of
// their basis are tried first: where they bound the exact optimum within the gap tolerance of the point's
// objective, that point is the answer as it stands. With pivots false, only a verdict of the phases' basis
// as it stands. Its reports, at every pivot and between pivots at least every tenth of a second, let the
// limits and the callback end it with their verdicts. Throws std::bad_alloc without memory.
ExactOutcome exactStage(EngineRun& run, bool pointHolds, bool pivots);

} // namespace lindral
