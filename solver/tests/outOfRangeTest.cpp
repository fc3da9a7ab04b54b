// Programs whose answer lies beyond what a double holds, or whose right-hand side is the infinity bound:
// each ends with a status that says so, never optimal at an infinite objective or point, never unbounded
// where the exact optimum is finite, and never status 201 without its reason.
#include "solver/tests/lindralTest.h"

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr double Inf = 1e30;

struct OutOfRange {
    const char* name;
    LpArrays lp;
    std::string message;
};

void PrintTo(const OutOfRange& c, std::ostream* os) {
    *os << c.name;
}

std::vector<OutOfRange> outOfRangeCases() {
    return {
        // max 1e300 x with x <= 1e29: by hand the optimum is 1e329, beyond the largest double.
        {"OptimumOfACost", LpArrays::fromRows(-1, {1e300}, {{1.0}}, "L", {1e29}, {0.0}, {Inf}),
         "no status could be reported: the optimum lies beyond the range of doubles"},
        // max x1 with x1 <= 1e300 x0 and x0 in [0, 1e29]: bounded (x1 = 1e329 at the optimum), where a scaled
        // bound of x0 once reached the infinity bound and the answer was unbounded.
        {"OptimumOfARow",
         LpArrays::fromRows(-1, {0.0, 1.0}, {{-1e300, 1.0}}, "L", {0.0}, {0.0, 0.0}, {1e29, Inf}),
         "no status could be reported: the optimum lies beyond the range of doubles"},
        // x <= 1e30: the right-hand side is the infinity bound, so the row has no bound at all.
        {"RowAtTheInfinityBound", LpArrays::fromRows(1, {1.0}, {{1.0}}, "L", {1e30}, {0.0}, {10.0}),
         "row 0 has no finite bound: a right-hand side of 1e30 or more is no bound"},
    };
}

class OutOfRangeAnswer : public LindralTest, public ::testing::WithParamInterface<OutOfRange> {};

TEST_P(OutOfRangeAnswer, EndsWithAStatusAndItsReason) {
    OutOfRange c = GetParam();
    ASSERT_EQ(setintparam(LINDRAL_ALL_PROBLEMS, 990, 1), 0);
    LoadedProblem problem(c.lp.load());
    ASSERT_NE(problem.get(), nullptr);
    ASSERT_EQ(optimize(problem.get()), 0);
    int status = 0;
    ASSERT_EQ(solution(problem.get(), &status, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(status, 201);
    EXPECT_EQ(takeMessages(), (std::vector<Message>{{"optimize", c.message}}));
}

INSTANTIATE_TEST_SUITE_P(Programs, OutOfRangeAnswer, ::testing::ValuesIn(outOfRangeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
