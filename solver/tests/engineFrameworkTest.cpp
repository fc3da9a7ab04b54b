// The engine framework driven by a scripted test engine, and the access operations the engines use.
#include "solver/api.h"
#include "solver/handles.h"
#include "solver/linear/linearEngine.h"
#include "solver/optimization.h"
#include "solver/problemAccess.h"

#include <gtest/gtest.h>
#include <vector>

namespace lindral {
namespace {

struct Report {
    int flags;
    int count;
    double value;
};

// What the test engine does: its init's answer, the reports its solve makes and the result it leaves.
struct Script {
    int initResult = 1;
    std::vector<Report> reports;
    int result = ResultSolved;
    int solves = 0;
    int terminates = 0;
};

Script script;

struct TestEngineState : EngineState {
    std::vector<double> lower, upper, x;
};

int testInit(EngineRun& run) {
    auto state = std::make_unique<TestEngineState>();
    state->lower.assign(run.count, 0.0);
    state->upper.assign(run.count, 1.0);
    state->x.assign(run.count, 0.0);
    run.lower = state->lower.data();
    run.upper = state->upper.data();
    run.x = state->x.data();
    run.engine = std::move(state);
    if (script.initResult == 0) {
        run.result = ResultFailure;
    }
    return script.initResult;
}

int testSolve(EngineRun& run) {
    ++script.solves;
    for (const Report& r : script.reports) {
        if (reportprogress(*run.control, r.flags, r.count, r.value) != 0) {
            break;
        }
    }
    run.result = script.result;
    return 1;
}

int testTerminate(EngineRun& run) {
    ++script.terminates;
    run.engine.reset();
    return 1;
}

class EngineFramework : public ::testing::Test {
protected:
    void SetUp() override {
        lindral::setdefaults(LINDRAL_ALL_PROBLEMS);
        script = Script{};
        lp_ = lindral::loadlp("framework", 2, 3, 1, obj_.data(), rhs_.data(), sense_.data(), matbeg_.data(),
                              matcnt_.data(), matind_.data(), matval_.data(), lb_.data(), ub_.data(),
                              rngval_.data(), 2, 3, 4);
        ASSERT_NE(lp_, nullptr);
        problem_ = findProblem(lp_);
    }
    void TearDown() override { lindral::unloadprob(&lp_); }

    int run() {
        const EngineDescriptor engine{&problem_->control, &testInit, &testSolve, &testTerminate};
        optimizeWith(*problem_, &engine);
        return problem_->status;
    }
    void makeInteger() { ASSERT_EQ(lindral::loadctype(lp_, ctype_.data()), 0); }

    std::vector<double> obj_{2.0, -1.0}, rhs_{4.0, 1.0, 5.0}, matval_{1.0, 3.0, 1.0, -1.0};
    std::vector<char> sense_{'L', 'G', 'E'}, ctype_{'C', 'B'};
    std::vector<int> matbeg_{0, 2}, matcnt_{2, 2}, matind_{0, 1, 0, 2};
    std::vector<double> lb_{-1.0, 0.0}, ub_{1e30, 4.0}, rngval_{0.0, 0.0, 0.0};
    HPROBLEM lp_ = nullptr;
    ProblemRecord* problem_ = nullptr;
};

constexpr Report infeasibleReport{ReportIteration | ReportInfeasibility, 1, 0.5};
constexpr Report feasibleReport{ReportIteration, 2, 3.0};
constexpr Report incumbentNode{ReportNode | ReportBestValue, 1, 7.0};

// Each run result with the last report feasible and infeasible, for continuous and integer problems.
TEST_F(EngineFramework, StatusTable) {
    struct Row {
        int result;
        int continuousFeasible, continuousInfeasible, integerFeasible, integerInfeasible;
    };
    const Row rows[] = {
        {0, 1, 1, 101, 101},      {1, 65, 65, 65, 65},      {2, 66, 66, 66, 66},
        {3, 5, 6, 5, 6},          {4, 3, 3, 3, 3},          {5, 2, 2, 103, 103},
        {6, 12, 13, 12, 13},      {7, 200, 200, 200, 200},  {8, 201, 201, 201, 201},
        {9, 67, 67, 67, 67},      {10, 7, 8, 107, 108},     {11, 68, 68, 68, 68},
        {12, 69, 69, 69, 69},     {13, 202, 202, 202, 202}, {14, 101, 101, 101, 101},
        {15, 105, 106, 105, 106}, {16, 104, 104, 104, 104}, {17, 203, 203, 203, 203},
        {-5, 203, 203, 203, 203},
    };
    for (const Row& row : rows) {
        script.result = row.result;
        script.reports = {feasibleReport};
        EXPECT_EQ(run(), row.continuousFeasible) << row.result;
        script.reports = {infeasibleReport};
        EXPECT_EQ(run(), row.continuousInfeasible) << row.result;
    }
    makeInteger();
    // A node limit far away keeps the node reports from stopping anything.
    for (const Row& row : rows) {
        script.result = row.result;
        script.reports = {incumbentNode};
        EXPECT_EQ(run(), row.integerFeasible) << row.result;
        script.reports = {{ReportNode, 0, 0.0}};
        EXPECT_EQ(run(), row.integerInfeasible) << row.result;
    }
}

TEST_F(EngineFramework, GapStopsReportTheirStatusByParameter2009) {
    script.result = ResultWithinGap;
    ASSERT_EQ(lindral::setdblparam(lp_, 2009, 0.1), 0);
    EXPECT_EQ(run(), 102);
}

TEST_F(EngineFramework, ObjectiveClassificationTwoReportsStatus65) {
    problem_->control.classification = 2;
    EXPECT_EQ(run(), 65);
}

TEST_F(EngineFramework, LimitsAndCallbacksOverrideTheEnginesResult) {
    struct Case {
        const char* name;
        int parameter;
        int value;
        std::vector<Report> reports;
        bool integer;
        int status;
    };
    const Case cases[] = {
        {"iteration limit 0, infeasible", 1020, 0, {infeasibleReport}, false, 6},
        {"iteration limit 1 not reached", 1020, 1, {{ReportIteration, 1, 0.0}}, false, 1},
        {"node limit 0 without incumbent", 2017, 0, {{ReportNode, 0, 0.0}}, true, 106},
        {"node limit 0 with incumbent", 2017, 0, {incumbentNode}, true, 105},
        {"solution limit 0", 2015, 0, {incumbentNode}, true, 104},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        if (c.integer) {
            makeInteger();
        }
        ASSERT_EQ(lindral::setintparam(lp_, c.parameter, c.value), 0);
        script.reports = c.reports;
        EXPECT_EQ(run(), c.status) << c.name;
    }
}

TEST_F(EngineFramework, ATimeLimitOfZeroStopsAtTheFirstReport) {
    ASSERT_EQ(lindral::setdblparam(lp_, 1038, 0.0), 0);
    script.reports = {feasibleReport, infeasibleReport};
    EXPECT_EQ(run(), 7) << "the second report is never made";
    makeInteger();
    script.reports = {incumbentNode};
    EXPECT_EQ(run(), 107);
}

int stopCallback(HPROBLEM, int wherefrom) {
    return wherefrom == 101 ? 1 : 0;
}

TEST_F(EngineFramework, CallbacksStopOnlyWhereTheyAreCalled) {
    ASSERT_EQ(lindral::setmipcallbackfunc(lp_, &stopCallback), 0);
    script.reports = {feasibleReport};
    EXPECT_EQ(run(), 1) << "iteration reports call the LP callback only";
    makeInteger();
    script.reports = {incumbentNode, incumbentNode};
    EXPECT_EQ(run(), 12);
    EXPECT_EQ(problem_->progress.nodes, 1);
}

// A limit or callback stop in phase 2 comes after phase 1 reported infeasibilities: the stored sum must
// not keep the old phase-1 value.
TEST_F(EngineFramework, AFeasibleReportClearsTheStoredInfeasibility) {
    ASSERT_EQ(lindral::setintparam(lp_, 1020, 1), 0);
    script.reports = {{ReportIteration | ReportInfeasibility, 1, 2.0}, {ReportIteration, 2, 5.0}};
    EXPECT_EQ(run(), 5);
    int feasible = 0;
    EXPECT_EQ(lindral::getcallbackinfo(lp_, 5, &feasible), 0);
    EXPECT_EQ(feasible, 1);
}

TEST_F(EngineFramework, AFailedInitSkipsTheStrategyButNotTerminate) {
    script.initResult = 0;
    EXPECT_EQ(run(), 201);
    EXPECT_EQ(script.solves, 0);
    EXPECT_EQ(script.terminates, 1);
}

TEST_F(EngineFramework, AMissingEngineIsAnEngineFailure) {
    optimizeWith(*problem_, nullptr);
    EXPECT_EQ(problem_->status, 201);
    EXPECT_EQ(runengine(nullptr), ResultFailure);
}

TEST_F(EngineFramework, ProblemInformationForTheEngines) {
    const SolverControl& control = problem_->control;
    EXPECT_EQ(getprobinfo(control, 0), 2);
    EXPECT_EQ(getprobinfo(control, 1), 4);
    EXPECT_EQ(getprobinfo(control, 3), 3);
    EXPECT_EQ(getprobinfo(control, 5), 1);
    EXPECT_EQ(getprobinfo(control, 6), 0);
    EXPECT_EQ(getprobinfo(control, 8), 1);
    EXPECT_EQ(getprobinfo(control, 10), 1);
    EXPECT_EQ(getprobinfo(control, 7), 0);
    EXPECT_EQ(getprobkind(control), 1);
    EXPECT_EQ(getengineflags(control, 0), 0);
    EXPECT_EQ(getengineflags(control, 3), 64);
    EXPECT_EQ(getengineflags(control, 4), 1);
    EXPECT_EQ(getlimit(control, 0), 2147483647.0);
    EXPECT_EQ(getlimit(control, 5), 30.0);

    double tolerance = 0.0;
    const std::pair<int, double> tolerances[] = {{0, 1e-8}, {1, 0.0},  {2, 1e-4}, {3, 0.075}, {4, 1e-4},
                                                 {5, 1e-6}, {6, 1e-5}, {7, 2e30}, {8, 1e-4}};
    for (const auto& [code, expected] : tolerances) {
        EXPECT_EQ(gettolerance(control, tolerance, code), 1);
        EXPECT_EQ(tolerance, expected) << code;
    }
    EXPECT_EQ(gettolerance(control, tolerance, 9), 0);
    EXPECT_EQ(tolerance, 1e-8);
    problem_->objsen = -1;
    gettolerance(control, tolerance, 7);
    EXPECT_EQ(tolerance, -2e30);
    EXPECT_EQ(getprobinfo(control, 6), 1);
}

TEST_F(EngineFramework, BoundsAndIntegerFlags) {
    makeInteger();
    std::vector<double> lb(2), ub(2), rowLower(3), rowUpper(3);
    getbounds(problem_->control, lb.data(), ub.data(), rowLower.data(), rowUpper.data());
    EXPECT_EQ(lb, (std::vector<double>{-1.0, 0.0}));
    EXPECT_EQ(ub, (std::vector<double>{1e30, 1.0})) << "a binary column is bounded by 0 and 1";
    EXPECT_EQ(rowLower, (std::vector<double>{-1e30, 1.0, 5.0}));
    EXPECT_EQ(rowUpper, (std::vector<double>{4.0, 1e30, 5.0}));
    std::vector<int> flags(2);
    getintflags(problem_->control, flags.data());
    EXPECT_EQ(flags, (std::vector<int>{0, 1}));
    ASSERT_EQ(lindral::setintparam(lp_, 2501, 1), 0);
    getintflags(problem_->control, flags.data());
    EXPECT_EQ(flags, (std::vector<int>{0, 0}));

    // A ranged row of rhs 5 and range -2 lies between 3 and 5.
    sense_[2] = 'R';
    rngval_[2] = -2.0;
    getbounds(problem_->control, lb.data(), ub.data(), rowLower.data(), rowUpper.data());
    EXPECT_EQ(rowLower[2], 3.0);
    EXPECT_EQ(rowUpper[2], 5.0);
}

struct Entry {
    int row, column;
    double value;
    bool operator==(const Entry&) const = default;
};

int collect(SolverControl&, void* context, int row, int column, double value) {
    static_cast<std::vector<Entry>*>(context)->push_back({row, column, value});
    return 1;
}

TEST_F(EngineFramework, EvaluationAndNonzerosFollowTheMatrix) {
    std::vector<double> values(4);
    const std::vector<double> x{2.0, 3.0};
    EXPECT_EQ(evalfuncs(problem_->control, values.data(), x.data()), 1);
    EXPECT_EQ(values, (std::vector<double>{5.0, 6.0, -3.0, 1.0}));
    EXPECT_EQ(problem_->objval, 1.0);
    std::vector<Entry> entries;
    EXPECT_EQ(enumnonzeros(problem_->control, &entries, &collect), 1);
    EXPECT_EQ(entries, (std::vector<Entry>{
                           {0, 0, 1.0}, {1, 0, 3.0}, {0, 1, 1.0}, {2, 1, -1.0}, {3, 0, 2.0}, {3, 1, -1.0}}));
}

// Rows L, G, E give the elastic columns -1, +2, +3, -3: the engine sees four more columns, bounded by 0 and
// 1e30, that absorb the rows' violations and whose sum is the objective.
TEST_F(EngineFramework, ElasticColumnsInIisMode) {
    makeInteger();
    problem_->objsen = -1;
    SolverControl& control = problem_->control;
    EXPECT_EQ(reportprogress(control, ReportIisMode, 1, 0.0), 0);
    ASSERT_EQ(runbegin(control), 1);
    EXPECT_EQ(control.elasticIndex, (std::vector<int>{-1, 2, 3, -3}));
    EXPECT_EQ(getprobinfo(control, 0), 6);
    EXPECT_EQ(getprobinfo(control, 2), 4);
    EXPECT_EQ(getprobinfo(control, 4), 1);
    EXPECT_EQ(getprobinfo(control, 6), 0) << "the elastic problem is minimised";

    std::vector<double> lb(6), ub(6), rowLower(3), rowUpper(3), start(6, 9.0);
    getbounds(control, lb.data(), ub.data(), rowLower.data(), rowUpper.data());
    EXPECT_EQ(lb, (std::vector<double>{-1.0, 0.0, 0.0, 0.0, 0.0, 0.0}));
    EXPECT_EQ(ub, (std::vector<double>{1e30, 1.0, 1e30, 1e30, 1e30, 1e30}));
    std::vector<int> flags(6, 7);
    getintflags(control, flags.data());
    EXPECT_EQ(flags, (std::vector<int>(6, 0))) << "no column is integer in IIS mode";
    getstartpoint(control, start.data());
    EXPECT_EQ(start, (std::vector<double>(6, 0.0)));

    std::vector<double> values(4);
    const std::vector<double> x{2.0, 3.0, 0.5, 1.0, 2.0, 4.0};
    EXPECT_EQ(evalfuncs(control, values.data(), x.data()), 1);
    EXPECT_EQ(values, (std::vector<double>{4.5, 7.0, -5.0, 7.5}));
    std::vector<Entry> entries;
    EXPECT_EQ(enumnonzeros(control, &entries, &collect), 1);
    EXPECT_EQ(entries, (std::vector<Entry>{{0, 0, 1.0},
                                           {1, 0, 3.0},
                                           {0, 1, 1.0},
                                           {2, 1, -1.0},
                                           {0, 2, -1.0},
                                           {1, 3, 1.0},
                                           {2, 4, 1.0},
                                           {2, 5, -1.0},
                                           {3, 2, 1.0},
                                           {3, 3, 1.0},
                                           {3, 4, 1.0},
                                           {3, 5, 1.0}}))
        << "the objective is the sum of the elastic columns, as evalfuncs gives it";

    // Holding rows: the equality's two columns go together; relaxing a row that is not held fails.
    std::vector<double> upper(6, 1e30);
    EXPECT_EQ(setelastic(control, 4, 0, true, upper.data()), 1);
    EXPECT_EQ(upper, (std::vector<double>{1e30, 1e30, 1e30, 1e30, 0.0, 0.0}));
    EXPECT_EQ(setelastic(control, -1, 0, false, upper.data()), 0);
    EXPECT_EQ(setelastic(control, -1, 0, true, upper.data()), 1);
    EXPECT_EQ(upper[2], 0.0);
    EXPECT_EQ(setelastic(control, -1, 2, false, upper.data()), 1);
    EXPECT_EQ(upper, (std::vector<double>{1e30, 1e30, 0.0, 1e30, 1e30, 1e30}));
    EXPECT_EQ(setelastic(control, 6, 0, true, upper.data()), 0);
    EXPECT_EQ(setelastic(control, -1, 3, true, upper.data()), 0);

    // A progress report of the filter keeps the mode on and checks the time.
    EXPECT_EQ(reportprogress(control, ReportIisMode, 12, 0.0), 0);
    EXPECT_EQ(getprobinfo(control, 4), 12);
    EXPECT_EQ(runend(control), 1);
    EXPECT_EQ(getprobinfo(control, 4), 0);
    EXPECT_EQ(getprobinfo(control, 0), 2);
    EXPECT_TRUE(control.elasticIndex.empty());
}

TEST_F(EngineFramework, StoredResultsGiveSlacksAndRanges) {
    const std::vector<double> x{1.0, 2.0}, lower{-1.0, 0.0}, upper{1e30, 4.0}, dj{0.5, 0.0};
    const std::vector<double> rowLower{-1e30, 1.0, 5.0}, activity{3.0, 3.0, -2.0}, rowUpper{4.0, 1e30, 5.0},
        duals{0.0, 1.0, 2.0};
    ResultSet results{2, lower.data(),    x.data(),        upper.data(),    dj.data(),
                      3, rowLower.data(), activity.data(), rowUpper.data(), duals.data()};
    const std::vector<double> costs{2.0, -1.0}, costUp{1.0, 1e30}, costDown{0.5, 2.0}, b{4.0, 1.0, 5.0},
        bUp{1e30, 2.0, 1.0}, bDown{1.0, 3.0, 1e30};
    RangeSet ranges{2, costs.data(), costUp.data(), costDown.data(), 3, b.data(), bUp.data(), bDown.data()};
    storeresults(problem_->control, results, &ranges);
    EXPECT_EQ(problem_->slack, (std::vector<double>{1.0, -2.0, 7.0}));
    EXPECT_EQ(problem_->pi, duals);
    EXPECT_EQ(problem_->columnRanges[1], (std::vector<double>{1.5, -3.0}));
    EXPECT_EQ(problem_->columnRanges[2], (std::vector<double>{3.0, 1e30}));
    EXPECT_EQ(problem_->rowRanges[1], (std::vector<double>{3.0, -2.0, 5.0 - 1e30}));

    makeInteger();
    storeresults(problem_->control, results, &ranges);
    EXPECT_EQ(problem_->pi, (std::vector<double>{0.0, 0.0, 0.0})) << "an integer problem stores no duals";
}

// The linear engine run on a problem that is not linear: the probe fails, the status is 200 and the
// diagnosis marks the nonlinear row and columns.
int squareOfFirst(HPROBLEM, int, int, double* objval, double* lhs, double* x, int, int) {
    lhs[0] = x[0] * x[0] + x[1];
    lhs[1] = x[1];
    *objval = x[0] + x[1] * x[1];
    return 0;
}

TEST(LinearEngine, DiagnosesANonlinearProblem) {
    std::vector<double> obj{1.0, 0.0}, rhs{10.0, 5.0}, matval{0.0, 0.0, 1.0, 1.0}, var{0.0, 0.0},
        lb{0.0, 0.0}, ub{3.0, 3.0};
    std::vector<char> sense{'L', 'L'};
    int marker = -1;
    HPROBLEM lp = lindral::loadnlp("nl", 2, 2, 1, obj.data(), rhs.data(), sense.data(), &marker, &marker,
                                   &marker, matval.data(), var.data(), lb.data(), ub.data(), nullptr, 4,
                                   &squareOfFirst, nullptr);
    ASSERT_NE(lp, nullptr);
    ProblemRecord& problem = *findProblem(lp);
    const EngineDescriptor engine = linearEngine(problem.control);
    optimizeWith(problem, &engine);
    EXPECT_EQ(problem.status, 200);
    EXPECT_EQ(problem.dj, (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(problem.pi, (std::vector<double>{1.0, 0.0}));
    lindral::unloadprob(&lp);
}

} // namespace
} // namespace lindral
