#include "solver/linear/linearSolve.h"

#include "solver/linear/linearEngine.h"
#include "solver/linear/linearWorkspace.h"
#include "solver/messages.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

namespace lindral {
namespace {

// Set only by tests, while no other thread solves: a plain variable, read at the cost of one load where a
// thread-local one in a shared library costs a call at every solve.
EvidenceCheck evidence = &lpevidence;

// A coarser pivot tolerance, for a solve again: small entries of a tableau that rounding has touched no
// longer pivot. A hundredfold the pivot tolerance passes over the entries near it, where an entry that
// pivots have left in place of a zero sits beside a true one; the tableau's true entries, which the
// scaling centres on 1, lie orders of magnitude above. The test program that this way proves is proved
// with any factor from 3 to 1000: a hundred lies well inside.
constexpr double CoarsePivotFactor = 100.0;
// At most this, whatever the pivot tolerance (up to 1e-4): the scaling centres each row's exponents on
// 1, so a row whose entries span six orders of magnitude keeps its smallest near 1e-3, and those still
// pivot.
constexpr double CoarsePivotCeiling = 1e-3;

double coarsePivotTolerance(const LinearWorkspace& w) {
    return std::min(w.pivotTolerance * CoarsePivotFactor, CoarsePivotCeiling);
}

// The tableau as set up again, for a solve from the start; false when it could not be had again.
bool restoreForSolveAgain(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    w.valuesAtSolution = false;
    const bool rebuilt = w.backupTableau.empty();
    if (!restoreSetUpTableau(run)) {
        return false;
    }
    if (rebuilt && (run.flags & RunRepeatedSolves)) {
        w.backupTableau = w.tableau;
        w.backupSenses = w.senses;
    }
    return true;
}

// Solves from the tableau as set up, from the columns' present values; false when the set-up could not
// be had again.
bool solveAfresh(EngineRun& run) {
    if (!restoreForSolveAgain(run)) {
        return false;
    }
    lpsolvephases(run, true);
    return true;
}

// How far a solve with perturbed bounds widens each bound, relative to its size: a thousand times the
// default feasibility tolerance, far beyond the rounding of the tableau's values, and small enough that the
// basis found is one step or a few from a basis of the true bounds.
constexpr double PerturbationShare = 1e-5;
// The relative pivot share of a solve with perturbed bounds (relativePivotShare), kept through the solve on
// the true bounds that follows: without it there, the phases that go on from the basis found pivot on the
// small entries again, and programs that this way proves end unbounded on a false ray or stall until the
// time limit. A billionth is the weakest share, by decades, on which every test program is proved (a
// tenth of it leaves one unproved); a stronger one passes over more entries that are true.
constexpr double PerturbedPivotShare = 1e-9;

// A factor in [0.5, 1) for each index, without a pattern that neighbouring rows or columns share: the
// fractional parts of multiples of the golden ratio.
double spread(int index) {
    const double fraction = static_cast<double>(index) * 0.6180339887498949;
    return 0.5 + 0.5 * (fraction - std::floor(fraction));
}

// Solves from the set-up with every finite bound of the columns and of the inequality rows widened by an
// amount of its own: where many basic variables sit on their bounds, degenerate steps tie at a ratio of 0
// and may pivot on whatever tiny entry rounding left, but with bounds apart the ratios differ. Entries small
// beside their column do not pivot either, in this solve or the next. Then the true bounds come back and
// the basis found is solved again from the set-up with them; the evidence judges that solve.
bool solvePerturbed(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    if (!restoreForSolveAgain(run)) {
        return false;
    }
    const ScopedSetting relative(w.relativePivotShare, PerturbedPivotShare);
    const std::vector<double> lower = w.lower;
    const std::vector<double> upper = w.upper;
    for (int j = 1; j <= w.n; ++j) {
        if (w.lower[j] == w.upper[j]) {
            continue;
        }
        const double share = PerturbationShare * spread(j);
        w.lower[j] -= w.lower[j] > -Infinity ? share * (1.0 + std::fabs(w.lower[j])) : 0.0;
        w.upper[j] += w.upper[j] < Infinity ? share * (1.0 + std::fabs(w.upper[j])) : 0.0;
    }
    // Column 0 of a row as set up is b - a x at x = 0: '<' rows widen upward, '>' rows downward.
    for (int i = 1; i <= w.m; ++i) {
        if (const char sense = w.senses[i].sense; sense != '=') {
            const double widening = PerturbationShare * spread(w.n + i) * (1.0 + std::fabs(w.b[i]));
            w.t(i, 0) += sense == '<' ? widening : -widening;
        }
    }
    lpsolvephases(run, true);
    w.lower = lower;
    w.upper = upper;
    return lpresolvebasis(run);
}

// Solves again the given way; false when that way could not be taken.
bool solveAgain(EngineRun& run, SolveAgain way) {
    LinearWorkspace& w = workspaceOf(run);
    w.keepFixedNonbasic = true;
    switch (way) {
    case SolveAgain::FreshBasis:
        return lpresolvebasis(run);
    case SolveAgain::PerturbedBounds:
        return solvePerturbed(run);
    case SolveAgain::SmallPivots: {
        const ScopedSetting small(w.smallPivots, true);
        return solveAfresh(run);
    }
    case SolveAgain::RaisedPivots: {
        const ScopedSetting coarse(w.pivotTolerance, coarsePivotTolerance(w));
        return solveAfresh(run);
    }
    case SolveAgain::Unscaled:
        if (!w.scaling) {
            return false;
        }
        dropScaling(run);
        return solveAfresh(run);
    case SolveAgain::UnscaledRaisedPivots: {
        const ScopedSetting coarse(w.pivotTolerance, coarsePivotTolerance(w));
        return solveAfresh(run);
    }
    case SolveAgain::StrictPhaseOne: {
        const ScopedSetting strict(w.strictPhaseOne, true);
        return solveAfresh(run);
    }
    case SolveAgain::Scaled:
        if (w.scaling || !restoreSetUpTableau(run)) {
            return false;
        }
        takeUpScaling(run);
        return solveAfresh(run);
    case SolveAgain::None:
        break;
    }
    return false;
}

// The first check of an optimal solution: the problem's own values at the point against the tableau's.
// The run result that ends the solve there (evaluation failed, not linear), or -1. Values that differ
// from the tableau's on a linear problem are rounding's: the evidence, on the problem's own nonzeros,
// judges the point.
int valuesResult(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    if (w.verified) {
        return -1;
    }
    switch (lpcheck(run)) {
    case CheckOutcome::Passed:
        return -1;
    case CheckOutcome::EvaluationFailed:
        return ResultEvaluationFailed;
    case CheckOutcome::Mismatch:
        break;
    }
    return evaluatesLinearly(run) ? -1 : ResultNotLinear;
}

// The run result of the phases, reported only with the evidence that proves it (lpevidence). Where the
// evidence fails, the problem is solved again another way, and the status of that solve must prove
// itself in turn; when no way proves a status, the solve ends as the engine's failure and says which
// check failed.
int provenResult(EngineRun& run) {
    const char* failed = nullptr;
    for (int way = -1; way < static_cast<int>(SolveAgain::None); ++way) {
        try {
            if (way >= 0 && !solveAgain(run, static_cast<SolveAgain>(way))) {
                continue;
            }
        } catch (const std::bad_alloc&) {
            return ResultOutOfMemory;
        }
        const int result = run.result;
        if (result != ResultSolved && result != ResultInfeasible && result != ResultUnbounded) {
            return result;
        }
        if (const int ended = result == ResultSolved ? valuesResult(run) : -1; ended >= 0) {
            return ended;
        }
        failed = evidence(run);
        if (failed == nullptr) {
            return result;
        }
    }
    showMessage("optimize", (std::string("no status could be proved: ") + failed).c_str(), LINDRAL_MB_OK);
    return ResultFailure;
}

} // namespace

EvidenceStandIn::EvidenceStandIn(EvidenceCheck check) : kept_(evidence) {
    evidence = check;
}

EvidenceStandIn::~EvidenceStandIn() {
    evidence = kept_;
}

int linearsolve(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    w.valuesAtSolution = false;
    w.keepFixedNonbasic = false;
    if (w.rowBoundsCross || columnBoundsCross(w)) {
        run.result = ResultInfeasible;
        return 1;
    }
    if (run.flags & RunRepeatedSolves) {
        try {
            if (w.backupTableau.empty()) {
                w.backupTableau = w.tableau;
                w.backupSenses = w.senses;
            } else {
                std::copy(w.backupTableau.begin(), w.backupTableau.end(), w.tableau.begin());
                std::copy(w.backupSenses.begin(), w.backupSenses.end(), w.senses.begin());
            }
        } catch (const std::bad_alloc&) {
            run.result = ResultOutOfMemory;
            return 0;
        }
    }
    scaleColumns(w, -1);
    // One count for the solve and every way of solving it again: the iteration limit bounds them together,
    // and the count that the reports carry never falls back.
    w.iterations = 0;
    lpsolvephases(run);
    run.result = provenResult(run);
    run.objective = scaled(w.t(0, 0), w.objectiveExponent());
    scaleColumns(w, +1);
    const int result = run.result;
    return result == ResultSolved || result == ResultUnbounded || result == ResultInfeasible ? 1 : 0;
}

EngineDescriptor linearEngine(SolverControl& control) {
    return EngineDescriptor{&control, &linearinit, &linearsolve, &linearend};
}

} // namespace lindral
