#pragma once

#include "solver/engineRun.h"

namespace lindral {

// The engine of the smooth nonlinear problem types: a generalized reduced-gradient method.
EngineDescriptor nlpEngine(SolverControl& control);

} // namespace lindral
