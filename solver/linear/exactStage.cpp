#include "solver/linear/exactStage.h"

#include "solver/linear/exactReports.h"
#include "solver/linear/exactSimplex.h"
#include "solver/linear/linearWorkspace.h"

namespace lindral {

// The reports exist before the problem is taken exactly, which on a large problem takes seconds.
ExactOutcome exactStage(EngineRun& run, bool pointHolds, bool pivots) {
    LinearWorkspace& w = workspaceOf(run);
    callerColumns(w);
    ExactReports reports(run);
    try {
        ExactProblem lp = exactProblem(run, reports);
        std::vector<At> at = startingBasis(w, lp);
        return ExactSimplex(run, reports, std::move(lp), std::move(at), pointHolds, pivots).solve();
    } catch (const ExactStopped& stopped) {
        ExactOutcome outcome;
        outcome.verdict = stopped.verdict;
        return outcome;
    }
}

} // namespace lindral
