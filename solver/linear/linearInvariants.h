#pragma once

#include "solver/linear/linearWorkspace.h"

// Checks of the linear engine's invariants that a mistake would break silently (a wrong pivot, a missed
// pricing candidate, a scaled value of the wrong size). They read the whole tableau or every column, so
// they are called only inside assert(): in the debug and sanitizer builds, never in a release build.
namespace lindral {

// Every nonzero of columns 1..n in rows 0..lastRow has its bit in the row's and in the column's nonzero set.
bool nonzeroSetsCover(const LinearWorkspace& w, int lastRow);

// The largest gain that pricing keeps for each chunk of the active columns on row p is the chunk's
// largest gain as it stands: every chunk whose columns changed since was marked stale and found again.
bool pricingChunksCurrent(const LinearWorkspace& w, int p);

} // namespace lindral
