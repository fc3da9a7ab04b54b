// Linear programs on which a status must carry its proof, each with its truth from HiGHS and glpsol's
// exact arithmetic: infeasible ones called infeasible, optimal ones solved inside their bounds, with
// their optimum to 1e-9.
#include "solver/tests/solverCase.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr double Tolerance = 1e-8;

struct KnownCase {
    const char* file;
    int status;
    // The optimum of an optimal case.
    double objective = 0.0;
    // Solved with the library's scaling switched off (integer parameter 1033 = -1).
    bool unscaled = false;
};

void PrintTo(const KnownCase& c, std::ostream* os) {
    *os << c.file << (c.unscaled ? " unscaled" : "");
}

class SolverCase : public LindralTest, public ::testing::WithParamInterface<KnownCase> {};

TEST_P(SolverCase, EndsWithItsTrueStatus) {
    const KnownCase& c = GetParam();
    LpArrays lp = solverCase(c.file);
    LoadedProblem problem(lp.load());
    ASSERT_NE(problem.get(), nullptr);
    // A solve that stalls ends here rather than at the default limit.
    ASSERT_EQ(setdblparam(problem.get(), 1038, 30.0), 0);
    if (c.unscaled) {
        ASSERT_EQ(setintparam(problem.get(), 1033, -1), 0);
    }
    ASSERT_EQ(optimize(problem.get()), 0);
    int status = 0;
    double objective = 0.0;
    std::vector<double> x(lp.numcols), slack(lp.numrows);
    ASSERT_EQ(solution(problem.get(), &status, &objective, x.data(), nullptr, slack.data(), nullptr), 0);
    EXPECT_EQ(status, c.status);
    if (status != LINDRAL_OPTIMAL) {
        return;
    }
    EXPECT_NEAR(objective, c.objective, 1e-9 * (std::fabs(c.objective) + 1.0));
    for (int j = 0; j < lp.numcols; ++j) {
        EXPECT_GE(x[j], lp.lb[j] - Tolerance * (std::fabs(lp.lb[j]) + 1.0)) << "column " << j;
        EXPECT_LE(x[j], lp.ub[j] + Tolerance * (std::fabs(lp.ub[j]) + 1.0)) << "column " << j;
    }
    std::vector<double> activity(lp.numrows, 0.0), terms(lp.numrows, 0.0);
    for (int j = 0; j < lp.numcols; ++j) {
        for (int k = lp.matbeg[j]; k < lp.matbeg[j] + lp.matcnt[j]; ++k) {
            activity[lp.matind[k]] += lp.matval[k] * x[j];
            terms[lp.matind[k]] += std::fabs(lp.matval[k] * x[j]);
        }
    }
    for (int i = 0; i < lp.numrows; ++i) {
        const double slackAllowed = Tolerance * (terms[i] + std::fabs(lp.rhs[i]) + 1.0);
        if (lp.sense[i] != 'L') {
            EXPECT_GE(activity[i], lp.rhs[i] - slackAllowed) << "row " << i;
        }
        if (lp.sense[i] != 'G') {
            EXPECT_LE(activity[i], lp.rhs[i] + slackAllowed) << "row " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SolverCase,
    ::testing::Values(KnownCase{"infeasible-1x3.json", LINDRAL_INFEASIBLE},
                      KnownCase{"infeasible-fixed-cancel.json", LINDRAL_INFEASIBLE},
                      KnownCase{"p-6x10-optimal.json", LINDRAL_OPTIMAL, -2266.2415827839595},
                      KnownCase{"p-13x7-bounded.json", LINDRAL_OPTIMAL, -49457456.85584875},
                      KnownCase{"p-11x14-optimal.json", LINDRAL_OPTIMAL, 7529977397.004721},
                      // Feasible within the tolerance only: glpsol --exact finds it infeasible.
                      KnownCase{"lp-103.json", LINDRAL_OPTIMAL, -29962178.117709085},
                      // Bounded, with a direction that leaves a row at a relative rate of 1e-12 only.
                      KnownCase{"near-ray-10x13.json", LINDRAL_OPTIMAL, 145296924826167.0},
                      // Unbounded, though the first direction found leaves a column's bound at 1e-11.
                      KnownCase{"unbounded-13x10.json", LINDRAL_UNBOUNDED},
                      // Boxing every column to 1e6 and then 1e8 either way multiplies the optimum by 100.
                      KnownCase{"unbounded-21x15.json", LINDRAL_UNBOUNDED},
                      // A point within 1e-8 of every row and bound reaches 5.3e7 (maximising), far beyond
                      // the vertex at -13006.96.
                      KnownCase{"unbounded-21x24.json", LINDRAL_UNBOUNDED},
                      KnownCase{"infeasible-10x19.json", LINDRAL_INFEASIBLE},
                      // Not the nearby vertex at -64127.024. The optimum is exact: the vertex and its duals
                      // meet every row, bound and sign in rational arithmetic.
                      KnownCase{"p-37x21-optimal.json", LINDRAL_OPTIMAL, -64128.91375305007},
                      // x0 + 1e-8 x1 = 1 with x0 = 0: the optimum has x1 = 1e8.
                      KnownCase{"tiny-free-2x2.json", LINDRAL_OPTIMAL, 0.0},
                      KnownCase{"tiny-free-2x2.json", LINDRAL_OPTIMAL, 0.0, true},
                      // min -x1 with 1e-7 x1 + 1e8 x2 <= 1: a direction that leaves the row at a rate of
                      // 1e-15 of its other coefficient, bounded at -1e7.
                      KnownCase{"near-ray-2x1.json", LINDRAL_OPTIMAL, -1e7},
                      KnownCase{"near-ray-2x1.json", LINDRAL_OPTIMAL, -1e7, true}),
    [](const auto& info) {
        std::string name = info.param.file;
        name = name.substr(0, name.find('.')) + (info.param.unscaled ? "-unscaled" : "");
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

} // namespace
