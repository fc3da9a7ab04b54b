// A problem cannot be unloaded under its own run, and non-finite costs, matrix
// values, right-hand sides and NaN bounds are refused at load.
#include "solver/tests/lindralTest.h"

#include <cmath>
#include <limits>

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

class UnloadDuringSolve : public LindralTest {
protected:
    // max x1 + x2 subject to x1 + 2 x2 <= 4, 3 x1 + x2 <= 6: a few iterations, so callbacks are called.
    LpArrays arrays = LpArrays::fromRows(-1, {1.0, 1.0}, {{1.0, 2.0}, {3.0, 1.0}}, "LL", {4.0, 6.0},
                                         {0.0, 0.0}, {1e30, 1e30});
};

struct CallbackLog {
    int calls = 0;
    int unloadCode = -1;
    int optimizeCode = -1;
    HPROBLEM handle = nullptr;
};
CallbackLog callbackLog;

int unloadingCallback(HPROBLEM lp, int) {
    ++callbackLog.calls;
    HPROBLEM copy = lp;
    callbackLog.unloadCode = unloadprob(&copy);
    callbackLog.optimizeCode = optimize(lp);
    return 0;
}

TEST_F(UnloadDuringSolve, FromTheLpCallbackIsRefusedAndTheRunFinishes) {
    callbackLog = {};
    HPROBLEM lp = arrays.load();
    ASSERT_NE(lp, nullptr);
    setlpcallbackfunc(lp, &unloadingCallback);
    EXPECT_EQ(optimize(lp), 0);
    EXPECT_GT(callbackLog.calls, 0);
    EXPECT_EQ(callbackLog.unloadCode, 2);
    EXPECT_EQ(callbackLog.optimizeCode, 1);
    const std::vector<Message> messages = takeMessages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front(),
              (Message{"unloadprob", "problem is being optimized; unload it after optimize returns"}));
    EXPECT_EQ(messages[1], (Message{"optimize", "problem is being optimized"}));
    int status = 0;
    double objective = 0.0;
    std::vector<double> x(2);
    EXPECT_EQ(solution(lp, &status, &objective, x.data(), nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(status, LINDRAL_OPTIMAL);
    EXPECT_DOUBLE_EQ(objective, 2.8);
    // The normal path: once optimize has returned, the problem unloads.
    EXPECT_EQ(unloadprob(&lp), 0);
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(UnloadDuringSolve, FromTheMipCallbackIsRefusedAndTheRunFinishes) {
    callbackLog = {};
    // max x1 + x2, 2 x1 + 2 x2 <= 3 with integer columns: the relaxation is fractional, so nodes follow.
    LpArrays mip = LpArrays::fromRows(-1, {1.0, 1.0}, {{2.0, 2.0}}, "L", {3.0}, {0.0, 0.0}, {5.0, 5.0});
    HPROBLEM lp = mip.load();
    ASSERT_NE(lp, nullptr);
    char ctype[] = {'I', 'I'};
    ASSERT_EQ(loadctype(lp, ctype), 0);
    setmipcallbackfunc(lp, &unloadingCallback);
    EXPECT_EQ(optimize(lp), 0);
    EXPECT_GT(callbackLog.calls, 0);
    EXPECT_EQ(callbackLog.unloadCode, 2);
    int status = 0;
    double objective = 0.0;
    solution(lp, &status, &objective, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(status, 101);
    EXPECT_DOUBLE_EQ(objective, 1.0);
    takeMessages();
    EXPECT_EQ(unloadprob(&lp), 0);
}

TEST_F(UnloadDuringSolve, NormalPathUnloadsAfterEachOptimize) {
    for (int round = 0; round < 3; ++round) {
        HPROBLEM lp = arrays.load();
        ASSERT_NE(lp, nullptr);
        EXPECT_EQ(optimize(lp), 0);
        EXPECT_EQ(optimize(lp), 0);
        EXPECT_EQ(unloadprob(&lp), 0);
        HPROBLEM stale = lp;
        EXPECT_EQ(unloadprob(&stale), 1);
        EXPECT_EQ(lastMessage(), (Message{"unloadprob", "lp pointer is invalid"}));
    }
}

struct ValueCase {
    const char* name;
    void (*change)(LpArrays&);
    const char* message;
};

class NonFiniteValues : public LindralTest, public ::testing::WithParamInterface<ValueCase> {};

LpArrays valid() {
    return LpArrays::fromRows(1, {1.0, 2.0}, {{1.0, 1.0}, {2.0, 0.0}}, "LG", {4.0, 1.0}, {0.0, 0.0},
                              {10.0, 10.0});
}

TEST_P(NonFiniteValues, AreRefusedAtLoad) {
    LpArrays a = valid();
    GetParam().change(a);
    EXPECT_EQ(a.load(), nullptr);
    EXPECT_EQ(lastMessage(), (Message{"loadlp", GetParam().message}));
}

const ValueCase valueCases[] = {
    {"NaNCost", [](LpArrays& a) { a.obj[1] = NaN; }, "obj element is not finite"},
    {"InfiniteCost", [](LpArrays& a) { a.obj[0] = Inf; }, "obj element is not finite"},
    {"NegativeInfiniteCost", [](LpArrays& a) { a.obj[0] = -Inf; }, "obj element is not finite"},
    {"NaNMatrixValue", [](LpArrays& a) { a.matval[0] = NaN; }, "matval element is not finite"},
    {"InfiniteMatrixValue", [](LpArrays& a) { a.matval[2] = Inf; }, "matval element is not finite"},
    {"NaNRhs", [](LpArrays& a) { a.rhs[1] = NaN; }, "rhs element is not finite"},
    {"InfiniteRhs", [](LpArrays& a) { a.rhs[0] = Inf; }, "rhs element is not finite"},
    {"NaNLowerBound", [](LpArrays& a) { a.lb[0] = NaN; }, "lb or ub element is NaN"},
    {"NaNUpperBound", [](LpArrays& a) { a.ub[1] = NaN; }, "lb or ub element is NaN"},
};

INSTANTIATE_TEST_SUITE_P(Loadlp, NonFiniteValues, ::testing::ValuesIn(valueCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NonFiniteValues, InDenseMatrixAreRefused) {
    std::vector<double> obj = {1.0, 1.0}, rhs = {1.0, 1.0}, lb = {0.0, 0.0}, ub = {1.0, 1.0};
    std::vector<double> matval = {1.0, 0.0, 0.0, NaN};
    char sense[] = {'L', 'L'};
    int dense = -1;
    EXPECT_EQ(loadlp("dense", 2, 2, 1, obj.data(), rhs.data(), sense, &dense, &dense, &dense, matval.data(),
                     lb.data(), ub.data(), nullptr, 2, 2, 4),
              nullptr);
    EXPECT_EQ(lastMessage(), (Message{"loadlp", "matval element is not finite"}));
}

TEST_F(NonFiniteValues, UnusedSparseSlotsAreNotLookedAt) {
    LpArrays a = valid();
    // The spare entry after the last column belongs to no column.
    a.matval.back() = NaN;
    LoadedProblem problem(a.load());
    EXPECT_NE(problem.get(), nullptr);
}

TEST_F(NonFiniteValues, InfiniteBoundsKeepTheirMeaning) {
    // min x1 - x2 subject to x1 - x2 >= -3 with x1 in (-inf, 2], x2 in [0, +inf): optimum -3.
    LpArrays a = LpArrays::fromRows(1, {1.0, -1.0}, {{1.0, -1.0}}, "G", {-3.0}, {-Inf, 0.0}, {2.0, Inf});
    LoadedProblem problem(a.load());
    ASSERT_NE(problem.get(), nullptr);
    ASSERT_EQ(optimize(problem.get()), 0);
    int status = 0;
    double objective = 0.0;
    solution(problem.get(), &status, &objective, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(status, LINDRAL_OPTIMAL);
    EXPECT_DOUBLE_EQ(objective, -3.0);
}

TEST_F(NonFiniteValues, NaNRhsOrBoundIsRefusedByLoadnlp) {
    std::vector<double> obj = {1.0}, rhs = {NaN}, matval = {1.0}, var = {0.0}, lb = {0.0}, ub = {1.0};
    char sense[] = {'L'};
    int matbeg[] = {0}, matcnt[] = {1}, matind[] = {0};
    const LindralFuncEval funceval = [](HPROBLEM, int, int, double* objval, double* lhs, double* x, int,
                                        int) {
        *objval = x[0];
        lhs[0] = x[0];
        return 0;
    };
    EXPECT_EQ(loadnlp("nlp", 1, 1, 1, obj.data(), rhs.data(), sense, matbeg, matcnt, matind, matval.data(),
                      var.data(), lb.data(), ub.data(), nullptr, 1, funceval, nullptr),
              nullptr);
    EXPECT_EQ(lastMessage(), (Message{"loadnlp", "rhs element is not finite"}));
    rhs[0] = 1.0;
    ub[0] = NaN;
    EXPECT_EQ(loadnlp("nlp", 1, 1, 1, obj.data(), rhs.data(), sense, matbeg, matcnt, matind, matval.data(),
                      var.data(), lb.data(), ub.data(), nullptr, 1, funceval, nullptr),
              nullptr);
    EXPECT_EQ(lastMessage(), (Message{"loadnlp", "lb or ub element is NaN"}));
}

} // namespace
