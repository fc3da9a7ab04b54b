// A row whose terms are huge and cancel, x1 + x2 - x3 >= 1 (or = 1) with x1 in [S/2, S], x3 fixed at S
// and x2 in [0, 1 - d]: at best the row reaches 1 - d, short of its right-hand side by d. Whether that is
// within the feasibility tolerance depends on the row's terms, about 2S, not on its right-hand side. The
// answer must be infeasible, or optimal at a point inside every bound that meets the row to the tolerance
// relative to its terms; where d is beyond that tolerance it must be infeasible.
#include "solver/tests/lindralTest.h"

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr double Tolerance = 1e-8;

struct CancellingCase {
    double size;
    double shortfall;
    char sense;
    // x2 is the problem's first column (else x1 is); the objective is 0, or x1 pulled down, away from
    // the row.
    bool x2First;
    double costOfX1;
};

void PrintTo(const CancellingCase& c, std::ostream* os) {
    *os << "S " << c.size << " d " << c.shortfall << " sense " << c.sense << (c.x2First ? " x2 first" : "")
        << " cost of x1 " << c.costOfX1;
}

class CancellingRow : public LindralTest, public ::testing::WithParamInterface<CancellingCase> {};

TEST_P(CancellingRow, IsInfeasibleOrKeepsItsBoundsAndItsRow) {
    const CancellingCase& c = GetParam();
    const double s = c.size;
    // Columns x1, x2, x3, or x2, x1, x3.
    const int a = c.x2First ? 1 : 0;
    const int b = 1 - a;
    std::vector<double> cost(3, 0.0), lb(3), ub(3);
    cost[a] = c.costOfX1;
    lb[a] = s / 2.0;
    ub[a] = s;
    lb[b] = 0.0;
    ub[b] = 1.0 - c.shortfall;
    lb[2] = ub[2] = s;
    LpArrays lp = LpArrays::fromRows(1, cost, {{1.0, 1.0, -1.0}}, std::string(1, c.sense), {1.0}, lb, ub);
    LoadedProblem problem(lp.load());
    ASSERT_NE(problem.get(), nullptr);
    ASSERT_EQ(optimize(problem.get()), 0);
    int status = 0;
    double x[3] = {};
    ASSERT_EQ(solution(problem.get(), &status, nullptr, x, nullptr, nullptr, nullptr), 0);
    const double terms = std::fabs(x[0]) + std::fabs(x[1]) + std::fabs(x[2]);
    // The best the row can reach is 1 - d, at x1 = S and x2 = 1 - d.
    if (c.shortfall > Tolerance * (3.0 * s + 2.0)) {
        EXPECT_EQ(status, LINDRAL_INFEASIBLE);
    }
    if (status == LINDRAL_INFEASIBLE) {
        return;
    }
    ASSERT_EQ(status, LINDRAL_OPTIMAL);
    for (int j = 0; j < 3; ++j) {
        const double slack = Tolerance * (std::fabs(lp.ub[j]) + 1.0);
        EXPECT_GE(x[j], lp.lb[j] - Tolerance * (std::fabs(lp.lb[j]) + 1.0)) << j;
        EXPECT_LE(x[j], lp.ub[j] + slack) << j;
    }
    const double row = x[a] + x[b] - x[2];
    EXPECT_GE(row, 1.0 - Tolerance * (terms + 2.0));
    if (c.sense == 'E') {
        EXPECT_LE(row, 1.0 + Tolerance * (terms + 2.0));
    }
}

std::vector<CancellingCase> cancellingCases() {
    std::vector<CancellingCase> cases;
    for (const char sense : {'G', 'E'}) {
        for (int decade = 4; decade <= 10; ++decade) {
            for (const double d : {1e-6, 1e-4, 1e-2, 0.1, 0.5, 1.0, 10.0}) {
                for (const bool x2First : {false, true}) {
                    for (const double cost : {0.0, 1.0}) {
                        cases.push_back({std::pow(10.0, decade), d, sense, x2First, cost});
                    }
                }
            }
        }
    }
    return cases;
}

// Before the residue of phase 1 was judged by the row's terms and taken into its right-hand side, S 1e9
// with '=', x2 first and no objective came back optimal at x2 = 1 with its upper bound at 0.9.
INSTANTIATE_TEST_SUITE_P(SizesAndShortfalls, CancellingRow, ::testing::ValuesIn(cancellingCases()));

} // namespace
