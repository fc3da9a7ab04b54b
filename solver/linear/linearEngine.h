#pragma once

#include "solver/engineRun.h"

namespace lindral {

// The engine of the linear problem types: a two-phase bounded primal simplex on a dense tableau.
EngineDescriptor linearEngine(SolverControl& control);

} // namespace lindral
