// The population search on small non-smooth problems whose optima are worked by hand, with the
// generator started from a fixed seed so that runs repeat.
#include "solver/api.h"
#include "solver/population/nspEngine.h"
#include "solver/population/searchRandom.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace lindral {
namespace {

using Functions = std::function<void(const double* x, double* rows, double& objective)>;

const Functions* currentFunctions = nullptr;

int evaluateCurrent(HPROBLEM, int, int, double* objval, double* lhs, double* x, int, int) {
    (*currentFunctions)(x, lhs, *objval);
    return 0;
}

// A non-smooth problem in arrays the test owns: loadnlp, then loadnltype with non-smooth codes.
class NonsmoothProblem {
public:
    NonsmoothProblem(Functions functions, std::vector<double> lb, std::vector<double> ub,
                     std::vector<double> start, std::string senses = "", std::vector<double> rhs = {},
                     std::string ctype = "")
        : functions_(std::move(functions)), lb_(std::move(lb)), ub_(std::move(ub)), var_(std::move(start)),
          rhs_(rhs.empty() ? std::vector<double>{0.0} : std::move(rhs)), sense_(senses.begin(), senses.end()),
          ctype_(ctype.begin(), ctype.end()) {
        const int n = static_cast<int>(var_.size());
        const int m = static_cast<int>(senses.size());
        obj_.assign(n, 0.0);
        matval_.assign(std::max(1, n * m), 0.0);
        objtype_.assign(n, 'D');
        matvaltype_.assign(std::max(1, n * m), 'D');
        sense_.push_back('\0');
        currentFunctions = &functions_;
        lp_ = lindral::loadnlp("nonsmooth", n, m, 1, obj_.data(), rhs_.data(), sense_.data(), &marker_,
                               &marker_, &marker_, matval_.data(), var_.data(), lb_.data(), ub_.data(),
                               nullptr, n * m, &evaluateCurrent, nullptr);
        if (lp_ != nullptr) {
            lindral::loadnltype(lp_, objtype_.data(), matvaltype_.data());
            if (!ctype_.empty()) {
                lindral::loadctype(lp_, ctype_.data());
            }
        }
    }
    ~NonsmoothProblem() {
        if (lp_ != nullptr) {
            lindral::unloadprob(&lp_);
        }
    }
    HPROBLEM get() const { return lp_; }
    // The evaluation callback serves this problem from now on.
    void activate() const { currentFunctions = &functions_; }

private:
    Functions functions_;
    std::vector<double> lb_, ub_, var_, rhs_, obj_, matval_;
    std::vector<char> sense_, ctype_, objtype_, matvaltype_;
    int marker_ = -1;
    HPROBLEM lp_ = nullptr;
};

struct Outcome {
    int status = 0;
    double objective = 0.0;
    std::vector<double> x;
    bool operator==(const Outcome&) const = default;
};

Outcome solve(NonsmoothProblem& problem, int columns, std::int32_t seed) {
    const FixedSearchSeed fixed(seed);
    problem.activate();
    Outcome outcome;
    outcome.x.assign(columns, 0.0);
    EXPECT_EQ(lindral::optimize(problem.get()), 0);
    EXPECT_EQ(lindral::solution(problem.get(), &outcome.status, &outcome.objective, outcome.x.data(), nullptr,
                                nullptr, nullptr),
              0);
    return outcome;
}

bool allFinite(const std::vector<double>& values) {
    for (double v : values) {
        if (!std::isfinite(v)) {
            return false;
        }
    }
    return true;
}

// The four statistics of columns (or rows) 0..count-1; all of them finite is part of every check.
std::vector<std::vector<double>> statisticsOf(HPROBLEM lp, int count, bool rows) {
    std::vector<std::vector<double>> s(4, std::vector<double>(count, 0.0));
    const auto read = rows ? &lindral::constat : &lindral::varstat;
    EXPECT_EQ(read(lp, 0, count - 1, s[0].data(), s[1].data(), s[2].data(), s[3].data()), 0);
    for (const auto& values : s) {
        EXPECT_TRUE(allFinite(values));
    }
    return s;
}

class PopulationSearch : public ::testing::Test {
protected:
    void SetUp() override { lindral::setdefaults(LINDRAL_ALL_PROBLEMS); }
    void TearDown() override { lindral::setdefaults(LINDRAL_ALL_PROBLEMS); }
};

TEST_F(PopulationSearch, SumOfAbsoluteValues) {
    // By hand: 0 at (1, -2, 0.5).
    NonsmoothProblem problem(
        [](const double* x, double*, double& f) {
            f = std::fabs(x[0] - 1.0) + std::fabs(x[1] + 2.0) + std::fabs(x[2] - 0.5);
        },
        {-5.0, -5.0, -5.0}, {5.0, 5.0, 5.0}, {3.0, 3.0, 3.0});
    ASSERT_NE(problem.get(), nullptr);
    const Outcome outcome = solve(problem, 3, 12345);
    EXPECT_EQ(outcome.status, 65);
    EXPECT_NEAR(outcome.objective, 0.0, 0.01);
    EXPECT_NEAR(outcome.x[0], 1.0, 0.01);
    EXPECT_NEAR(outcome.x[1], -2.0, 0.01);
    EXPECT_NEAR(outcome.x[2], 0.5, 0.01);
    // The same seed repeats the run exactly.
    EXPECT_EQ(solve(problem, 3, 12345), outcome);
    const auto columns = statisticsOf(problem.get(), 3, false);
    for (int j = 0; j < 3; ++j) {
        EXPECT_LE(columns[2][j], columns[0][j]);
        EXPECT_LE(columns[0][j], columns[3][j]);
        EXPECT_GE(columns[1][j], 0.0);
    }
}

// By hand: max(x1 + x2, x1 - x2, 1 - 2 x1) is least at x2 = 0, x1 = 1/3, value 1/3; the row
// x1 - x2 >= -1 does not bind there.
NonsmoothProblem maximumOfLinearFunctions() {
    return NonsmoothProblem(
        [](const double* x, double* rows, double& f) {
            f = std::max({x[0] + x[1], x[0] - x[1], 1.0 - 2.0 * x[0]});
            rows[0] = x[0] - x[1];
        },
        {-3.0, -3.0}, {3.0, 3.0}, {2.0, -2.0}, "G", {-1.0});
}

// By hand, over the integer points with x1 + x2 <= 0.5, that is x1 + x2 <= 0: on x1 + x2 = 0,
// (2, -2) gives 0.6 + 0.6 = 1.2 and (1, -1) or (3, -3) give 2.0; on x1 + x2 = -1 the least is 2.2;
// (3, -2), nearest to (2.6, -1.4), breaks the row.
NonsmoothProblem integerProblem() {
    return NonsmoothProblem(
        [](const double* x, double* rows, double& f) {
            f = std::fabs(x[0] - 2.6) + std::fabs(x[1] + 1.4);
            rows[0] = x[0] + x[1];
        },
        {-5.0, -5.0}, {5.0, 5.0}, {0.0, 0.0}, "L", {0.5}, "II");
}

TEST_F(PopulationSearch, MaximumOfLinearFunctionsUnderARow) {
    NonsmoothProblem problem = maximumOfLinearFunctions();
    ASSERT_NE(problem.get(), nullptr);
    const Outcome outcome = solve(problem, 2, 777);
    EXPECT_EQ(outcome.status, 65);
    EXPECT_NEAR(outcome.objective, 1.0 / 3.0, 0.01);
    EXPECT_NEAR(outcome.x[0], 1.0 / 3.0, 0.02);
    EXPECT_NEAR(outcome.x[1], 0.0, 0.02);
    statisticsOf(problem.get(), 2, false);
    statisticsOf(problem.get(), 1, true);
}

TEST_F(PopulationSearch, IntegerColumnsAreRounded) {
    NonsmoothProblem problem = integerProblem();
    ASSERT_NE(problem.get(), nullptr);
    const Outcome outcome = solve(problem, 2, 4242);
    EXPECT_EQ(outcome.status, 65);
    EXPECT_NEAR(outcome.objective, 1.2, 1e-9);
    EXPECT_EQ(outcome.x, (std::vector<double>{2.0, -2.0}));
    EXPECT_EQ(solve(problem, 2, 4242), outcome);
}

TEST_F(PopulationSearch, MostSeedsReachTheOptimum) {
    // The search is a heuristic whose population may settle early; across seeds most runs still end
    // near the optimum.
    const auto successes = [](NonsmoothProblem& problem, double optimum, double tolerance) {
        int reached = 0;
        for (std::int32_t seed = 1; seed <= 20; ++seed) {
            const Outcome outcome = solve(problem, 2, seed);
            EXPECT_TRUE(std::isfinite(outcome.objective));
            reached += std::fabs(outcome.objective - optimum) <= tolerance ? 1 : 0;
        }
        return reached;
    };
    NonsmoothProblem linear = maximumOfLinearFunctions();
    EXPECT_GE(successes(linear, 1.0 / 3.0, 0.01), 15);
    NonsmoothProblem integer = integerProblem();
    EXPECT_GE(successes(integer, 1.2, 1e-9), 15);
}

TEST_F(PopulationSearch, AFreeColumnIsRefusedUnlessBoundsAreOptional) {
    NonsmoothProblem problem(
        [](const double* x, double*, double& f) { f = std::fabs(x[0] - 4.0) + std::fabs(x[1]); },
        {-1e30, -2.0}, {1e30, 2.0}, {0.0, 1.0});
    ASSERT_NE(problem.get(), nullptr);
    EXPECT_EQ(solve(problem, 2, 1).status, 3);
    // No population exists: the statistics describe the start point, without NaN.
    const auto columns = statisticsOf(problem.get(), 2, false);
    EXPECT_EQ(columns[0], (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(columns[1], (std::vector<double>{0.0, 0.0}));

    lindral::setintparam(problem.get(), 6003, 0);
    const Outcome searched = solve(problem, 2, 99);
    EXPECT_EQ(searched.status, 65);
    EXPECT_NEAR(searched.objective, 0.0, 0.05);
}

int stopAtOnce(HPROBLEM, int) {
    return 1;
}

TEST_F(PopulationSearch, TheNodeCallbackStopsTheRunAtTheFirstChild) {
    NonsmoothProblem problem = maximumOfLinearFunctions();
    ASSERT_NE(problem.get(), nullptr);
    ASSERT_EQ(lindral::setmipcallbackfunc(problem.get(), &stopAtOnce), 0);
    const Outcome outcome = solve(problem, 2, 777);
    EXPECT_EQ(outcome.status, LINDRAL_FEASIBLE_USER_STOP);
    EXPECT_TRUE(std::isfinite(outcome.objective));
}

// The largest population size that the parameter takes would ask for some 17 GB of pick counts alone:
// refused before anything is allocated, as out of memory (68), with no point to read.
TEST_F(PopulationSearch, APopulationBeyondMemoryIsRefusedBeforeItIsAllocated) {
    NonsmoothProblem problem = maximumOfLinearFunctions();
    ASSERT_NE(problem.get(), nullptr);
    ASSERT_EQ(lindral::setintparam(problem.get(), 6001, 2147483647), 0);
    EXPECT_EQ(solve(problem, 2, 3).status, 68);
    ASSERT_EQ(lindral::setintparam(problem.get(), 6001, 50), 0);
    EXPECT_EQ(solve(problem, 2, 3).status, 65);
}

// A time limit below one second leaves no time at the first look at the clock. A population of a million
// members takes long to draw, so the search must look at the clock while it draws them: every n + 1
// candidates, here after the third. Evaluations: the start point for the scaling, three candidates, then
// at the end the final point, the three members' rows for the statistics and the final point once more.
TEST_F(PopulationSearch, AHugePopulationStopsAtTheTimeLimitWhileItIsDrawn) {
    int evaluations = 0;
    NonsmoothProblem problem(
        [&evaluations](const double* x, double*, double& f) {
            ++evaluations;
            f = std::fabs(x[0] - 1.0) + std::fabs(x[1] + 2.0);
        },
        {-5.0, -5.0}, {5.0, 5.0}, {0.0, 0.0});
    ASSERT_NE(problem.get(), nullptr);
    ASSERT_EQ(lindral::setintparam(problem.get(), 6001, 1000000), 0);
    ASSERT_EQ(lindral::setdblparam(problem.get(), 1038, 0.05), 0);
    const Outcome outcome = solve(problem, 2, 11);
    EXPECT_EQ(outcome.status, LINDRAL_FEASIBLE_TIME_LIMIT);
    EXPECT_EQ(evaluations, 1 + 3 + 1 + 3 + 1);
    // The answer is the best of the three members, the start point among them.
    EXPECT_LE(outcome.objective, 3.0);
    const auto columns = statisticsOf(problem.get(), 2, false);
    EXPECT_LE(columns[2][0], 0.0);
    EXPECT_GE(columns[3][0], 0.0);
}

// Two columns in 200 equality rows: the IIS search adds two elastic columns a row, 402 in all, more than
// a problem may load but what the search must take. The time limit ends the search at its first report,
// with the set not complete.
TEST_F(PopulationSearch, AnIisSearchBeyondTheLoadLimitEndsAtItsTimeLimit) {
    NonsmoothProblem problem(
        [](const double* x, double* rows, double& f) {
            f = std::fabs(x[0]);
            for (int i = 0; i < 200; ++i) {
                rows[i] = std::fabs(x[0] - x[1]);
            }
        },
        {-1.0, -1.0}, {1.0, 1.0}, {0.0, 0.0}, std::string(200, 'E'), std::vector<double>(200, 5.0));
    ASSERT_NE(problem.get(), nullptr);
    ASSERT_EQ(lindral::setdblparam(problem.get(), 1038, 0.05), 0);
    problem.activate();
    int rows = -1;
    int columns = -1;
    ASSERT_EQ(lindral::findiis(problem.get(), &rows, &columns), 0);
    int status = 0;
    ASSERT_EQ(lindral::getiis(problem.get(), &status, nullptr, nullptr, &rows, nullptr, nullptr, &columns),
              0);
    EXPECT_EQ(status, 2);
}

TEST_F(PopulationSearch, RowsThatCannotBeMetEndInfeasibleWithStatisticsOfTheWholePopulation) {
    NonsmoothProblem problem(
        [](const double* x, double* rows, double& f) {
            f = std::fabs(x[0]);
            rows[0] = x[0];
        },
        {-1.0}, {1.0}, {0.0}, "G", {5.0});
    ASSERT_NE(problem.get(), nullptr);
    lindral::setintparam(problem.get(), 6002, 1);
    EXPECT_EQ(solve(problem, 1, 5).status, 2);
    statisticsOf(problem.get(), 1, false);
    statisticsOf(problem.get(), 1, true);
}

TEST(SearchRandomTest, MinimalStandardGeneratorWithShuffle) {
    // Every draw lies strictly inside (0, 1) and their mean is a half.
    SearchRandom random(-1);
    double least = 1.0;
    double largest = 0.0;
    double sum = 0.0;
    for (int k = 0; k < 10000; ++k) {
        const double u = random.uniform();
        least = std::min(least, u);
        largest = std::max(largest, u);
        sum += u;
    }
    EXPECT_GT(least, 0.0);
    EXPECT_LE(largest, 1.0 - 1.2e-7);
    EXPECT_NEAR(sum / 10000.0, 0.5, 0.01);
    // Gamma variates have the shape as their mean; Beta(a, b) has a / (a + b).
    for (double shape : {0.5, 1.0, 3.0}) {
        double total = 0.0;
        for (int k = 0; k < 20000; ++k) {
            const double g = random.gamma(shape);
            ASSERT_TRUE(std::isfinite(g));
            total += g;
        }
        EXPECT_NEAR(total / 20000.0, shape, 0.05 * shape + 0.02) << "shape " << shape;
    }
    double total = 0.0;
    for (int k = 0; k < 20000; ++k) {
        total += random.beta(2.0, 6.0);
    }
    EXPECT_NEAR(total / 20000.0, 0.25, 0.01);
}

// The integer the generator stored behind a uniform draw: the draws are multiples of 1 / (2^31 - 1).
long long drawnInteger(double u) {
    return std::llround(u * 2147483647.0);
}

TEST(SearchRandomTest, ShuffledSequenceStartsAsWorkedByHand) {
    // With seed 1 the generator gives x_n = 16807^n mod (2^31 - 1). Eight warm-up draws, then
    // x_9 .. x_40 fill the table from slot 31 down to slot 0, and x_40 = 784558821 picks the first slot:
    // 784558821 div 67108864 = 11 holds x_29 = 893351816. Its place takes x_41; 893351816 div 67108864
    // = 13 gives x_27 = 197493099, then slot 2 gives x_38 = 1624379149 (worked in exact integers).
    for (std::int32_t seed : {1, -1}) {
        SearchRandom random(seed);
        EXPECT_EQ(drawnInteger(random.uniform()), 893351816) << seed;
        EXPECT_EQ(drawnInteger(random.uniform()), 197493099) << seed;
        EXPECT_EQ(drawnInteger(random.uniform()), 1624379149) << seed;
    }
}

TEST(SearchRandomTest, PublishedCheckValueOfTheMinimalStandardGenerator) {
    // Park and Miller's check: from seed 1 the 10,000th value of the minimal standard generator is
    // 1043618065. Behind the 32-slot shuffle it is drawn 40 values after the warm-up and the table
    // began, enters the table with the 9,960th draw and, from seed 1, comes out as the 9,972nd draw
    // (the shuffle followed by hand in exact integer arithmetic).
    SearchRandom random(1);
    int position = 0;
    for (int draw = 1; draw <= 10000 && position == 0; ++draw)
        if (drawnInteger(random.uniform()) == 1043618065)
            position = draw;
    EXPECT_EQ(position, 9972);
}

} // namespace
} // namespace lindral
