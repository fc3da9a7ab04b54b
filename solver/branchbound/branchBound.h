#pragma once

#include "solver/engineRun.h"

namespace lindral {

// The strategy for problems with integer columns: a binary tree of subproblems that differ from the
// root only in the column bounds of the run, solved again and again by the engine.
int branchbound(EngineOperation solve, EngineRun& run);

} // namespace lindral
