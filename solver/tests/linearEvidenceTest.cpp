// The evidence of the linear engine's first answer, before any solve again: the phases run once, and
// what their status carries must prove it.
#include "solver/api.h"
#include "solver/handles.h"
#include "solver/linear/exactStage.h"
#include "solver/linear/linearWorkspace.h"
#include "solver/optimization.h"
#include "solver/tests/solverCase.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace lindral {
namespace {

struct FirstAnswer {
    int result = -1;
    std::string evidence;
    // Where the evidence left the status open, the exact stage's verdict.
    ExactVerdict exact = ExactVerdict::CallbackStop;
};

FirstAnswer firstAnswer;
// What is added to the objective row's entry of the first row's variable between the phases and the
// evidence, as the rounding of many pivots would.
double objectiveRowDrift = 0.0;

// The solve of linearsolve without its solves again: the phases, then the evidence of their status.
int phasesAndEvidence(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    scaleColumns(w, -1);
    lpsolvephases(run);
    if (const int column = w.columnOf[w.n + 1]; column != w.zeroColumn()) {
        w.t(0, column) += objectiveRowDrift;
    }
    const char* failed = lpevidence(run);
    firstAnswer = {run.result, failed != nullptr ? failed : "proved"};
    if (failed != nullptr) {
        firstAnswer.exact =
            exactStage(run, run.result == ResultSolved && pointWithinTolerance(run), true).verdict;
    }
    scaleColumns(w, +1);
    return 1;
}

// Loads the arrays and runs the phases and the evidence once.
ProblemRecord& solveOnce(LpArrays& lp, HPROBLEM& handle, double pricingTolerance) {
    handle = loadlp("once", lp.numcols, lp.numrows, lp.objsen, lp.obj.data(), lp.rhs.data(), lp.sense.data(),
                    lp.matbeg.data(), lp.matcnt.data(), lp.matind.data(), lp.matval.data(), lp.lb.data(),
                    lp.ub.data(), nullptr, lp.numcols, lp.numrows, static_cast<int>(lp.matval.size()));
    EXPECT_NE(handle, nullptr);
    EXPECT_EQ(lindral::setdblparam(handle, 1014, pricingTolerance), 0);
    ProblemRecord& problem = *findProblem(handle);
    firstAnswer = {};
    const EngineDescriptor engine{&problem.control, &linearinit, &phasesAndEvidence, &linearend};
    optimizeWith(problem, &engine);
    objectiveRowDrift = 0.0;
    return problem;
}

// A step program of the largest generated network the model's run test simulates (250 columns, 133
// equalities, costs from 1e-5 to 2e7), solved with the pricing tolerance that the model's driver sets.
// Its final objective row carries rounding of about 1e-8 in the tableau's units; the duals read from it
// once gave a basic column a reduced cost of 1.9e-7 against 1.6e-7 allowed.
TEST(LinearEvidence, ASimulationStepProvesItsOptimumAtTheFirstSolve) {
    LpArrays lp = solverCase("simulation-step-250x133.json");
    HPROBLEM handle = nullptr;
    const ProblemRecord& problem = solveOnce(lp, handle, 1e-9);
    EXPECT_EQ(firstAnswer.result, ResultSolved);
    EXPECT_EQ(firstAnswer.evidence, "proved");
    // HiGHS's optimum of the same program.
    const double optimum = -171210503.64964464;
    EXPECT_NEAR(problem.objval, optimum, 1e-9 * std::fabs(optimum));
    lindral::unloadprob(&handle);
}

// The duals are not taken on trust from the objective row: min x1 + 2 x2 subject to x1 + x2 = 1 in [0, 1]^2
// ends with x1 basic at 1 and x2 at 0, optimal (by hand: the dual of the row is 1, x2's reduced cost 1).
// Drifted duals still bound the optimum, more loosely: where the bound leaves the status open, the exact
// stage proves that optimum.
class DriftedObjectiveRow : public ::testing::TestWithParam<double> {};

TEST_P(DriftedObjectiveRow, StillProvesTheOptimum) {
    LpArrays lp;
    lp.numcols = 2;
    lp.numrows = 1;
    lp.obj = {1.0, 2.0};
    lp.rhs = {1.0};
    lp.sense = {'E'};
    lp.matbeg = {0, 1};
    lp.matcnt = {1, 1};
    lp.matind = {0, 0};
    lp.matval = {1.0, 1.0};
    lp.lb = {0.0, 0.0};
    lp.ub = {1.0, 1.0};
    objectiveRowDrift = GetParam();
    HPROBLEM handle = nullptr;
    const ProblemRecord& problem = solveOnce(lp, handle, 1e-5);
    EXPECT_EQ(firstAnswer.result, ResultSolved);
    if (firstAnswer.evidence != "proved") {
        EXPECT_EQ(firstAnswer.evidence, "the objective lies above the duals' bound of the optimum");
        EXPECT_EQ(firstAnswer.exact, ExactVerdict::Optimal);
    }
    EXPECT_EQ(problem.x, (std::vector<double>{1.0, 0.0}));
    lindral::unloadprob(&handle);
}

INSTANTIATE_TEST_SUITE_P(Drifts, DriftedObjectiveRow, ::testing::Values(0.0, 1e-7, -1e-3, 0.5, -5.0));

} // namespace
} // namespace lindral
