#include "solver/tests/lindralTest.h"

namespace {

// max 3 x1 + 2 x2, x1 + x2 <= 4, x1 + 3 x2 <= 7, 0 <= x1 <= 3: x = (3, 1), objective 11; row 2 has
// slack 1, row 1 is tight with dual 2, x1 sits at its upper bound with reduced cost 1 (glpsol agrees).
LpArrays smallLp() {
    return LpArrays::fromRows(-1, {3.0, 2.0}, {{1.0, 1.0}, {1.0, 3.0}}, "LL", {4.0, 7.0}, {0.0, 0.0},
                              {3.0, 1e30});
}

TEST_F(LindralTest, SolutionBeforeAnyOptimisationWritesOnlyWhatExists) {
    LpArrays arrays = smallLp();
    LoadedProblem lp(arrays.load());
    int status = -1;
    double objective = -1.0;
    std::vector<double> x{7.0, 7.0}, pi{7.0, 7.0}, slack{7.0, 7.0}, dj{7.0, 7.0};
    EXPECT_EQ(solution(lp.get(), &status, &objective, x.data(), pi.data(), slack.data(), dj.data()), 0);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(objective, 0.0);
    EXPECT_EQ(x, (std::vector<double>{7.0, 7.0}));
    EXPECT_EQ(slack, (std::vector<double>{7.0, 7.0}));
    std::vector<double> lower{7.0, 7.0}, upper{7.0, 7.0};
    EXPECT_EQ(objsa(lp.get(), 0, 1, lower.data(), upper.data()), 0);
    EXPECT_EQ(rhssa(lp.get(), 0, 1, lower.data(), upper.data()), 0);
    EXPECT_EQ(lower, (std::vector<double>{7.0, 7.0}));
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(LindralTest, SolutionSkipsArraysMarkedMinusOne) {
    LpArrays arrays = smallLp();
    LoadedProblem lp(arrays.load());
    ASSERT_EQ(optimize(lp.get()), 0);
    int status = 0;
    double objective = 0.0;
    std::vector<double> x(2);
    double notWanted = -1.0;
    EXPECT_EQ(solution(lp.get(), &status, &objective, x.data(), &notWanted, &notWanted, &notWanted), 0);
    EXPECT_EQ(notWanted, -1.0);
    EXPECT_EQ(status, 1);
    EXPECT_DOUBLE_EQ(objective, 11.0);
    EXPECT_EQ(x, (std::vector<double>{3.0, 1.0}));

    std::vector<double> pi(2), slack(2), dj(2);
    EXPECT_EQ(solution(lp.get(), nullptr, nullptr, nullptr, pi.data(), slack.data(), dj.data()), 0);
    EXPECT_EQ(pi, (std::vector<double>{2.0, 0.0}));
    EXPECT_EQ(slack, (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(dj, (std::vector<double>{1.0, 0.0}));
}

TEST_F(LindralTest, RangesAreCheckedAndWrittenPerIndex) {
    LpArrays arrays = smallLp();
    LoadedProblem lp(arrays.load());
    ASSERT_EQ(optimize(lp.get()), 0);
    double lower = 0.0, upper = 0.0;
    // glpsol: x2's cost may range over [0, 3], row 1's right-hand side over [3, 4.333333].
    EXPECT_EQ(objsa(lp.get(), 1, 1, &lower, &upper), 0);
    EXPECT_DOUBLE_EQ(lower, 0.0);
    EXPECT_DOUBLE_EQ(upper, 3.0);
    EXPECT_EQ(rhssa(lp.get(), 0, 0, &lower, &upper), 0);
    EXPECT_DOUBLE_EQ(lower, 3.0);
    EXPECT_DOUBLE_EQ(upper, 13.0 / 3.0);

    struct Case {
        int begin;
        int end;
        int code;
    };
    for (const Case& c : {Case{-1, 0, 2}, Case{0, 2, 2}, Case{1, 0, 2}, Case{0, 1, 0}}) {
        std::vector<double> lowers(2), uppers(2);
        EXPECT_EQ(objsa(lp.get(), c.begin, c.end, lowers.data(), uppers.data()), c.code) << c.begin << c.end;
        EXPECT_EQ(rhssa(lp.get(), c.begin, c.end, lowers.data(), uppers.data()), c.code) << c.begin << c.end;
    }
    EXPECT_EQ(takeMessages(), (std::vector<Message>{
                                  {"objsa", "begin or end is out of range"},
                                  {"rhssa", "begin or end is out of range"},
                                  {"objsa", "begin or end is out of range"},
                                  {"rhssa", "begin or end is out of range"},
                                  {"objsa", "begin or end is out of range"},
                                  {"rhssa", "begin or end is out of range"},
                              }));
    EXPECT_EQ(objsa(lp.get(), 0, 0, nullptr, &upper), 4);
    EXPECT_EQ(lastMessage(), (Message{"objsa", "lower or upper is not a valid array"}));
}

// Duals and ranges are worked out only when first read: a second run must replace the first one's, read
// or not.
TEST_F(LindralTest, ASecondRunReplacesTheFirstRunsDualsAndRanges) {
    LpArrays arrays = smallLp();
    LoadedProblem lp(arrays.load());
    double lower = -1.0, upper = -1.0;
    std::vector<double> pi{7.0, 7.0};
    ASSERT_EQ(optimize(lp.get()), 0);
    // Stopped at once, the second run is feasible but not optimal: no duals, zero ranges.
    ASSERT_EQ(setintparam(lp.get(), 1020, 0), 0);
    ASSERT_EQ(optimize(lp.get()), 0);
    int status = 0;
    EXPECT_EQ(solution(lp.get(), &status, nullptr, nullptr, pi.data(), nullptr, nullptr), 0);
    EXPECT_EQ(status, 5);
    EXPECT_EQ(pi, (std::vector<double>{7.0, 7.0}));
    EXPECT_EQ(objsa(lp.get(), 1, 1, &lower, &upper), 0);
    EXPECT_EQ(lower, 0.0);
    EXPECT_EQ(upper, 0.0);

    ASSERT_EQ(setintparam(lp.get(), 1020, 2147483647), 0);
    ASSERT_EQ(optimize(lp.get()), 0);
    ASSERT_EQ(optimize(lp.get()), 0);
    EXPECT_EQ(objsa(lp.get(), 1, 1, &lower, &upper), 0);
    EXPECT_DOUBLE_EQ(lower, 0.0);
    EXPECT_DOUBLE_EQ(upper, 3.0);
    EXPECT_EQ(solution(lp.get(), nullptr, nullptr, nullptr, pi.data(), nullptr, nullptr), 0);
    EXPECT_EQ(pi, (std::vector<double>{2.0, 0.0}));
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(LindralTest, IntegerProblemsGiveNoDuals) {
    LpArrays arrays = smallLp();
    LoadedProblem lp(arrays.load());
    char types[] = {'I', 'I'};
    ASSERT_EQ(loadctype(lp.get(), types), 0);
    ASSERT_EQ(mipoptimize(lp.get()), 0);
    int status = 0;
    double objective = 0.0;
    std::vector<double> x(2), pi(2), dj(2);
    EXPECT_EQ(solution(lp.get(), &status, &objective, x.data(), pi.data(), nullptr, nullptr), 5);
    EXPECT_EQ(lastMessage(), (Message{"solution", "piout argument invalid for this problem type"}));
    EXPECT_EQ(status, 101);
    EXPECT_EQ(x, (std::vector<double>{3.0, 1.0}));
    EXPECT_EQ(solution(lp.get(), nullptr, nullptr, nullptr, nullptr, nullptr, dj.data()), 7);
    EXPECT_EQ(lastMessage(), (Message{"solution", "dj argument invalid for this problem type"}));
}

int zeroFunctions(HPROBLEM, int, int numrows, double* objval, double* lhs, double*, int, int) {
    *objval = 0.0;
    for (int i = 0; i < numrows; ++i) {
        lhs[i] = 0.0;
    }
    return 0;
}

TEST_F(LindralTest, PopulationStatisticsChecks) {
    std::vector<double> obj{0.0, 0.0}, var{0.0, 0.0}, lb{0.0, 0.0}, ub{1.0, 1.0};
    LoadedProblem lp(loadnlp("nsp", 2, 0, 1, obj.data(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             var.data(), lb.data(), ub.data(), nullptr, 0, &zeroFunctions, nullptr));
    double values[4][2] = {};
    EXPECT_EQ(constat(lp.get(), 0, 0, values[0], values[1], values[2], values[3]), 1);
    EXPECT_EQ(lastMessage(), (Message{"constat", "consa is valid only for NSP problems"}));
    ASSERT_EQ(loadnltype(lp.get(), nullptr, nullptr), 0);
    EXPECT_EQ(varstat(lp.get(), 0, 2, values[0], values[1], values[2], values[3]), 2);
    EXPECT_EQ(lastMessage(), (Message{"varstat", "begin or end is out of range"}));
    EXPECT_EQ(varstat(lp.get(), 0, 1, nullptr, values[1], values[2], values[3]), 4);
    EXPECT_EQ(lastMessage(), (Message{"varstat", "mid or disp is not a valid array"}));
    EXPECT_EQ(varstat(lp.get(), 0, 1, values[0], values[1], values[2], nullptr), 6);
    EXPECT_EQ(lastMessage(), (Message{"varstat", "lower or upper is not a valid array"}));
    // Nothing has run yet: nothing is written.
    EXPECT_EQ(varstat(lp.get(), 0, 1, values[0], values[1], values[2], values[3]), 0);
    EXPECT_EQ(values[0][1], 0.0);
}

} // namespace
