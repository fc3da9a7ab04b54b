#pragma once

#include "solver/engineRun.h"

namespace lindral {

// One optimisation of a checked problem with the given engine (absent for a type without one):
// starts the run, clears the progress block, runs the engine and stores the public status.
void optimizeWith(ProblemRecord& problem, const EngineDescriptor* engine);

} // namespace lindral
