#pragma once

#include "solver/linear/linearWorkspace.h"

// An evidence stand-in for the tests of the exact stage: it leaves the status open and the basis back at
// the set-up's, every row's variable basic, so that the exact stage pivots from there, as it does where the
// phases ended on a poor basis.
namespace lindral {

inline const char* openEvidenceAtTheSlackBasis(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    for (int j = 1; j <= w.n; ++j) {
        w.colVar[j] = j;
        w.columnOf[j] = j;
        w.setStatus(j, 'L');
        w.x[j] = w.lower[j];
    }
    for (int i = 1; i <= w.m; ++i) {
        w.rowVar[i] = w.n + i;
        w.columnOf[w.n + i] = w.zeroColumn();
    }
    return "left open";
}

} // namespace lindral
