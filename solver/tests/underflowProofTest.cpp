// Products of nonzero factors that underflow to 0 in doubles: every proof counts them in the bound of its
// sums' rounding, and never takes such a sum for an exact zero. Each program has x1 = e x0 with e = 1e-200
// and the cost c x1 with c = +-1e-200, so its objective is +-1e-400 x0 exactly, while the product of the
// two in doubles is 0: by hand, unbounded where the objective falls along x0 without a bound, optimal where
// x0 is boxed (at x0 = 1, -1e-400: an answer at 0 lies within the gap tolerance) or where it rises.
#include "solver/api.h"
#include "solver/handles.h"
#include "solver/linear/exactStage.h"
#include "solver/linear/linearWorkspace.h"
#include "solver/linear/refinedEvidence.h"
#include "solver/optimization.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

namespace lindral {
namespace {

constexpr double Tiny = 1e-200;

struct UnderflowCase {
    const char* name;
    double cost;
    double upper;
    ExactVerdict truth;
};

void PrintTo(const UnderflowCase& c, std::ostream* os) {
    *os << c.name;
}

// What each proof concluded on the phases' end.
struct Verdicts {
    int phases = -1;
    bool floatingProved = false;
    ExactVerdict refined = ExactVerdict::Open;
    ExactVerdict exact = ExactVerdict::Open;
};

Verdicts verdicts;

// The phases, then each proof on their end in turn, as linearsolve would try them.
int phasesAndEveryProof(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    scaleColumns(w, -1);
    lpsolvephases(run);
    verdicts.phases = run.result;
    verdicts.floatingProved = lpevidence(run) == nullptr;
    verdicts.refined = refinedEvidence(run).verdict;
    verdicts.exact = exactStage(run, run.result == ResultSolved && pointWithinTolerance(run), true).verdict;
    scaleColumns(w, +1);
    return 1;
}

ExactVerdict claimOf(int phases) {
    switch (phases) {
    case ResultSolved:
        return ExactVerdict::Optimal;
    case ResultUnbounded:
        return ExactVerdict::Unbounded;
    case ResultInfeasible:
        return ExactVerdict::Infeasible;
    default:
        return ExactVerdict::Open;
    }
}

class UnderflowingProducts : public ::testing::TestWithParam<UnderflowCase> {
protected:
    void SetUp() override {
        lindral::setdefaults(LINDRAL_ALL_PROBLEMS);
        obj_ = {0.0, GetParam().cost};
        ub_ = {GetParam().upper, 1e30};
        lp_ =
            loadlp("underflow", 2, 1, 1, obj_.data(), rhs_.data(), sense_.data(), matbeg_.data(),
                   matcnt_.data(), matind_.data(), matval_.data(), lb_.data(), ub_.data(), nullptr, 2, 1, 2);
        ASSERT_NE(lp_, nullptr);
    }
    void TearDown() override { lindral::unloadprob(&lp_); }

    std::vector<double> obj_, ub_, rhs_{0.0}, matval_{-Tiny, 1.0}, lb_{0.0, -1e30};
    std::vector<char> sense_{'E'};
    std::vector<int> matbeg_{0, 1}, matcnt_{1, 1}, matind_{0, 0};
    HPROBLEM lp_ = nullptr;
};

// A proof either proves the truth or leaves the status open; the exact stage decides it, and so does the
// whole solve.
TEST_P(UnderflowingProducts, NoProofTakesAnUnderflowedSumForZero) {
    const UnderflowCase& c = GetParam();
    verdicts = {};
    ProblemRecord& problem = *findProblem(lp_);
    const EngineDescriptor engine{&problem.control, &linearinit, &phasesAndEveryProof, &linearend};
    optimizeWith(problem, &engine);
    if (verdicts.floatingProved) {
        EXPECT_EQ(claimOf(verdicts.phases), c.truth);
    }
    EXPECT_TRUE(verdicts.refined == c.truth || verdicts.refined == ExactVerdict::Open)
        << static_cast<int>(verdicts.refined);
    EXPECT_EQ(verdicts.exact, c.truth);

    ASSERT_EQ(lindral::optimize(lp_), 0);
    int status = 0;
    double objective = 1.0;
    ASSERT_EQ(lindral::solution(lp_, &status, &objective, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(status, c.truth == ExactVerdict::Unbounded ? LINDRAL_UNBOUNDED : LINDRAL_OPTIMAL);
    if (status == LINDRAL_OPTIMAL) {
        EXPECT_LE(objective, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, UnderflowingProducts,
    ::testing::Values(UnderflowCase{"FallingWithoutBound", -Tiny, 1e30, ExactVerdict::Unbounded},
                      UnderflowCase{"FallingOnABox", -Tiny, 1.0, ExactVerdict::Optimal},
                      UnderflowCase{"RisingWithoutBound", Tiny, 1e30, ExactVerdict::Optimal}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lindral
