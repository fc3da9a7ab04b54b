#pragma once

#include <vector>

// What the exact checks of a final basis conclude: the exact stage's and the refined evidence's verdicts,
// with the point, duals and basis they leave.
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
    // The last basis it checked has its basic solution inside the bounds, as its phase 2 takes them.
    bool withinBounds = false;
};

} // namespace lindral
