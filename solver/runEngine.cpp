#include "solver/branchbound/branchBound.h"
#include "solver/engineRun.h"
#include "solver/iis/iis.h"
#include "solver/problemAccess.h"

#include <algorithm>
#include <new>

namespace lindral {
namespace {

// A stop reason overrides whatever the engine or the strategy reported.
int resultOfStop(int stopReason, int result) {
    switch (stopReason) {
    case StopIterationLimit:
        return ResultIterationLimit;
    case StopCallback:
        return ResultCallbackStop;
    case StopTimeLimit:
        return ResultTimeLimit;
    case StopNodeLimit:
        return ResultNodeLimit;
    case StopSolutionLimit:
        return ResultSolutionLimit;
    default:
        return result;
    }
}

Strategy chooseStrategy(const EngineRun& run) {
    if (getprobinfo(*run.control, probinfo::IisMode) != 0) {
        return &iisfilter;
    }
    const bool integer =
        std::find(run.integerFlags.begin(), run.integerFlags.end(), 1) != run.integerFlags.end();
    if (getprobinfo(*run.control, probinfo::BranchAndBound) != 0 && integer) {
        return &branchbound;
    }
    return &solveonce;
}

int solveWithStrategy(const EngineDescriptor& descriptor, EngineRun& run) {
    int strategyResult = KeepResult;
    try {
        if (descriptor.init(run) != 0) {
            strategyResult = run.strategy(descriptor.solve, run);
        }
    } catch (const std::bad_alloc&) {
        run.result = ResultOutOfMemory;
        strategyResult = KeepResult;
    }
    try {
        descriptor.terminate(run);
    } catch (const std::bad_alloc&) {
        run.result = ResultOutOfMemory;
    }
    return strategyResult;
}

} // namespace

int solveonce(EngineOperation solve, EngineRun& run) {
    solve(run);
    return KeepResult;
}

int runengine(const EngineDescriptor* descriptor) {
    if (descriptor == nullptr || descriptor->control == nullptr) {
        return ResultFailure;
    }
    EngineRun run;
    run.control = descriptor->control;
    run.count = getprobinfo(*run.control, probinfo::Columns);
    if (run.count == 0) {
        return ResultFailure;
    }
    try {
        run.integerFlags.resize(run.count);
    } catch (const std::bad_alloc&) {
        return ResultOutOfMemory;
    }
    getintflags(*run.control, run.integerFlags.data());
    run.strategy = chooseStrategy(run);
    run.flags = run.strategy == &solveonce ? RunSingleSolve : RunRepeatedSolves;
    if (run.strategy == &iisfilter) {
        run.integerFlags.clear();
        run.flags |= RunIisFilter;
    }

    const int strategyResult = solveWithStrategy(*descriptor, run);
    if (strategyResult != KeepResult) {
        run.result = strategyResult;
    }
    return resultOfStop(reportprogress(*run.control, 0, 0, 0.0), run.result);
}

int solutionStatus(const ProblemRecord& problem, int result) {
    const bool integer = problem.isInteger();
    const bool feasible = integer ? problem.progress.incumbents >= 1
                                  : problem.progress.infeasibility <=
                                        problem.control.parameters.realValue(param::LinearTolerance);
    switch (result) {
    case ResultSolved:
        if (integer) {
            return 101;
        }
        return problem.control.classification == 2 ? 65 : 1;
    case ResultConverged:
        return 65;
    case ResultStalled:
        return 66;
    case ResultIterationLimit:
        return feasible ? 5 : 6;
    case ResultUnbounded:
        return 3;
    case ResultInfeasible:
        return integer ? 103 : 2;
    case ResultCallbackStop:
        return feasible ? 12 : 13;
    case ResultNotLinear:
        return 200;
    case ResultFailure:
        return 201;
    case ResultEvaluationFailed:
        return 67;
    case ResultTimeLimit:
        if (integer) {
            return feasible ? 107 : 108;
        }
        return feasible ? 7 : 8;
    case ResultOutOfMemory:
        return 68;
    case ResultNoPoint:
        return 69;
    case ResultSetupFailed:
        return 202;
    case ResultWithinGap:
        return problem.control.parameters.realValue(param::IntegralityGap) != 0.0 ? 102 : 101;
    case ResultNodeLimit:
        return feasible ? 105 : 106;
    case ResultSolutionLimit:
        return 104;
    default:
        return 203;
    }
}

} // namespace lindral
