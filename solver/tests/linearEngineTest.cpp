#include "solver/tests/allocationCount.h"
#include "solver/tests/lindralTest.h"

#include <cfenv>
#include <cmath>

namespace {

struct Outcome {
    int status = 0;
    double objective = 0.0;
    std::vector<double> x;
};

Outcome optimiseAndRead(HPROBLEM lp, int numcols, bool integer = false) {
    Outcome o;
    o.x.resize(numcols);
    EXPECT_EQ(integer ? mipoptimize(lp) : optimize(lp), 0);
    EXPECT_EQ(solution(lp, &o.status, &o.objective, o.x.data(), nullptr, nullptr, nullptr), 0);
    return o;
}

// min x1 + x2 with x1 + 2 x2 >= 4 and 3 x1 + x2 >= 6: phase 1 needs pivots; optimum (1.6, 1.2).
LpArrays needsPhaseOne() {
    return LpArrays::fromRows(1, {1.0, 1.0}, {{1.0, 2.0}, {3.0, 1.0}}, "GG", {4.0, 6.0}, {0.0, 0.0},
                              {1e30, 1e30});
}

// max x1 + x2 with x1 + 2 x2 <= 4 and 3 x1 + x2 <= 6: feasible from the start; optimum (1.6, 1.2).
LpArrays feasibleAtStart() {
    return LpArrays::fromRows(-1, {1.0, 1.0}, {{1.0, 2.0}, {3.0, 1.0}}, "LL", {4.0, 6.0}, {0.0, 0.0},
                              {1e30, 1e30});
}

int callbackCalls = 0;
int lastWherefrom = 0;
int iterationsSeen = -1;

int stopAtFirstReport(HPROBLEM lp, int wherefrom) {
    ++callbackCalls;
    lastWherefrom = wherefrom;
    getcallbackinfo(lp, nullptr, 7, &iterationsSeen);
    return 1;
}

int neverStop(HPROBLEM, int) {
    ++callbackCalls;
    return 0;
}

class Stops : public LindralTest {
protected:
    void SetUp() override {
        LindralTest::SetUp();
        callbackCalls = 0;
        lastWherefrom = 0;
        iterationsSeen = -1;
    }
};

TEST_F(Stops, LimitsAndCallbacksGiveTheirFeasibleOrInfeasibleStatus) {
    struct Case {
        const char* name;
        LpArrays (*problem)();
        int intParameter;
        int intValue;
        double timeLimit;
        LindralCallback callback;
        int status;
    };
    const Case cases[] = {
        {"iteration limit in phase 1", &needsPhaseOne, 1020, 0, -1.0, nullptr, 6},
        {"iteration limit in phase 2", &feasibleAtStart, 1020, 0, -1.0, nullptr, 5},
        {"time limit in phase 1", &needsPhaseOne, 0, 0, 0.0, nullptr, 8},
        {"time limit in phase 2", &feasibleAtStart, 0, 0, 0.0, nullptr, 7},
        {"callback in phase 1", &needsPhaseOne, 0, 0, -1.0, &stopAtFirstReport, 13},
        {"callback in phase 2", &feasibleAtStart, 0, 0, -1.0, &stopAtFirstReport, 12},
        {"callback that lets it run", &needsPhaseOne, 0, 0, -1.0, &neverStop, 1},
    };
    for (const Case& c : cases) {
        LpArrays arrays = c.problem();
        LoadedProblem lp(arrays.load());
        if (c.intParameter != 0) {
            ASSERT_EQ(setintparam(lp.get(), c.intParameter, c.intValue), 0);
        }
        if (c.timeLimit >= 0.0) {
            ASSERT_EQ(setdblparam(lp.get(), 1038, c.timeLimit), 0);
        }
        ASSERT_EQ(setlpcallbackfunc(lp.get(), c.callback), 0);
        EXPECT_EQ(optimiseAndRead(lp.get(), 2).status, c.status) << c.name;
    }
    EXPECT_EQ(lastWherefrom, 1);
    EXPECT_EQ(iterationsSeen, 1);
    EXPECT_GT(callbackCalls, 2);
}

TEST_F(Stops, ProgressIsReadableAfterTheRun) {
    LpArrays arrays = needsPhaseOne();
    LoadedProblem lp(arrays.load());
    const Outcome o = optimiseAndRead(lp.get(), 2);
    ASSERT_EQ(o.status, 1);
    EXPECT_DOUBLE_EQ(o.objective, 2.8);
    int iterations = 0, feasible = 0;
    double objective = 0.0, infeasibility = -1.0;
    getcallbackinfo(lp.get(), nullptr, 7, &iterations);
    getcallbackinfo(lp.get(), nullptr, 5, &feasible);
    getcallbackinfo(lp.get(), nullptr, 1, &objective);
    getcallbackinfo(lp.get(), nullptr, 3, &infeasibility);
    EXPECT_GE(iterations, 2);
    EXPECT_EQ(feasible, 1);
    EXPECT_DOUBLE_EQ(objective, 2.8);
    EXPECT_EQ(infeasibility, 0.0);
}

TEST_F(LindralTest, CrossedBoundsAreInfeasible) {
    LpArrays arrays = LpArrays::fromRows(1, {1.0}, {{1.0}}, "L", {5.0}, {3.0}, {2.0});
    LoadedProblem lp(arrays.load());
    EXPECT_EQ(optimiseAndRead(lp.get(), 1).status, 2);
}

// A problem whose coefficients span many orders of magnitude solves the same with and without scaling.
TEST_F(LindralTest, ScalingChangesNoResult) {
    const auto solveWith = [](int scaling) {
        LpArrays arrays = LpArrays::fromRows(1, {1e-3, 2e4, 3.0}, {{1e-4, 1e3, 0.5}, {2e-5, 0.0, 4e2}}, "GG",
                                             {1.0, 2.0}, {0.0, 0.0, 0.0}, {1e30, 1e30, 1e30});
        LoadedProblem lp(arrays.load());
        EXPECT_EQ(setintparam(lp.get(), 1033, scaling), 0);
        return optimiseAndRead(lp.get(), 3);
    };
    const Outcome scaled = solveWith(0);
    const Outcome unscaled = solveWith(-1);
    ASSERT_EQ(scaled.status, 1);
    ASSERT_EQ(unscaled.status, 1);
    EXPECT_NEAR(scaled.objective, unscaled.objective, 1e-12 * std::fabs(unscaled.objective));
    // By hand: x3 = 2 covers both rows for 6; x2 alone would cost 20 for row 1, x1 alone 100 for row 2.
    EXPECT_NEAR(scaled.objective, 6.0, 1e-12);
    EXPECT_NEAR(scaled.x[2], 2.0, 1e-12);
}

// The library computes to nearest whatever the caller's rounding mode, and hands back the caller's mode
// and exception flags untouched (the solve itself rounds: 1/3 is inexact).
TEST_F(LindralTest, ResultsDoNotDependOnTheCallersRoundingMode) {
    LpArrays arrays = LpArrays::fromRows(1, {1.0, 2.0}, {{3.0, 1.0}}, "G", {1.0}, {0.0, 0.0}, {1e30, 1e30});
    const auto solveIn = [&](int mode) {
        std::vector<double> x(2);
        std::fesetround(mode);
        std::feclearexcept(FE_ALL_EXCEPT);
        HPROBLEM lp = arrays.load();
        optimize(lp);
        solution(lp, nullptr, nullptr, x.data(), nullptr, nullptr, nullptr);
        unloadprob(&lp);
        const int rounding = std::fegetround();
        const int raised = std::fetestexcept(FE_ALL_EXCEPT);
        std::fesetround(FE_TONEAREST);
        EXPECT_EQ(rounding, mode);
        EXPECT_EQ(raised, 0);
        return x;
    };
    const std::vector<double> nearest = solveIn(FE_TONEAREST);
    EXPECT_NEAR(nearest[0], 1.0 / 3.0, 1e-15);
    EXPECT_EQ(solveIn(FE_UPWARD), nearest);
    EXPECT_EQ(solveIn(FE_DOWNWARD), nearest);
    EXPECT_EQ(solveIn(FE_TOWARDZERO), nearest);
}

// A problem loaded as a linear program is linear by its declaration: however its values at 8 (where a
// probe would evaluate it) overflow, it solves. By hand: 8 x 2.3e307 = 1.84e308 overflows DBL_MAX
// (1.797e308), and so do two row entries of 1.2e307 summed at 8; the solve meets none of that, since x2 to
// x4 are fixed at 0.
TEST_F(LindralTest, ALinearProgramIsLinearWhereItsValuesAtEightOverflow) {
    struct Case {
        const char* name;
        double cost;
        double second;
        double third;
        double fourth;
    };
    const Case cases[] = {
        {"large coefficient", -1.0, 2.2e307, 0.0, 0.0},
        {"coefficient times 8 overflows", -1.0, 2.3e307, 0.0, 0.0},
        {"row sum at 8 overflows", -1.0, 1.2e307, 1.2e307, 0.0},
        {"cost times 8 overflows", -2.3e307, 1.0, 0.0, 0.0},
        {"partial row sum at 8 overflows", -1.0, 1.2e307, 1.2e307, -1.2e307},
        {"partial row sums at 8 stay finite", -1.0, 1.2e307, -1.2e307, 1.2e307},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // min cost x1 with x1 + second x2 + third x3 + fourth x4 <= 2, x2 to x4 fixed at 0: x1 = 2.
        LpArrays arrays = LpArrays::fromRows(1, {c.cost, 0.0, 0.0, 0.0}, {{1.0, c.second, c.third, c.fourth}},
                                             "L", {2.0}, {0.0, 0.0, 0.0, 0.0}, {1e30, 0.0, 0.0, 0.0});
        LoadedProblem lp(arrays.load());
        const Outcome o = optimiseAndRead(lp.get(), 4);
        EXPECT_EQ(o.status, 1);
        EXPECT_EQ(o.x[0], 2.0);
        EXPECT_EQ(o.objective, 2.0 * c.cost);
    }
}

// The dense tableau takes at most 2000 columns. The IIS search solves its problem with an elastic column
// per row besides the problem's own: 1000 columns and 1500 rows make 2500, which the engine refuses before
// the tableau is allocated (1502 x 2502 doubles, 30 MB, where the vectors of the set-up take well under
// 1 MB): the search ends incomplete, with no row in its set.
TEST_F(LindralTest, TooManyColumnsAreRefusedBeforeTheTableauIsAllocated) {
    constexpr int columns = 1000;
    constexpr int rows = 1500;
    LpArrays arrays;
    arrays.numcols = columns;
    arrays.numrows = rows;
    for (int j = 0; j < columns; ++j) {
        arrays.matbeg.push_back(j);
        arrays.matcnt.push_back(1);
        arrays.matind.push_back(j);
        arrays.matval.push_back(1.0);
    }
    arrays.obj.assign(columns, 1.0);
    arrays.lb.assign(columns, 0.0);
    arrays.ub.assign(columns, 1.0);
    arrays.rhs.assign(rows, 1.0);
    arrays.sense.assign(rows, 'L');
    LoadedProblem lp(arrays.load());
    ASSERT_NE(lp.get(), nullptr);
    const std::size_t before = bytesAllocated();
    int iisRows = -1;
    int iisColumns = -1;
    EXPECT_EQ(findiis(lp.get(), &iisRows, &iisColumns), 0);
    EXPECT_LT(bytesAllocated() - before, std::size_t{1} << 20);
    EXPECT_EQ(iisRows, 0);
    int iisStatus = 0;
    EXPECT_EQ(getiis(lp.get(), &iisStatus, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(iisStatus, 2);
}

// A boxed column whose range is shorter than any ratio flips to its upper bound.
TEST_F(LindralTest, BoxedColumnsFlipBetweenTheirBounds) {
    LpArrays arrays = LpArrays::fromRows(-1, {2.0, 1.0}, {{1.0, 1.0}}, "L", {10.0}, {-1.0, 0.0}, {3.0, 1e30});
    LoadedProblem lp(arrays.load());
    const Outcome o = optimiseAndRead(lp.get(), 2);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.x, (std::vector<double>{3.0, 7.0}));
    EXPECT_DOUBLE_EQ(o.objective, 13.0);
}

// max 5 x1 + 4 x2 + 3 x3, 2 x1 + 3 x2 + x3 <= 5, 4 x1 + x2 + 2 x3 <= 11, 3 x1 + 4 x2 + 2 x3 <= 8, integer:
// with x3 <= 0.5 the relaxation's optimum is 12.75 at (2.25, 0, 0.5) (glpsol), the integer optimum 10 at (2,
// 0, 0).
TEST_F(LindralTest, BranchAndBoundFindsTheIntegerOptimum) {
    LpArrays arrays =
        LpArrays::fromRows(-1, {5.0, 4.0, 3.0}, {{2.0, 3.0, 1.0}, {4.0, 1.0, 2.0}, {3.0, 4.0, 2.0}}, "LLL",
                           {5.0, 11.0, 8.0}, {0.0, 0.0, 0.0}, {1e30, 1e30, 0.5});
    char types[] = {'I', 'I', 'I'};
    {
        LoadedProblem relaxation(arrays.load());
        const Outcome o = optimiseAndRead(relaxation.get(), 3);
        EXPECT_EQ(o.status, 1);
        EXPECT_DOUBLE_EQ(o.objective, 12.75);
    }
    LoadedProblem lp(arrays.load());
    ASSERT_EQ(loadctype(lp.get(), types), 0);
    const Outcome o = optimiseAndRead(lp.get(), 3, true);
    EXPECT_EQ(o.status, 101);
    EXPECT_DOUBLE_EQ(o.objective, 10.0);
    EXPECT_EQ(o.x, (std::vector<double>{2.0, 0.0, 0.0}));
    int nodes = 0;
    getcallbackinfo(lp.get(), nullptr, 10, &nodes);
    EXPECT_GE(nodes, 1);

    LoadedProblem limited(arrays.load());
    ASSERT_EQ(loadctype(limited.get(), types), 0);
    ASSERT_EQ(setintparam(limited.get(), 2017, 0), 0);
    EXPECT_EQ(optimiseAndRead(limited.get(), 3, true).status, 106);

    LoadedProblem ignored(arrays.load());
    ASSERT_EQ(loadctype(ignored.get(), types), 0);
    ASSERT_EQ(setintparam(ignored.get(), 2501, 1), 0);
    EXPECT_EQ(optimiseAndRead(ignored.get(), 3, true).status, 1);
}

TEST_F(LindralTest, IntegerProblemWithoutIntegerPointIsInfeasible) {
    // 2 x1 = 3 has no integer solution.
    LpArrays arrays = LpArrays::fromRows(1, {1.0}, {{2.0}}, "E", {3.0}, {0.0}, {10.0});
    LoadedProblem lp(arrays.load());
    char types[] = {'I'};
    ASSERT_EQ(loadctype(lp.get(), types), 0);
    EXPECT_EQ(optimiseAndRead(lp.get(), 1, true).status, 103);
}

} // namespace
