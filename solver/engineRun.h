#pragma once

#include "solver/problemRecord.h"
#include "solver/problemTypes.h"

#include <memory>
#include <vector>

// What the driver hands to an engine: the run record, the engine's three operations and the strategies
// that call the engine's solve.
namespace lindral {

struct EngineRun;

// init and solve return nonzero on success; terminate's result is ignored.
using EngineOperation = int (*)(EngineRun& run);

struct EngineDescriptor {
    SolverControl* control = nullptr;
    EngineOperation init = nullptr;
    EngineOperation solve = nullptr;
    EngineOperation terminate = nullptr;
};

// Returns a run result, or KeepResult to leave the result that the engine wrote into the run.
using Strategy = int (*)(EngineOperation solve, EngineRun& run);

inline constexpr int KeepResult = -1;

// An engine's private block, set by its init and freed by its terminate.
struct EngineState {
    virtual ~EngineState() = default;
};

// Run result codes, the input of the status table.
enum RunResult : int {
    ResultSolved = 0,
    ResultConverged = 1,
    ResultStalled = 2,
    ResultIterationLimit = 3,
    ResultUnbounded = 4,
    ResultInfeasible = 5,
    ResultCallbackStop = 6,
    ResultNotLinear = 7,
    ResultFailure = 8,
    ResultEvaluationFailed = 9,
    ResultTimeLimit = 10,
    ResultOutOfMemory = 11,
    ResultNoPoint = 12,
    ResultSetupFailed = 13,
    ResultWithinGap = 14,
    ResultNodeLimit = 15,
    ResultSolutionLimit = 16,
};

// Run flags.
inline constexpr unsigned char RunRepeatedSolves = 1;
inline constexpr unsigned char RunSingleSolve = 2;
inline constexpr unsigned char RunIisFilter = 4;

// What branch and bound asks of an engine's solves and what a node's solve tells it back. An engine that
// does not read it proves every solve as it would alone, which leaves `proved` set.
struct NodeProof {
    // Settle the solve by the floating-point proofs alone: an optimal end that they leave open is told
    // (below), not proved by costlier means; an infeasible or unbounded end they leave open still takes
    // the full proof, as nothing else settles it.
    bool floatingOnly = false;
    // Out, with floatingOnly: whether they proved the solve's status; where they left an optimal end open,
    // `bound` is a rigorous lower bound of the subproblem's optimum (minimising form; -Infinity where the
    // duals give none).
    bool proved = true;
    double bound = 0.0;
    // The incumbent's value (minimising form), or Infinity before there is one: a node's floating-point
    // proofs may take its points with c x above it as no points at all, since none of them can replace the
    // incumbent.
    double cutoff = Infinity;
};

struct EngineRun {
    SolverControl* control = nullptr;
    std::unique_ptr<EngineState> engine;
    Strategy strategy = nullptr;
    // Columns the engine sees.
    int count = 0;
    int result = ResultSolved;
    double objective = 0.0;
    unsigned char flags = 0;
    // The engine's working column bounds and values (count each), set by its init; strategies change the
    // bounds between solves.
    double* upper = nullptr;
    double* lower = nullptr;
    double* x = nullptr;
    // One flag per column, 1 for an integer column; empty when no column is integer.
    std::vector<int> integerFlags;
    // Set by branch and bound for the whole search. A limit or the callback that ends a solve then ends it
    // with its own result, whatever check it fell in: the point the search reports is its incumbent's.
    NodeProof* branching = nullptr;
};

// Runs one solve of the problem; returns a run result.
int runengine(const EngineDescriptor* descriptor);

// The single-solve strategy.
int solveonce(EngineOperation solve, EngineRun& run);

// Maps a run result to the public solution status of the problem.
int solutionStatus(const ProblemRecord& problem, int result);

} // namespace lindral
