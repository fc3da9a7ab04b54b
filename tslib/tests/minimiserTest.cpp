#include "tslib/minimiser.h"

#include "tslib/errors.h"
#include "tslib/random.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace tslib;

using Point = std::vector<double>;

// An elliptic bowl with its minimum 0 at (1, -0.5), inside the box [-2, 3] x [-2, 1].
double Bowl(std::span<const double> p) {
    return (p[0] - 1) * (p[0] - 1) + 2 * (p[1] + 0.5) * (p[1] + 0.5);
}

const Point kBowlLower = {-2, -2};
const Point kBowlUpper = {3, 1};

// Runs the minimiser from `seed` and keeps every point it evaluates, the final one included. The stop flag
// is raised inside the evaluation numbered `stopAt` (1-based; 0 never).
struct Recorded {
    MinimiserResult result;
    std::vector<Point> trace;
};

Recorded Record(const MinimiserObjective& f, const Point& lower, const Point& upper,
                const AnnealingSimplexOptions& options, std::uint32_t seed, int stopAt = 0) {
    Recorded run;
    bool stop = false;
    const MinimiserObjective recording = [&](std::span<const double> p) {
        run.trace.emplace_back(p.begin(), p.end());
        if (static_cast<int>(run.trace.size()) == stopAt)
            stop = true;
        return f(p);
    };
    SetRandomSeed(seed);
    run.result = MinimiseAnnealingSimplex(lower, upper, recording, options, stop);
    return run;
}

AnnealingSimplexOptions Options(int populationSize, int maxEvaluations) {
    AnnealingSimplexOptions options;
    options.populationSize = populationSize;
    options.maxEvaluations = maxEvaluations;
    return options;
}

void ExpectSameTrace(const std::vector<Point>& actual, const std::vector<Point>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        for (std::size_t j = 0; j < expected[i].size(); ++j)
            EXPECT_DOUBLE_EQ(actual[i][j], expected[i][j]) << "evaluation " << i + 1 << ", variable " << j;
}

// Traces computed once with a separate Python rendering of the algorithm (its own generator, the steps
// written out one by one). Both bowl cases draw a 3-vertex simplex from 5 members. The first passes through
// an inside contraction with a shrink, expansions, outside contractions, and uphill moves with a line search
// and with a mutation that is worse than the vertex (so the acceptance draw happens); the second has a
// mutation that improves the vertex (no acceptance draw). The plane case starts from a given point with a
// population raised from 1 to n + 1 = 3, so the simplex is the whole population; a reflected point clipped
// by a bound, though better than every vertex, gets an outside contraction instead of an expansion, and an
// expansion ends at a bound although the clipped point is still better than the reflected one. In the
// penalty case no line search finds a value below 1e20, so every uphill move ends in a mutation, one of them
// taken by the acceptance draw.
struct TraceCase {
    const char* name;
    double (*f)(std::span<const double>);
    std::uint32_t seed;
    int populationSize;
    int maxEvaluations;
    Point startPoint;
    int evaluations;
    double bestValue;
    std::vector<Point> trace;
    // With the stop flag raised inside evaluation K (K = 1, 2, ...): the index in `trace` of the point the
    // stopped run returns.
    std::vector<int> returnedWhenStoppedAt;
};

double Plane(std::span<const double> p) {
    return p[0] + 2 * p[1];
}

// Every candidate refused, as a model with a penalty for failure would answer.
double Penalty(std::span<const double>) {
    return 1e30;
}

const TraceCase kTraceCases[] = {
    {"RandomSimplexFromFiveMembers",
     Bowl,
     115,
     5,
     30,
     {},
     30,
     5.428426650776863e-05,
     {{1.0434650927782059, -0.670218124287203},
      {-1.3135713716037571, -1.1248528889846057},
      {-1.363831621594727, -1.7573226152453572},
      {-0.6216320074163377, -0.9118153674062341},
      {0.586551820859313, 0.713766562519595},
      {-2, -2},
      {-0.7330969189208097, -0.7569790738822519},
      {-0.9676016895100474, -1.01833412819542},
      {-0.01754009327851236, -0.09902440244331956},
      {-0.035129460213166874, 0.09199947460881708},
      {0.7966522138606797, 1},
      {2.5824648485290975, 0.7406346253452484},
      {-2, -2},
      {-1.2831622551591237, 0.4764915129038635},
      {-2, -1.4342912511060284},
      {3, 1},
      {-1.37324193081974, -1.4347376212238476},
      {0.33965180628707325, -0.4811094229981572},
      {1.1009501492365974, 0.45656255607769936},
      {0.642749818095641, 0.09257920977125172},
      {0.5867132159003455, 0.2607137813384288},
      {0.44836493037255487, 0.1783490508370447},
      {0.6116068020217966, -0.2747881670043112},
      {1.0072776280399123, -0.4991874741171965},
      {1.3700230434832938, -0.7049135841340709},
      {1.8210987972701684, -0.9607350396198053},
      {0.8751853975632523, -1.089215077388752},
      {0.7434291302453759, -0.6979275666929458},
      {1.2914235771658098, -0.6897774376531274},
      {1.0530820237261516, -0.637523041916934},
      {1.0072776280399123, -0.4991874741171965}},
     {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 23, 23, 23, 23}},
    {"ImprovingMutation",
     Bowl,
     4154,
     5,
     30,
     {},
     30,
     0.009149169472201154,
     {{-0.23866095044650137, -0.5766679607331753},
      {0.935223710956052, -0.811412654351443},
      {1.052160459337756, -0.6117802923545241},
      {0.8675688768271357, -0.9752755560912192},
      {-0.2853686122689396, 0.5660631339997053},
      {1.5197372267256284, -1.065101991556924},
      {0.9133659453392866, -0.8966689409610691},
      {0.9649267062340399, -0.767202308219114},
      {1.0220631584298638, -0.6450902269134962},
      {1.0535073405741877, -0.5778876901960164},
      {1.1072744182269174, -0.46297663944695566},
      {1.188886133519481, -0.2885560020027427},
      {1.241222184673405, -0.1767033424812947},
      {2.5298143621072375, -2},
      {-0.04125152651758021, 0.341256912499255},
      {1.1887440514651355, -0.3018998257379346},
      {1.172825175938056, -0.33628184559343244},
      {1.2628108463676042, -0.19013949495645566},
      {0.7704699519700733, -1.123870248996687},
      {0.5157281287867357, -1.6069913493424663},
      {0.2531149090389935, -2},
      {1.9243846092480623, 0.9572073213620407},
      {-0.794223268461189, -2},
      {2.4640987025221275, 0.6878703093150081},
      {-0.6988798471246129, -0.5384945107249565},
      {0.12272458531462171, -0.2199382018164081},
      {1.2126303436465666, -0.22443120887654833},
      {1.1357687408368549, -0.4099630395451358},
      {1.0797174387823367, -0.5373784659007399},
      {1.1400497970824865, -0.39962924252019405},
      {1.0797174387823367, -0.5373784659007399}},
     {0,  0,  0,  0,  0,  0,  5,  2,  2,  2,  2,  2,  2,  10, 10,
      10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10}},
    {"GivenStartPointAndBoundsInTheWay",
     Plane,
     3,
     1,
     10,
     {0.5, 0.5},
     11,
     -5.288625745895848,
     {{0.5, 0.5},
      {-1.5293009094893932, -0.4388434321153909},
      {2.4282298046164215, -0.7591943859588355},
      {-2, 1},
      {-2, 0.5744522804242275},
      {-2, -0.31314340743688696},
      {-2, -0.12170334497148268},
      {-1.5085473784178483, -1.4102510701951774},
      {-1.2886257458958479, -2},
      {-0.8274079474242866, -2},
      {-0.9003379322815626, -1.9993329883568782},
      {-1.2886257458958479, -2}},
     {0, 0, 0, 0, 0, 1, 1, 5, 5, 8, 8}},
    {"NothingBelowTheLineThreshold",
     Penalty,
     4,
     3,
     12,
     {},
     14,
     1e30,
     {{-1.3724012130405754, -0.9498378490097821},
      {-0.8641077058855444, -0.5481734797358513},
      {2.3392693635541946, -1.220594513695687},
      {1.9002386117270333, -0.8483171348754086},
      {-1.182792365530646, -0.9439559840212417},
      {-2, -0.9878253211752352},
      {2.7212402993725595, 0.9917526586360144},
      {0.07182362677649623, -0.9050364822357155},
      {2.3191486277938855, -0.8353221075377548},
      {3, -0.8128407781012346},
      {2.8351041492354, -1.276520497657065},
      {-0.3966177373425428, -0.6723431327180388},
      {3, -1.3295336144447671},
      {3, 0.2998680532220489},
      {-0.3966177373425428, -0.6723431327180388}},
     {0, 0, 0, 0, 3, 3, 3, 3, 7, 7, 10, 10, 11, 11}},
};

void PrintTo(const TraceCase& c, std::ostream* os) {
    *os << c.name;
}

class MinimiserTraceTest : public testing::TestWithParam<TraceCase> {};

TEST_P(MinimiserTraceTest, FollowsAnIndependentTraceOfTheSteps) {
    const TraceCase& c = GetParam();
    AnnealingSimplexOptions options = Options(c.populationSize, c.maxEvaluations);
    options.startPoint = c.startPoint;
    const Recorded run = Record(c.f, kBowlLower, kBowlUpper, options, c.seed);
    ExpectSameTrace(run.trace, c.trace);
    EXPECT_EQ(run.result.evaluations, c.evaluations);
    EXPECT_DOUBLE_EQ(run.result.bestValue, c.bestValue);
    EXPECT_EQ(run.result.x, run.trace.back()); // the returned point is the one evaluated last
}

// The run ends at the first reading of the flag (after the start population, after every combination, at
// the head of a generation after a mutation) and evaluates the best member of the last complete generation
// once more. In the first case evaluation 24 is the best point seen, but a stop returns it only once its
// generation has completed, from evaluation 27 on.
TEST_P(MinimiserTraceTest, StopEndsTheRunWithTheBestMemberOfTheLastCompleteGeneration) {
    const TraceCase& c = GetParam();
    AnnealingSimplexOptions options = Options(c.populationSize, c.maxEvaluations);
    options.startPoint = c.startPoint;
    const int members = std::max(c.populationSize, 3);
    for (int stopAt = 1; stopAt <= c.evaluations; ++stopAt) {
        SCOPED_TRACE(testing::Message() << "stop in evaluation " << stopAt);
        const Recorded run = Record(c.f, kBowlLower, kBowlUpper, options, c.seed, stopAt);
        const int evaluations = std::max(stopAt, members);
        EXPECT_EQ(run.result.evaluations, evaluations);
        ASSERT_EQ(run.trace.size(), static_cast<std::size_t>(evaluations) + 1);
        ExpectSameTrace(std::vector<Point>(run.trace.begin(), run.trace.end() - 1),
                        std::vector<Point>(c.trace.begin(), c.trace.begin() + evaluations));
        const Point& returned = c.trace[c.returnedWhenStoppedAt[stopAt - 1]];
        EXPECT_EQ(run.trace.back(), returned);
        EXPECT_EQ(run.result.x, returned);
        EXPECT_EQ(run.result.bestValue, c.f(returned));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MinimiserTraceTest, testing::ValuesIn(kTraceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MinimiserTest, FirstStartMemberComesFromTheFirstTwoDraws) {
    // After seed 115 the states are 2614316608 and 1903789889 (seed * 134775813 + 1 mod 2^32).
    const Recorded run = Record(Bowl, kBowlLower, kBowlUpper, Options(5, 0), 115);
    EXPECT_DOUBLE_EQ(run.trace[0][0], -2 + 2614316608 / 4294967296.0 * 5);
    EXPECT_DOUBLE_EQ(run.trace[0][1], -2 + 1903789889 / 4294967296.0 * 3);
}

// Known minima in a box, reached within a fixed budget from several seeds. Every evaluated point must lie
// in the box.
struct QualityCase {
    const char* name;
    double (*f)(std::span<const double>);
    Point lower;
    Point upper;
    Point minimum;
    int populationSize;
    int maxEvaluations;
    double valueTolerance;
    double pointTolerance;
};

double ShiftedSphere(std::span<const double> p) {
    const double shift[] = {1, -2, 0.5, 3};
    double sum = 0;
    for (std::size_t j = 0; j < p.size(); ++j)
        sum += (p[j] - shift[j]) * (p[j] - shift[j]);
    return sum;
}

double Rosenbrock(std::span<const double> p) {
    return 100 * std::pow(p[1] - p[0] * p[0], 2) + std::pow(1 - p[0], 2);
}

double Rastrigin(std::span<const double> p) {
    double sum = 10.0 * p.size();
    for (double x : p)
        sum += x * x - 10 * std::cos(2 * 3.141592653589793 * x);
    return sum;
}

const QualityCase kQualityCases[] = {
    {"ShiftedSphere", ShiftedSphere, {-5, -5, -5, -5}, {5, 5, 5, 5}, {1, -2, 0.5, 3}, 20, 1500, 1e-6, 1e-3},
    {"Rosenbrock", Rosenbrock, {-2, -2}, {2, 2}, {1, 1}, 10, 1000, 1e-6, 1e-3},
    {"Rastrigin", Rastrigin, {-5.12, -5.12}, {5.12, 5.12}, {0, 0}, 30, 2000, 1e-6, 1e-3},
};

void PrintTo(const QualityCase& c, std::ostream* os) {
    *os << c.name;
}

class MinimiserQualityTest : public testing::TestWithParam<QualityCase> {};

TEST_P(MinimiserQualityTest, ReachesTheKnownMinimumWithinTheBudget) {
    const QualityCase& c = GetParam();
    for (std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const Recorded run = Record(c.f, c.lower, c.upper, Options(c.populationSize, c.maxEvaluations), seed);
        EXPECT_LT(run.result.bestValue, c.valueTolerance);
        for (std::size_t j = 0; j < c.minimum.size(); ++j)
            EXPECT_NEAR(run.result.x[j], c.minimum[j], c.pointTolerance);
        EXPECT_GE(run.result.evaluations, c.maxEvaluations);
        EXPECT_EQ(run.trace.size(), static_cast<std::size_t>(run.result.evaluations) + 1);
        for (const Point& p : run.trace)
            for (std::size_t j = 0; j < p.size(); ++j) {
                EXPECT_GE(p[j], c.lower[j]);
                EXPECT_LE(p[j], c.upper[j]);
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Functions, MinimiserQualityTest, testing::ValuesIn(kQualityCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MinimiserTest, SameSeedGivesTheSameRun) {
    const Point lower = {-2, -2};
    const Point upper = {2, 2};
    const Recorded first = Record(Rosenbrock, lower, upper, Options(10, 500), 42);
    const std::uint32_t generatorAfterFirst = RandomSeed();
    const Recorded second = Record(Rosenbrock, lower, upper, Options(10, 500), 42);
    EXPECT_GE(first.trace.size(), 500u);
    EXPECT_EQ(second.trace, first.trace);
    EXPECT_EQ(RandomSeed(), generatorAfterFirst);
    const Recorded other = Record(Rosenbrock, lower, upper, Options(10, 500), 43);
    EXPECT_NE(other.trace, first.trace);
}

TEST(MinimiserTest, StopSetOnEntryStillEvaluatesTheRaisedStartPopulation) {
    bool stop = true;
    std::vector<Point> trace;
    const MinimiserObjective recording = [&](std::span<const double> p) {
        trace.emplace_back(p.begin(), p.end());
        return ShiftedSphere(p);
    };
    const Point lower = {-2, -2, 0};
    const Point upper = {3, 1, 1};
    SetRandomSeed(1);
    const MinimiserResult result = MinimiseAnnealingSimplex(lower, upper, recording, Options(2, 100), stop);
    EXPECT_EQ(result.evaluations, 4); // n + 1 members
    ASSERT_EQ(trace.size(), 5u);
    EXPECT_EQ(result.x, trace[0]); // member 0, whatever its value
    EXPECT_EQ(trace[4], trace[0]);
}

TEST(MinimiserTest, ConvergenceTestEndsTheRunEarly) {
    // Evaluation counts from the Python rendering, for the bowl raised by 10 so the relative spread means
    // something.
    const auto raised = [](std::span<const double> p) { return Bowl(p) + 10; };
    for (const auto& [tolerance, evaluations] : {std::pair{1e-2, 34}, std::pair{1e-4, 62}}) {
        AnnealingSimplexOptions options = Options(5, 100000);
        options.testConvergence = true;
        options.tolerance = tolerance;
        const Recorded run = Record(raised, kBowlLower, kBowlUpper, options, 115);
        EXPECT_EQ(run.result.evaluations, evaluations) << tolerance;
    }
}

TEST(MinimiserTest, ExceptionOfTheObjectivePassesOn) {
    bool stop = false;
    int calls = 0;
    const MinimiserObjective failing = [&](std::span<const double> p) {
        if (++calls == 12)
            throw std::runtime_error("simulation failed");
        return Bowl(p);
    };
    SetRandomSeed(1);
    EXPECT_THROW(MinimiseAnnealingSimplex(kBowlLower, kBowlUpper, failing, Options(5, 100), stop),
                 std::runtime_error);
    EXPECT_EQ(calls, 12);
}

// Better and better along a line out to a far bound: each expansion step improves, so only the budget
// can end an expansion before the bound, a billion units away.
double Descent(std::span<const double> p) {
    return -p[0];
}

// The budget ends the run at the end of the generation that spends it, and an expansion at once: so a
// run makes at most one generation's fixed steps past it (a contraction and n shrink points, or a line
// search of 5 steps and a mutation), whatever the function. Along the descent every expansion step
// improves, so without the budget an expansion would walk a billion units; a runaway run is cut off at ten
// budgets so that the test ends either way.
TEST(MinimiserTest, TheBudgetEndsExpansionsAndBoundsTheRun) {
    struct Case {
        const char* name;
        double (*f)(std::span<const double>);
        Point lower;
        Point upper;
        int populationSize;
    };
    const Case cases[] = {
        {"descent", Descent, {0}, {1e9}, 2},
        {"penalty", Penalty, kBowlLower, kBowlUpper, 5},
        {"bowl", Bowl, kBowlLower, kBowlUpper, 5},
        {"sphere", ShiftedSphere, {-5, -5, -5, -5}, {5, 5, 5, 5}, 6},
    };
    constexpr int kLineSteps = 5;
    for (const Case& c : cases) {
        const int n = static_cast<int>(c.lower.size());
        for (int budget = 7; budget <= 60; budget += 7) {
            for (std::uint32_t seed : {1u, 2u, 3u}) {
                SCOPED_TRACE(testing::Message() << c.name << ", budget " << budget << ", seed " << seed);
                int calls = 0;
                const auto counted = [&](std::span<const double> p) {
                    if (++calls > 10 * budget)
                        throw std::runtime_error("runaway");
                    return c.f(p);
                };
                const Recorded run =
                    Record(counted, c.lower, c.upper, Options(c.populationSize, budget), seed);
                EXPECT_GE(run.result.evaluations, budget);
                EXPECT_LE(run.result.evaluations, budget + std::max(n + 1, kLineSteps + 1));
                EXPECT_EQ(run.trace.size(), static_cast<std::size_t>(run.result.evaluations) + 1);
                EXPECT_TRUE(run.result.budgetEnded);
            }
        }
    }
}

TEST(MinimiserTest, ARunEndedOtherwiseDoesNotBlameTheBudget) {
    const Recorded stopped = Record(Bowl, kBowlLower, kBowlUpper, Options(5, 100), 115, 20);
    EXPECT_FALSE(stopped.result.budgetEnded);
    AnnealingSimplexOptions options = Options(5, 100000);
    options.testConvergence = true;
    options.tolerance = 1e-2;
    const Recorded converged =
        Record([](std::span<const double> p) { return Bowl(p) + 10; }, kBowlLower, kBowlUpper, options, 115);
    EXPECT_FALSE(converged.result.budgetEnded);
}

TEST(MinimiserTest, RefusesBadArguments) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        Point lower;
        Point upper;
        Point start;
        const char* message;
    };
    const Case cases[] = {
        {{}, {}, {}, "Invalid argument (Minimiser: no variables)"},
        {{0, 0}, {1}, {}, "Invalid argument (Minimiser: vector sizes differ)"},
        {{0, 0}, {1, 1}, {0.5}, "Invalid argument (Minimiser: vector sizes differ)"},
        {{0, -inf}, {1, 1}, {}, "Invalid argument (Minimiser: bound is not a finite number)"},
        {{0, 0}, {nan, 1}, {}, "Invalid argument (Minimiser: bound is not a finite number)"},
    };
    bool stop = false;
    for (const Case& c : cases) {
        AnnealingSimplexOptions options = Options(5, 10);
        options.startPoint = c.start;
        try {
            MinimiseAnnealingSimplex(c.lower, c.upper, Bowl, options, stop);
            ADD_FAILURE() << c.message;
        } catch (const EInvalidArgument& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

} // namespace
