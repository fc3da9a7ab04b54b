// Linear programs whose rows and columns are multiplied by powers of ten between 1e-3 and 1e3 (the
// coefficients then span about 1e-6 to 1e6): built around a chosen optimum, so that the optimal objective
// is known by construction, they must come back optimal at it with a point inside their rows and bounds,
// and the infeasible and unbounded ones built the same way must keep their status.
#include "solver/tests/knownOptimumLp.h"

#include <cmath>
#include <ostream>
#include <string>
#include <utility>

namespace {

struct ScaledCase {
    int columns;
    int rows;
    std::uint64_t seed;
    int objsen;
    int status;
    // Columns of unit size around a vertex with as many tight rows as basic columns, where named
    // "UnitColumns"; with "WideCoefficients", rows and columns scaled by up to 1e4 either way and
    // coefficients spread over 1e-2 to 1e2 before that.
    const char* variant = "";
};

std::string caseName(const ScaledCase& c) {
    const char* kind = c.status == LINDRAL_OPTIMAL      ? "Optimal"
                       : c.status == LINDRAL_INFEASIBLE ? "Infeasible"
                                                        : "Unbounded";
    return std::string(kind) + (c.objsen < 0 ? "Max" : "Min") + std::to_string(c.columns) + "x" +
           std::to_string(c.rows) + "Seed" + std::to_string(c.seed) + c.variant;
}

void PrintTo(const ScaledCase& c, std::ostream* os) {
    *os << caseName(c);
}

class ScaledLp : public LindralTest, public ::testing::WithParamInterface<ScaledCase> {};

TEST_P(ScaledLp, KeepsItsStatusAndItsOptimum) {
    const ScaledCase& c = GetParam();
    KnownOptimumShape shape{c.columns, c.rows, c.seed, 3.0, c.objsen};
    if (std::string(c.variant) == "UnitColumns") {
        shape.columnDecades = 0.0;
        shape.tightRatio = 1.0;
    } else if (std::string(c.variant) == "WideCoefficients") {
        shape.decades = 4.0;
        shape.coefficientDecades = 2.0;
    }
    KnownOptimumLp lp = c.status == LINDRAL_OPTIMAL      ? optimalLp(shape)
                        : c.status == LINDRAL_INFEASIBLE ? infeasibleLp(shape)
                                                         : unboundedLp(shape);
    LoadedProblem problem(lp.arrays.load());
    ASSERT_NE(problem.get(), nullptr);
    ASSERT_EQ(optimize(problem.get()), 0);
    int status = 0;
    double objective = 0.0;
    std::vector<double> x(lp.arrays.numcols);
    std::vector<double> slack(lp.arrays.numrows);
    ASSERT_EQ(solution(problem.get(), &status, &objective, x.data(), nullptr, slack.data(), nullptr), 0);
    ASSERT_EQ(status, c.status);
    if (c.status == LINDRAL_OPTIMAL) {
        EXPECT_NEAR(objective, lp.objective, 1e-7 * std::fabs(lp.objective));
        EXPECT_LE(relativeViolation(lp, x), 1e-9);
        // The slacks are those of the point handed back, also where it was solved a second time.
        const LpArrays& a = lp.arrays;
        std::vector<long double> activity(a.numrows, 0.0L);
        std::vector<long double> terms(a.numrows, 0.0L);
        for (int j = 0; j < a.numcols; ++j) {
            for (int k = a.matbeg[j]; k < a.matbeg[j] + a.matcnt[j]; ++k) {
                activity[a.matind[k]] += static_cast<long double>(a.matval[k]) * x[j];
                terms[a.matind[k]] += std::fabs(static_cast<long double>(a.matval[k]) * x[j]);
            }
        }
        for (int i = 0; i < a.numrows; ++i) {
            const long double expected = a.rhs[i] - activity[i];
            EXPECT_LE(std::fabs(slack[i] - expected), 1e-12L * (terms[i] + std::fabs(a.rhs[i]) + 1.0L)) << i;
        }
    }
}

// Before the checks that decide a status were made relative to the scale of what they judge, six of the
// optimal ones ended infeasible (2) in phase 1, or not linear (200) in the final check: 150 x 200 seeds 4
// and 5 in both senses, 200 x 400 seed 2 maximised and 300 x 600 seed 3. Before phase 2 went on with finer
// pricing while its objective fell, the unit-column one ended 3.6e-7 of its value above the optimum,
// where the absolute pricing tolerance stopped it. Before a solution that fails the final check was solved
// again from its basis entered afresh, the wide-coefficient ones came back optimal with the right
// objective at points that left a bound or a row by 8e-7 (seed 1) up to 5e-2 (seed 27) of its scale,
// where the ratio test's pivot tolerance had let basic columns drift past their bounds.
const ScaledCase scaledCases[] = {
    {150, 200, 1, 1, LINDRAL_OPTIMAL},
    {150, 200, 4, 1, LINDRAL_OPTIMAL},
    {150, 200, 5, 1, LINDRAL_OPTIMAL},
    {150, 200, 4, -1, LINDRAL_OPTIMAL},
    {150, 200, 5, -1, LINDRAL_OPTIMAL},
    {200, 400, 1, 1, LINDRAL_OPTIMAL},
    {200, 400, 2, -1, LINDRAL_OPTIMAL},
    {300, 600, 3, 1, LINDRAL_OPTIMAL},
    {150, 300, 3, 1, LINDRAL_OPTIMAL, "UnitColumns"},
    {600, 45, 1, 1, LINDRAL_OPTIMAL, "WideCoefficients"},
    {600, 48, 4, -1, LINDRAL_OPTIMAL, "WideCoefficients"},
    {600, 71, 27, 1, LINDRAL_OPTIMAL, "WideCoefficients"},
    {600, 72, 28, -1, LINDRAL_OPTIMAL, "WideCoefficients"},
    {600, 51, 37, 1, LINDRAL_OPTIMAL, "WideCoefficients"},
    {600, 57, 13, 1, LINDRAL_OPTIMAL, "WideCoefficients"},
    {150, 200, 1, 1, LINDRAL_INFEASIBLE},
    {150, 200, 2, -1, LINDRAL_INFEASIBLE},
    {200, 400, 3, 1, LINDRAL_INFEASIBLE},
    {150, 200, 1, 1, LINDRAL_UNBOUNDED},
    {150, 200, 2, -1, LINDRAL_UNBOUNDED},
    {200, 400, 2, 1, LINDRAL_UNBOUNDED},
};

INSTANTIATE_TEST_SUITE_P(PowersOfTen, ScaledLp, ::testing::ValuesIn(scaledCases),
                         [](const auto& info) { return caseName(info.param); });

// An infeasible problem with coefficients spread over 1e-3 to 1e3, its rows and columns scaled by up to
// 1e4 either way: phase 1 met a column that no row stopped (entries below the pivot tolerance), which its
// sum, bounded below by 0, cannot have, and the problem was called unbounded (3). Solved again from its
// basis it meets the same: a numerical failure (201), not a claim about the problem.
TEST_F(LindralTest, PhaseOneThatNoRowStopsIsNoUnboundedProblem) {
    KnownOptimumShape shape{60, 30, 78, 4.0, 1};
    shape.coefficientDecades = 3.0;
    KnownOptimumLp lp = infeasibleLp(shape);
    LoadedProblem problem(lp.arrays.load());
    ASSERT_EQ(optimize(problem.get()), 0);
    int status = 0;
    ASSERT_EQ(solution(problem.get(), &status, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_TRUE(status == LINDRAL_INFEASIBLE || status == 201) << status;
}

// A solve stopped by its iteration limit in phase 1 is feasible (5) or not (6) as its point meets the rows,
// each to its own scale. 150 x 200 seed 4 ends phase 1 after 1820 iterations with a phase-1 sum of 1.03e-8
// (scaled units) and a point that meets every row to 1.1e-12 of its scale; one iteration earlier rows are
// off by 1.2e-5 of theirs. Judged by the sum against the plain tolerance, 1e-8, both were infeasible.
TEST_F(LindralTest, AStopInPhaseOneIsFeasibleWhereThePointMeetsTheRowsToTheirScale) {
    KnownOptimumLp lp = optimalLp({150, 200, 4, 3.0, 1});
    for (const auto& [limit, status] : {std::pair{1819, LINDRAL_INFEASIBLE_ITERATION_LIMIT},
                                        std::pair{1820, LINDRAL_FEASIBLE_ITERATION_LIMIT}}) {
        LoadedProblem problem(lp.arrays.load());
        ASSERT_EQ(setintparam(problem.get(), 1020, limit), 0);
        ASSERT_EQ(optimize(problem.get()), 0);
        int reported = 0;
        std::vector<double> x(lp.arrays.numcols);
        ASSERT_EQ(solution(problem.get(), &reported, nullptr, x.data(), nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(reported, status) << limit;
        EXPECT_EQ(relativeViolation(lp, x) <= 1e-9, status == LINDRAL_FEASIBLE_ITERATION_LIMIT) << limit;
    }
}

} // namespace
