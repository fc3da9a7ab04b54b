// The rational oracle that judges the linear engine's statuses, checked first by itself: small problems
// solved by hand, every case file whose exact truth is known, and on each of them the certificate of its
// status checked apart from the simplex that found it.
#include "solver/tests/rationalOracle.h"

#include "solver/tests/caseTruths.h"
#include "solver/tests/solverCase.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Bound = std::optional<mpq_class>;
const Bound None;

struct HandProblem {
    const char* name;
    ExactProblem problem;
    int status;
    mpq_class optimum;
};

void PrintTo(const HandProblem& p, std::ostream* os) {
    *os << p.name;
}

mpq_class q(long numerator, long denominator = 1) {
    mpq_class value(numerator, denominator);
    value.canonicalize();
    return value;
}

std::vector<HandProblem> handProblems() {
    std::vector<HandProblem> problems;
    // min -x - y, x + 2y <= 4, 3x + y <= 6, x, y >= 0: both rows bind at (8/5, 6/5).
    problems.push_back({"two rows binding",
                        {1,
                         {q(-1), q(-1)},
                         {{q(1), q(2)}, {q(3), q(1)}},
                         {None, None},
                         {q(4), q(6)},
                         {q(0), q(0)},
                         {None, None}},
                        LINDRAL_OPTIMAL,
                        q(-14, 5)});
    // x + y >= 3 with x, y in [0, 1].
    problems.push_back({"bounds below a row",
                        {1, {q(1), q(1)}, {{q(1), q(1)}}, {q(3)}, {None}, {q(0), q(0)}, {q(1), q(1)}},
                        LINDRAL_INFEASIBLE,
                        q(0)});
    // min -x, x - y <= 1, x, y >= 0: x = y + 1 goes on for ever.
    problems.push_back({"a ray",
                        {1, {q(-1), q(0)}, {{q(1), q(-1)}}, {None}, {q(1)}, {q(0), q(0)}, {None, None}},
                        LINDRAL_UNBOUNDED,
                        q(0)});
    // max x + 2y with x in [0, 3], y in [-1, 2] and the range 1 <= x + y <= 4: y = 2, x = 2, 6.
    problems.push_back({"a range and a maximum",
                        {-1, {q(1), q(2)}, {{q(1), q(1)}}, {q(1)}, {q(4)}, {q(0), q(-1)}, {q(3), q(2)}},
                        LINDRAL_OPTIMAL,
                        q(6)});
    // min x + y, x - y = 1/3, x free, y in [1/7, 5]: y = 1/7, x = 10/21, 13/21.
    problems.push_back(
        {"a free column in an equality",
         {1, {q(1), q(1)}, {{q(1), q(-1)}}, {q(1, 3)}, {q(1, 3)}, {None, q(1, 7)}, {None, q(5)}},
         LINDRAL_OPTIMAL,
         q(13, 21)});
    // max x with x <= 5 by its bound only: the bound flips, no row binds.
    problems.push_back({"a bound flip",
                        {-1, {q(1), q(0)}, {{q(0), q(1)}}, {None}, {q(1)}, {q(-2), q(0)}, {q(5), None}},
                        LINDRAL_OPTIMAL,
                        q(5)});
    // The range 2 <= x <= 1 of a row can never be met.
    problems.push_back(
        {"a crossed range", {1, {q(0)}, {{q(1)}}, {q(2)}, {q(1)}, {None}, {None}}, LINDRAL_INFEASIBLE, q(0)});
    // Beale's problem, on which the largest-coefficient rule cycles: Bland's rule reaches -5/4 at x4 = x6
    // = 1.
    problems.push_back(
        {"Beale's cycling problem",
         {1,
          {q(-3, 4), q(20), q(-1, 2), q(6)},
          {{q(1, 4), q(-8), q(-1), q(9)}, {q(1, 2), q(-12), q(-1, 2), q(3)}, {q(0), q(0), q(1), q(0)}},
          {None, None, None},
          {q(0), q(0), q(1)},
          {q(0), q(0), q(0), q(0)},
          {None, None, None, None}},
         LINDRAL_OPTIMAL,
         q(-5, 4)});
    // A degenerate vertex: x + y <= 0 and x - y <= 0 at the origin, min -x: optimum 0 at (0, 0).
    problems.push_back({"a degenerate vertex",
                        {1,
                         {q(-1), q(0)},
                         {{q(1), q(1)}, {q(1), q(-1)}},
                         {None, None},
                         {q(0), q(0)},
                         {None, None},
                         {None, None}},
                        LINDRAL_OPTIMAL,
                        q(0)});
    return problems;
}

class HandSolved : public ::testing::TestWithParam<HandProblem> {};

TEST_P(HandSolved, GivesTheHandsStatusAndOptimumWithACertificate) {
    const HandProblem& p = GetParam();
    const ExactSolution s = solveExactly(p.problem);
    ASSERT_EQ(s.status, p.status);
    if (s.status == LINDRAL_OPTIMAL) {
        EXPECT_EQ(s.objective, p.optimum) << s.objective.get_str();
    }
    EXPECT_EQ(certificateFault(p.problem, s), "");
}

INSTANTIATE_TEST_SUITE_P(Problems, HandSolved, ::testing::ValuesIn(handProblems()));

// A certificate that is wrong is caught: the checker does not take the simplex's word.
TEST(RationalOracle, RefusesAWrongCertificate) {
    const ExactProblem p = handProblems()[0].problem;
    ExactSolution s = solveExactly(p);
    ExactSolution shifted = s;
    shifted.x[0] += q(1, 1000);
    shifted.objective -= q(1, 1000);
    EXPECT_NE(certificateFault(p, shifted), "");
    ExactSolution loose = s;
    loose.rowMultipliers[0] /= 2;
    EXPECT_NE(certificateFault(p, loose), "");
    ExactSolution claimed = s;
    claimed.status = LINDRAL_INFEASIBLE;
    EXPECT_NE(certificateFault(p, claimed), "");
}

// A rational rounds to its nearest double, not towards zero as GMP's conversion does.
TEST(RationalOracle, RoundsToTheNearestDouble) {
    const mpq_class third(1, 3);
    EXPECT_EQ(nearestDouble(third), 1.0 / 3.0);
    EXPECT_EQ(nearestDouble(-third), -1.0 / 3.0);
    EXPECT_EQ(nearestDouble(q(2, 3)), 2.0 / 3.0);
    EXPECT_EQ(nearestDouble(mpq_class(0.1)), 0.1);
}

class CaseSolved : public ::testing::TestWithParam<CaseTruth> {};

TEST_P(CaseSolved, GivesTheCasesExactTruthWithACertificate) {
    const CaseTruth& truth = GetParam();
    const ExactProblem problem = exactProblem(solverCase(truth.file));
    const ExactSolution s = solveExactly(problem);
    EXPECT_EQ(certificateFault(problem, s), "");
    ASSERT_EQ(s.status, truth.status);
    if (s.status == LINDRAL_OPTIMAL) {
        EXPECT_NEAR(nearestDouble(s.objective), truth.optimum, 1e-15 * std::fabs(truth.optimum));
    }
}

std::vector<CaseTruth> exactCases() {
    std::vector<CaseTruth> cases;
    for (const CaseTruth& truth : caseTruths()) {
        if (truth.exact) {
            cases.push_back(truth);
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, CaseSolved, ::testing::ValuesIn(exactCases()), [](const auto& info) {
    std::string name = info.param.file;
    name = name.substr(0, name.find('.'));
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

} // namespace
