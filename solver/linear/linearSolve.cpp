#include "solver/linear/linearSolve.h"

#include "solver/linear/exactStage.h"
#include "solver/linear/linearEngine.h"
#include "solver/linear/linearWorkspace.h"
#include "solver/linear/proofSums.h"
#include "solver/linear/refinedEvidence.h"
#include "solver/messages.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>

namespace lindral {
namespace {

// Set only by tests, while no other thread solves: a plain variable, read at the cost of one load where a
// thread-local one in a shared library costs a call at every solve.
EvidenceCheck evidence = &lpevidence;

// How many statuses each evidence proved, and how many solves went on to the exact stage, since the process
// began: relaxed counts, read by benches.
std::atomic<long> floatingProofs{0};
std::atomic<long> refinedProofs{0};
std::atomic<long> exactEntries{0};

// The exact optimum's point in the workspace, in the tableau's units, with its objective. Where the exact
// stage left the phases' basis, its basis is entered into the tableau first, so that the read-back of duals
// and ranges reads that basis. False when the set-up could not be had again.
bool takeExactPoint(EngineRun& run, const ExactOutcome& outcome) {
    LinearWorkspace& w = workspaceOf(run);
    std::vector<double> point = outcome.x;
    for (const int j : w.scaledColumns) {
        point[j] *= w.columnShrink[j];
    }
    if (outcome.basisChanged) {
        std::copy(point.begin() + 1, point.end(), w.x.begin() + 1);
        if (!lpenterbasis(run, outcome.basic, false)) {
            return false;
        }
    }
    std::copy(point.begin() + 1, point.end(), w.x.begin() + 1);
    // The objective as the exact point has it, with the problem's constant (its value at zero): the
    // tableau's own may carry the rounding of large cancelling terms.
    std::vector<double>& zero = w.point;
    zero.assign(w.n + 1, 0.0);
    if (!evaluateAt(run, zero)) {
        return false;
    }
    const double constant = w.maximise ? -w.values[w.m] : w.values[w.m];
    const double objective = constant + outcome.objective;
    w.t(0, 0) = scaled(objective, -w.objectiveExponent());
    w.exactObjective = w.maximise ? -objective : objective;
    w.valuesAtSolution = false;
    const double sense = w.maximise ? -1.0 : 1.0;
    w.exactDuals = outcome.duals;
    w.exactReducedCosts = outcome.reducedCosts;
    for (double& dual : w.exactDuals) {
        dual *= sense;
    }
    for (double& reducedCost : w.exactReducedCosts) {
        reducedCost *= sense;
    }
    return true;
}

// The failure of a limit that ended the exact stage: the stage's own, which says which limit, in place of
// the limit's status, which would tell a point that nothing proved. Under branch and bound the limit ends
// the search as any other stop does, with the limit's result: the point it reports is its incumbent's.
int limitFailure(EngineRun& run, int limitResult, const char* message) {
    if (run.branching != nullptr) {
        return limitResult;
    }
    run.control->stopReason = StopNone;
    showMessage("optimize", message, LINDRAL_MB_OK);
    return ResultFailure;
}

// An optimum whose objective or point a double cannot hold: no answer can be read back.
bool withinRange(EngineRun& run) {
    const LinearWorkspace& w = workspaceOf(run);
    return std::isfinite(run.objective) &&
           std::all_of(w.x.begin() + 1, w.x.begin() + w.n + 1, [](double v) { return std::isfinite(v); });
}

// The exactly feasible point that an unbounded verdict's ray starts from, in the workspace.
void takeExactStart(EngineRun& run, const ExactOutcome& outcome) {
    LinearWorkspace& w = workspaceOf(run);
    for (int j = 1; j <= w.n; ++j) {
        w.x[j] = outcome.x[j];
    }
    for (const int j : w.scaledColumns) {
        w.x[j] *= w.columnShrink[j];
    }
    w.valuesAtSolution = false;
}

// The run result where a limit or the callback ended the evidence or the exact stage; -1 for the other
// verdicts.
int stoppedResult(EngineRun& run, ExactVerdict verdict) {
    switch (verdict) {
    case ExactVerdict::CallbackStop:
        return ResultCallbackStop;
    case ExactVerdict::IterationLimit:
        return limitFailure(run, ResultIterationLimit,
                            "no status could be proved: the iteration limit ended the exact check");
    case ExactVerdict::TimeLimit:
        return limitFailure(run, ResultTimeLimit,
                            "no status could be proved: the time limit ended the exact check");
    default:
        return -1;
    }
}

// The status that the exact stage decides, or the failure of a limit that ended it first; -1 where it was
// not to pivot and the basis settled nothing, with whether its basic solution lay inside the bounds in
// `withinBounds` where given.
int exactResult(EngineRun& run, bool pivots, bool* withinBounds = nullptr) {
    ExactOutcome outcome;
    try {
        outcome = exactStage(run, run.result == ResultSolved && pointWithinTolerance(run), pivots);
        if (withinBounds != nullptr) {
            *withinBounds = outcome.withinBounds;
        }
        switch (outcome.verdict) {
        case ExactVerdict::Optimal:
            if (!takeExactPoint(run, outcome)) {
                return ResultFailure;
            }
            return ResultSolved;
        case ExactVerdict::Infeasible:
            return ResultInfeasible;
        case ExactVerdict::Unbounded:
            takeExactStart(run, outcome);
            return ResultUnbounded;
        case ExactVerdict::CallbackStop:
        case ExactVerdict::IterationLimit:
        case ExactVerdict::TimeLimit:
        case ExactVerdict::Open:
            return stoppedResult(run, outcome.verdict);
        }
    } catch (const std::bad_alloc&) {
        return ResultOutOfMemory;
    }
    return ResultFailure;
}

// The status that the evidence proves, first in floating point and then, where that leaves an optimal or
// unbounded end open, refined in twice the precision with rigorous bounds; -1 where neither does.
int evidenceResult(EngineRun& run) {
    const int result = run.result;
    if (evidence(run) == nullptr) {
        floatingProofs.fetch_add(1, std::memory_order_relaxed);
        return result;
    }
    // A stand-in sends what it leaves open to the exact stage.
    if (evidence != &lpevidence) {
        return -1;
    }
    try {
        const ExactOutcome outcome = refinedEvidence(run);
        switch (outcome.verdict) {
        case ExactVerdict::Optimal:
            if (!takeExactPoint(run, outcome)) {
                return ResultFailure;
            }
            break;
        case ExactVerdict::Unbounded:
            takeExactStart(run, outcome);
            break;
        default:
            return stoppedResult(run, outcome.verdict);
        }
    } catch (const std::bad_alloc&) {
        return ResultOutOfMemory;
    }
    refinedProofs.fetch_add(1, std::memory_order_relaxed);
    return result;
}

// A node's solve settled by the floating-point evidence alone. Where it leaves an optimal end open the
// node says so, with the bound of its optimum that the duals give, and the result stands as the phases
// left it: branch and bound keeps such a node at that bound, or solves it again with the full proof where
// its point would be reported. -1 where it leaves an infeasible or unbounded end open, which nothing but
// the full proof settles.
int nodeResult(EngineRun& run, NodeProof& node) {
    const int result = run.result;
    if (evidence(run) == nullptr) {
        floatingProofs.fetch_add(1, std::memory_order_relaxed);
        return result;
    }
    if (result != ResultSolved) {
        return -1;
    }
    node.proved = false;
    node.bound = dualBound(run);
    return result;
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

// Per variable (1-based) whether the tableau holds it basic.
std::vector<char> basicVariables(const LinearWorkspace& w) {
    std::vector<char> basic(w.n + w.m + 1, 0);
    for (int r = 1; r <= w.m; ++r) {
        basic[w.rowVar[r]] = 1;
    }
    return basic;
}

// The one way of solving again before the exact stage, where the exact check of the phases' basis settles
// nothing: the final basis entered afresh into the tableau as set up, which sheds the rounding that many
// pivots gathered, and the phases on from there with basic columns taken back onto their bounds. It leaves
// the exact stage a basis near the truth: on a program of 1,000 rows whose phases end infeasible on a
// combination that a free column spoils, the exact stage from the phases' basis ran for minutes of
// processor time; from the fresh basis's end it takes seconds.
// The run result it proves, or -1 when the exact stage is to decide.
int freshBasisResult(EngineRun& run) {
    try {
        if (!lpenterbasis(run, basicVariables(workspaceOf(run)), true)) {
            return -1;
        }
    } catch (const std::bad_alloc&) {
        return ResultOutOfMemory;
    }
    // The phases had ended before: a limit that ends a solve again ends the proof of that end, as it does
    // in the exact stage.
    const int result = run.result;
    if (result == ResultTimeLimit) {
        return stoppedResult(run, ExactVerdict::TimeLimit);
    }
    if (result == ResultIterationLimit) {
        return stoppedResult(run, ExactVerdict::IterationLimit);
    }
    if (result != ResultSolved && result != ResultInfeasible && result != ResultUnbounded) {
        return result;
    }
    if (const int ended = result == ResultSolved ? valuesResult(run) : -1; ended >= 0) {
        return ended;
    }
    return evidenceResult(run);
}

// Rounds of the fresh basis before the exact stage pivots: each enters the last one's end afresh. On
// equality rows that are nearly parallel, every basis is ill-conditioned and the phases' thousands of pivots
// on one tableau end far from the exact optimum (hundreds of exact pivots away); each fresh start ends
// nearer, and most often at a basis that the refined evidence proves within a few rounds.
constexpr int FreshRounds = 8;

// The run result of the phases, reported only with its proof: the floating-point evidence (lpevidence) of
// the phases' end or of a fresh basis's, or where that cannot settle it, the exact stage's verdict.
int provenResult(EngineRun& run) {
    const int result = run.result;
    if (result != ResultSolved && result != ResultInfeasible && result != ResultUnbounded) {
        return result;
    }
    if (const int ended = result == ResultSolved ? valuesResult(run) : -1; ended >= 0) {
        return ended;
    }
    if (run.branching != nullptr && run.branching->floatingOnly) {
        if (const int settled = nodeResult(run, *run.branching); settled >= 0) {
            return settled;
        }
    }
    if (const int proved = evidenceResult(run); proved >= 0) {
        return proved;
    }
    exactEntries.fetch_add(1, std::memory_order_relaxed);
    // The exact check of the phases' basis as it stands comes first, the cheapest where it settles the end:
    // an optimal basis that the evidence cannot settle is often optimal exactly, and on badly scaled
    // programs whose phases ended infeasible, the phases' basis proves it at once where a fresh one's end
    // needs hundreds of exact pivots. Where it settles nothing, rounds of the fresh basis, until one is
    // proved or a round comes back to the basis it started from; the exact stage pivots on from the last.
    // An optimal end whose basic solution lies inside the bounds exactly is left to the exact pivots: the
    // phases' rounding misled them little there.
    bool withinBounds = false;
    if (const int settled = exactResult(run, false, &withinBounds); settled >= 0) {
        return settled;
    }
    for (int round = 0; round < FreshRounds && (result != ResultSolved || !withinBounds); ++round) {
        const std::vector<char> before = basicVariables(workspaceOf(run));
        if (const int again = freshBasisResult(run); again >= 0) {
            return again;
        }
        if (basicVariables(workspaceOf(run)) == before) {
            break;
        }
    }
    return exactResult(run, true);
}

} // namespace

StageCounts stageCounts() {
    return {floatingProofs.load(std::memory_order_relaxed), refinedProofs.load(std::memory_order_relaxed),
            exactEntries.load(std::memory_order_relaxed)};
}

EvidenceStandIn::EvidenceStandIn(EvidenceCheck check) : kept_(evidence) {
    evidence = check;
}

EvidenceStandIn::~EvidenceStandIn() {
    evidence = kept_;
}

int linearsolve(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    w.valuesAtSolution = false;
    w.exactDuals.clear();
    w.exactReducedCosts.clear();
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
    // One count for the phases and the exact stage: the iteration limit bounds them together, and the
    // count that the reports carry never falls back.
    w.iterations = 0;
    lpsolvephases(run);
    run.result = provenResult(run);
    run.objective = scaled(w.t(0, 0), w.objectiveExponent());
    scaleColumns(w, +1);
    if (run.result == ResultSolved && !withinRange(run)) {
        showMessage("optimize", "no status could be reported: the optimum lies beyond the range of doubles",
                    LINDRAL_MB_OK);
        run.result = ResultFailure;
    }
    const int result = run.result;
    return result == ResultSolved || result == ResultUnbounded || result == ResultInfeasible ? 1 : 0;
}

EngineDescriptor linearEngine(SolverControl& control) {
    return EngineDescriptor{&control, &linearinit, &linearsolve, &linearend};
}

} // namespace lindral
