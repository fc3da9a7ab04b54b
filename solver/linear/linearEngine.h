#pragma once

#include "solver/engineRun.h"

namespace lindral {

// The most columns the dense tableau takes; a larger problem is refused.
inline constexpr int MaxColumns = 2000;

// The engine of the linear problem types: a two-phase bounded primal simplex on a dense tableau.
EngineDescriptor linearEngine(SolverControl& control);

} // namespace lindral
