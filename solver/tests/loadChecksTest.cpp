#include "solver/tests/lindralTest.h"

#include <cstdint>
#include <functional>

namespace {

// Every argument of one loadlp call; the cases change one thing of a valid problem.
struct LoadCall {
    LpArrays arrays = LpArrays::fromRows(1, {1.0, 2.0}, {{1.0, 1.0}, {2.0, 0.0}}, "LG", {4.0, 1.0},
                                         {0.0, 0.0}, {10.0, 10.0});
    int numcols = 2;
    int numrows = 2;
    int objsen = 1;
    double* obj = arrays.obj.data();
    double* rhs = arrays.rhs.data();
    char* sense = arrays.sense.data();
    int* matbeg = arrays.matbeg.data();
    int* matcnt = arrays.matcnt.data();
    int* matind = arrays.matind.data();
    double* matval = arrays.matval.data();
    double* lb = arrays.lb.data();
    double* ub = arrays.ub.data();
    int nzspace = 3;

    HPROBLEM load() {
        return loadlp("case", numcols, numrows, objsen, obj, rhs, sense, matbeg, matcnt, matind, matval, lb,
                      ub, nullptr, numcols, numrows, nzspace);
    }
};

struct LoadCase {
    const char* name;
    std::function<void(LoadCall&)> change;
    const char* message;
};

class LoadChecks : public LindralTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadChecks, RefuseWithTheirMessageAndNoHandle) {
    LoadCall call;
    GetParam().change(call);
    EXPECT_EQ(call.load(), nullptr);
    EXPECT_EQ(lastMessage(), (Message{"loadlp", GetParam().message}));
}

const LoadCase loadCases[] = {
    {"NoColumns", [](LoadCall& c) { c.numcols = 0; }, "numcols or numrows <= 0"},
    {"NegativeRows", [](LoadCall& c) { c.numrows = -1; }, "numcols or numrows <= 0"},
    {"TooManyColumns", [](LoadCall& c) { c.numcols = 1001; }, "numcols or numrows is too large"},
    {"TooManyRows", [](LoadCall& c) { c.numrows = 8193; }, "numcols or numrows is too large"},
    {"Objsen", [](LoadCall& c) { c.objsen = 0; }, "objsen is not -1 or 1"},
    {"NoObj", [](LoadCall& c) { c.obj = nullptr; }, "obj or rhs is not a valid array"},
    {"NoRhs", [](LoadCall& c) { c.rhs = nullptr; }, "obj or rhs is not a valid array"},
    {"NoSense", [](LoadCall& c) { c.sense = nullptr; }, "sense is not a valid array"},
    {"NoMatval", [](LoadCall& c) { c.matval = nullptr; }, "matval is not a valid array"},
    {"NoUb", [](LoadCall& c) { c.ub = nullptr; }, "lb or ub is not a valid array"},
    {"RangedRow", [](LoadCall& c) { c.sense[1] = 'R'; }, "sense element not E, L, G or R"},
    {"UnknownSense", [](LoadCall& c) { c.sense[0] = 'X'; }, "sense element not E, L, G or R"},
    {"MatindOnlyMissing", [](LoadCall& c) { c.matind = nullptr; },
     "matbeg, matcnt, matind are not all valid arrays"},
    {"ColumnsOverlap", [](LoadCall& c) { c.matbeg[1] = 1; }, "matbeg element is invalid"},
    {"BeginBeyondMatrix", [](LoadCall& c) { c.matbeg[1] = 5; }, "matbeg element is invalid"},
    {"NegativeBegin", [](LoadCall& c) { c.matbeg[0] = -1; }, "matbeg element is invalid"},
    {"CountAboveRows", [](LoadCall& c) { c.matcnt[1] = 3; }, "matcnt element is invalid"},
    {"NegativeCount", [](LoadCall& c) { c.matcnt[0] = -1; }, "matcnt element is invalid"},
    {"RowIndexIsNumrows", [](LoadCall& c) { c.matind[2] = 2; }, "matind element is invalid"},
    {"NegativeRowIndex", [](LoadCall& c) { c.matind[0] = -1; }, "matind element is invalid"},
    // The caller's arrays hold nzspace entries: a column must end within them.
    {"ColumnBeyondNzspace", [](LoadCall& c) { c.nzspace = 2; }, "matbeg element is invalid"},
    {"NoNzspace", [](LoadCall& c) { c.nzspace = 0; }, "matbeg element is invalid"},
    {"NegativeNzspace", [](LoadCall& c) { c.nzspace = -5; }, "matbeg element is invalid"},
};

INSTANTIATE_TEST_SUITE_P(Loadlp, LoadChecks, ::testing::ValuesIn(loadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LindralTest, AnEmptySparseMatrixNeedsNoRoom) {
    std::vector<double> obj = {1.0, 1.0}, rhs = {0.0}, lb = {0.0, 0.0}, ub = {1.0, 1.0};
    std::vector<char> sense = {'L'};
    std::vector<int> matbeg = {0, 0}, matcnt = {0, 0}, matind = {0};
    std::vector<double> matval = {0.0};
    LoadedProblem lp(loadlp("empty", 2, 1, 1, obj.data(), rhs.data(), sense.data(), matbeg.data(),
                            matcnt.data(), matind.data(), matval.data(), lb.data(), ub.data(), nullptr, 2, 1,
                            0));
    EXPECT_NE(lp.get(), nullptr);
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(LindralTest, LoadlpTakesTheLargestSizes) {
    for (const auto& [numcols, numrows] : {std::pair{1000, 1}, std::pair{1, 8192}}) {
        std::vector<double> obj(numcols, 1.0), lb(numcols, 0.0), ub(numcols, 1.0), rhs(numrows, 1.0);
        std::vector<char> sense(numrows, 'L');
        std::vector<int> matbeg(numcols, 0), matcnt(numcols, 0), matind(1, 0);
        std::vector<double> matval(1, 0.0);
        LoadedProblem lp(loadlp("big", numcols, numrows, 1, obj.data(), rhs.data(), sense.data(),
                                matbeg.data(), matcnt.data(), matind.data(), matval.data(), lb.data(),
                                ub.data(), nullptr, numcols, numrows, 1));
        EXPECT_NE(lp.get(), nullptr);
    }
    EXPECT_TRUE(takeMessages().empty());
}

// min x1 + 2 x2, x1 + x2 >= 3, x1 <= 2: the optimum is x = (2, 1), objective 4.
TEST_F(LindralTest, DenseMatrixIsReadColumnAfterColumn) {
    std::vector<double> obj{1.0, 2.0}, rhs{3.0, 2.0}, lb{0.0, 0.0}, ub{1e30, 1e30};
    std::vector<char> sense{'G', 'L'};
    std::vector<double> matval{1.0, 1.0, 1.0, 0.0}; // column 1: (1, 1), column 2: (1, 0)
    int marker = -1;
    LoadedProblem lp(loadlp("dense", 2, 2, 1, obj.data(), rhs.data(), sense.data(), &marker, &marker, &marker,
                            matval.data(), lb.data(), ub.data(), nullptr, 2, 2, 4));
    ASSERT_NE(lp.get(), nullptr);
    ASSERT_EQ(optimize(lp.get()), 0);
    int status = 0;
    double objective = 0.0;
    std::vector<double> x(2);
    ASSERT_EQ(solution(lp.get(), &status, &objective, x.data(), nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(status, 1);
    EXPECT_DOUBLE_EQ(objective, 4.0);
    EXPECT_EQ(x, (std::vector<double>{2.0, 1.0}));
}

int constantFunctions(HPROBLEM, int, int numrows, double* objval, double* lhs, double*, int, int) {
    *objval = 0.0;
    for (int i = 0; i < numrows; ++i) {
        lhs[i] = 0.0;
    }
    return 0;
}

TEST_F(LindralTest, LoadnlpChecksItsOwnArguments) {
    std::vector<double> obj{0.0, 0.0}, rhs{1.0}, matval{1.0, 1.0}, var{0.0, 0.0}, lb{0.0, 0.0}, ub{1.0, 1.0};
    std::vector<char> sense{'R'};
    const auto load = [&](int numcols, int numrows, double* objArray, double* varArray,
                          LindralFuncEval funceval) {
        return loadnlp("nlp", numcols, numrows, 1, objArray, rhs.data(), sense.data(), nullptr, nullptr,
                       nullptr, matval.data(), varArray, lb.data(), ub.data(), nullptr, 2, funceval, nullptr);
    };
    const auto expectRefused = [&](HPROBLEM lp, const char* message) {
        EXPECT_EQ(lp, nullptr) << message;
        EXPECT_EQ(lastMessage(), (Message{"loadnlp", message}));
    };
    expectRefused(load(0, 1, obj.data(), var.data(), &constantFunctions), "numcols <= 0");
    expectRefused(load(2, -1, obj.data(), var.data(), &constantFunctions), "numrows < 0");
    expectRefused(load(401, 1, obj.data(), var.data(), &constantFunctions),
                  "numcols or numrows is too large");
    expectRefused(load(2, 201, obj.data(), var.data(), &constantFunctions),
                  "numcols or numrows is too large");
    expectRefused(load(2, 1, nullptr, var.data(), &constantFunctions), "obj is not a valid array");
    expectRefused(load(2, 1, obj.data(), nullptr, &constantFunctions), "var is not a valid array");
    expectRefused(load(2, 1, obj.data(), var.data(), nullptr), "funceval is not a valid callback");
    // A ranged row is accepted here, and a problem without rows needs no row arrays.
    LoadedProblem ranged(load(2, 1, obj.data(), var.data(), &constantFunctions));
    EXPECT_NE(ranged.get(), nullptr);
    LoadedProblem noRows(loadnlp("nlp", 2, 0, 1, obj.data(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, var.data(), lb.data(), ub.data(), nullptr, 0, &constantFunctions,
                                 nullptr));
    EXPECT_NE(noRows.get(), nullptr);
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(LindralTest, RefusedColumnTypesLeaveTheProblemALinearProgram) {
    LpArrays arrays = LpArrays::fromRows(1, {1.0, 1.0}, {{1.0, 1.0}}, "G", {1.0}, {0.0, 0.0}, {5.0, 5.0});
    LoadedProblem lp(arrays.load());
    EXPECT_EQ(loadctype(lp.get(), nullptr), 2);
    EXPECT_EQ(lastMessage(), (Message{"loadctype", "ctype is not a valid array"}));
    char wrong[] = {'C', 'S'};
    EXPECT_EQ(loadctype(lp.get(), wrong), 2);
    EXPECT_EQ(lastMessage(), (Message{"loadctype", "ctype element is not C, I or B"}));

    ASSERT_EQ(optimize(lp.get()), 0);
    double pi = 0.0;
    double lower = 0.0, upper = 0.0;
    EXPECT_EQ(solution(lp.get(), nullptr, nullptr, nullptr, &pi, nullptr, nullptr), 0);
    EXPECT_EQ(objsa(lp.get(), 0, 0, &lower, &upper), 0);
    EXPECT_DOUBLE_EQ(pi, 1.0);
    EXPECT_EQ(mipoptimize(lp.get()), 1);
    EXPECT_EQ(lastMessage(), (Message{"mipoptimize", "loadctype has not been called"}));

    char types[] = {'C', 'I'};
    EXPECT_EQ(loadctype(lp.get(), types), 0);
    EXPECT_EQ(objsa(lp.get(), 0, 0, &lower, &upper), 1);
    EXPECT_EQ(lastMessage(), (Message{"objsa", "objsa is valid only for LP problems"}));
}

TEST_F(LindralTest, LinearityCodesDecideTheNonlinearProblemType) {
    LpArrays arrays = LpArrays::fromRows(1, {1.0}, {{1.0}}, "G", {1.0}, {0.0}, {5.0});
    LoadedProblem linear(arrays.load());
    char smooth[] = {'L', 'N'};
    char nonsmooth[] = {'D', 'L'};
    EXPECT_EQ(loadnltype(linear.get(), smooth, smooth), 0);
    EXPECT_EQ(loadnltype(linear.get(), nonsmooth, nonsmooth), 1);
    EXPECT_EQ(lastMessage(), (Message{"loadnltype", "loadnltype cannot be used with loadlp"}));

    std::vector<double> obj{0.0, 0.0}, var{0.0, 0.0}, lb{0.0, 0.0}, ub{1.0, 1.0};
    const auto loadNlp = [&] {
        return loadnlp("nlp", 2, 0, 1, obj.data(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       var.data(), lb.data(), ub.data(), nullptr, 0, &constantFunctions, nullptr);
    };
    double mid = 0.0, disp = 0.0, lower = 0.0, upper = 0.0;
    LoadedProblem staysSmooth(loadNlp());
    EXPECT_EQ(loadnltype(staysSmooth.get(), smooth, smooth), 0);
    EXPECT_EQ(varstat(staysSmooth.get(), 0, 0, &mid, &disp, &lower, &upper), 1);
    EXPECT_EQ(lastMessage(), (Message{"varstat", "varsa is valid only for NSP problems"}));
    LoadedProblem becomesNonsmooth(loadNlp());
    EXPECT_EQ(loadnltype(becomesNonsmooth.get(), nonsmooth, smooth), 0);
    EXPECT_EQ(varstat(becomesNonsmooth.get(), 0, 0, &mid, &disp, &lower, &upper), 0);
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(LindralTest, LoadquadAlwaysRefuses) {
    EXPECT_EQ(loadquad(nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr), 1);
    EXPECT_EQ(lastMessage(), (Message{"loadquad", "This DLL does not support loadquad"}));
}

TEST_F(LindralTest, ProblemLimitsByType) {
    int columns = -1, rows = -1, integers = -1;
    EXPECT_EQ(getproblimits(nullptr, 4, &columns, &rows, &integers), 0);
    EXPECT_EQ((std::array{columns, rows, integers}), (std::array{0, 0, 0}));
    EXPECT_EQ(getproblimits(nullptr, 1, &columns, &rows, &integers), 0);
    EXPECT_EQ((std::array{columns, rows, integers}), (std::array{1000, 8192, 1000}));
    EXPECT_EQ(getproblimits(nullptr, 24, &columns, &rows, &integers), 0);
    EXPECT_EQ((std::array{columns, rows, integers}), (std::array{400, 200, 400}));
    EXPECT_TRUE(takeMessages().empty());

    EXPECT_EQ(getproblimits(nullptr, 2, &columns, &rows, &integers), 1);
    EXPECT_EQ(lastMessage(), (Message{"getproblimits", "problem type is invalid"}));
    EXPECT_EQ(getproblimits(nullptr, 0, nullptr, &rows, &integers), 2);
    EXPECT_EQ(lastMessage(), (Message{"getproblimits", "numcols_p is NULL"}));
    EXPECT_EQ(getproblimits(nullptr, 0, &columns, nullptr, &integers), 3);
    EXPECT_EQ(lastMessage(), (Message{"getproblimits", "numrows_p is NULL"}));
    EXPECT_EQ(getproblimits(nullptr, 0, &columns, &rows, nullptr), 4);
    EXPECT_EQ(lastMessage(), (Message{"getproblimits", "numints_p is NULL"}));
}

TEST_F(LindralTest, StaleAndForeignHandlesAreRefusedWithoutBeingRead) {
    LpArrays arrays = LpArrays::fromRows(1, {1.0}, {{1.0}}, "G", {1.0}, {0.0}, {5.0});
    HPROBLEM lp = arrays.load();
    ASSERT_EQ(unloadprob(&lp), 0);
    EXPECT_EQ(optimize(lp), 1);
    EXPECT_EQ(lastMessage(), (Message{"optimize", "lp pointer is invalid"}));
    EXPECT_EQ(unloadprob(&lp), 1);
    EXPECT_EQ(lastMessage(), (Message{"unloadprob", "lp pointer is invalid"}));

    double local = 0.0;
    auto* foreign = reinterpret_cast<HPROBLEM>(&local);
    EXPECT_EQ(solution(foreign, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(lastMessage(), (Message{"solution", "lp pointer is invalid"}));
    EXPECT_EQ(setdefaults(foreign), 1);
    EXPECT_EQ(lastMessage(), (Message{"setdefaults", "lp pointer is invalid"}));

    EXPECT_EQ(unloadprob(nullptr), 1);
    EXPECT_EQ(lastMessage(), (Message{"unloadprob", "lp_p is not valid"}));
    HPROBLEM all = LINDRAL_ALL_PROBLEMS;
    EXPECT_EQ(unloadprob(&all), 1);
    EXPECT_EQ(lastMessage(), (Message{"unloadprob", "lp pointer is NULL"}));
    EXPECT_EQ(optimize(nullptr), 1);
    EXPECT_EQ(lastMessage(), (Message{"optimize", "lp pointer is NULL"}));
}

TEST_F(LindralTest, ManyLoadsAndUnloads) {
    LpArrays arrays = LpArrays::fromRows(1, {1.0, 2.0}, {{1.0, 1.0}}, "G", {1.0}, {0.0, 0.0}, {5.0, 5.0});
    for (int cycle = 0; cycle < 100000; ++cycle) {
        HPROBLEM lp = arrays.load();
        ASSERT_NE(lp, nullptr);
        ASSERT_EQ(unloadprob(&lp), 0);
    }
    EXPECT_TRUE(takeMessages().empty());
}

TEST_F(LindralTest, MessagesStayQuietWithMessageBoxesOff) {
    ASSERT_EQ(setintparam(LINDRAL_ALL_PROBLEMS, 990, 0), 0);
    EXPECT_EQ(optimize(nullptr), 1);
    EXPECT_TRUE(takeMessages().empty());
}

} // namespace
