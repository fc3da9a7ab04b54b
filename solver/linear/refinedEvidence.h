#pragma once

#include "solver/engineRun.h"
#include "solver/linear/exactStage.h"

// The evidence between the floating-point one and the exact stage: where the first leaves an optimal or
// unbounded end open, the final basis's solution and duals, or its point and ray, refined in twice the
// working precision over the problem as stored, each with a rigorous bound of its distance from the exact
// one (basisEnclosure.h).
namespace lindral {

// Optimal: the phases' point where it lies within the tolerance, else the refined basic solution where
// that does, and its objective within the gap tolerance of the bound of the optimum that the exact duals of
// the basis give, anywhere in their enclosure. Unbounded: an exactly
// feasible point and a ray that every row and bound allows exactly, along which the objective falls
// exactly, both anywhere in their enclosures. The verdict is Open where that proves nothing, and the limit's
// or the callback's where a progress report ended the work first (the reports of the exact stage); x,
// objective, duals and reduced costs as the exact stage gives them, from the refined values. Throws
// std::bad_alloc without memory.
ExactOutcome refinedEvidence(EngineRun& run);

} // namespace lindral
