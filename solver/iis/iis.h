#pragma once

#include "solver/engineRun.h"

// Irreducible infeasible subsets: the filter strategy that runengine picks in IIS mode.
namespace lindral {

// Finds an irreducible infeasible subset of rows (and, in mode 1, column bounds) by solving the elastic
// problem again and again; leaves the set in the run's elastic and structural bounds, which storeresults
// then records. Returns -1 (the run's result stands) or 11 when memory ran out.
int iisfilter(EngineOperation solve, EngineRun& run);

} // namespace lindral
