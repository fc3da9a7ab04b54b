// The linear engine's exact stage, reached by making the floating-point evidence leave an optimal status
// open: the verdict it reaches from the phases' basis or from a poor one, and the limits that end it first.
#include "solver/api.h"
#include "solver/linear/linearSolve.h"
#include "solver/linear/linearWorkspace.h"
#include "solver/messages.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace lindral {
namespace {

int evidenceCalls = 0;

const char* openEvidence(EngineRun&) {
    ++evidenceCalls;
    return "left open";
}

// Leaves the status open and the basis back at the set-up's, every row's variable basic: the exact stage
// then pivots from there, as it does where the phases ended on a poor basis.
const char* openEvidenceAtTheSlackBasis(EngineRun& run) {
    ++evidenceCalls;
    LinearWorkspace& w = workspaceOf(run);
    for (int j = 1; j <= w.n; ++j) {
        w.colVar[j] = j;
        w.columnOf[j] = j;
        w.setStatus(j, 'L');
        w.x[j] = w.lower[j];
    }
    for (int i = 1; i <= w.m; ++i) {
        w.rowVar[i] = w.n + i;
        w.columnOf[w.n + i] = w.zeroColumn();
    }
    return "left open";
}

// The same, after waiting past the time limit that the test sets, which the clock reads in whole seconds:
// two, far above what the phases of the small test problem take on any machine.
constexpr int TimeLimitSeconds = 2;

const char* openEvidenceAfterTheTimeLimit(EngineRun& run) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1000 * TimeLimitSeconds + 1200));
    return openEvidenceAtTheSlackBasis(run);
}

std::vector<int> countsSeen;

// Records the iteration count of the current solve at every report that reaches the callback.
int recordCount(HPROBLEM lp, int) {
    int count = -1;
    lindral::getcallbackinfo(lp, 7, &count);
    countsSeen.push_back(count);
    return 0;
}

using Message = std::pair<std::string, std::string>;

int recordMessage(void* context, const char* caption, const char* text, int) {
    static_cast<std::vector<Message>*>(context)->emplace_back(caption, text);
    return LINDRAL_IDOK;
}

// The Klee-Minty cube in three dimensions: max 4 x1 + 2 x2 + x3 subject to x1 <= 5, 4 x1 + x2 <= 25 and
// 8 x1 + 4 x2 + x3 <= 125, x >= 0; by hand, the optimum is x = (0, 0, 125) with objective 125. Every row
// is met at x = 0, so every report of a solve comes from a feasible point.
class ExactStage : public ::testing::Test {
protected:
    void SetUp() override {
        lindral::setdefaults(LINDRAL_ALL_PROBLEMS);
        setMessageHandler(&recordMessage, &messages_);
        lindral::setintparam(LINDRAL_ALL_PROBLEMS, 990, 1);
        evidenceCalls = 0;
        countsSeen.clear();
        lp_ = lindral::loadlp("kleeminty", 3, 3, -1, obj_.data(), rhs_.data(), sense_.data(), matbeg_.data(),
                              matcnt_.data(), matind_.data(), matval_.data(), lb_.data(), ub_.data(), nullptr,
                              3, 3, 6);
        ASSERT_NE(lp_, nullptr);
        ASSERT_EQ(lindral::setlpcallbackfunc(lp_, &recordCount), 0);
    }
    void TearDown() override {
        lindral::unloadprob(&lp_);
        lindral::setdefaults(LINDRAL_ALL_PROBLEMS);
        setMessageHandler(nullptr, nullptr);
    }

    std::vector<double> point() {
        std::vector<double> x(3);
        EXPECT_EQ(lindral::solution(lp_, nullptr, nullptr, x.data(), nullptr, nullptr, nullptr), 0);
        return x;
    }

    int status() {
        int value = 0;
        EXPECT_EQ(lindral::solution(lp_, &value, &objective_, nullptr, nullptr, nullptr, nullptr), 0);
        return value;
    }

    std::vector<double> obj_{4.0, 2.0, 1.0}, rhs_{5.0, 25.0, 125.0};
    std::vector<double> matval_{1.0, 4.0, 8.0, 1.0, 4.0, 1.0};
    std::vector<char> sense_{'L', 'L', 'L'};
    std::vector<int> matbeg_{0, 3, 5}, matcnt_{3, 2, 1}, matind_{0, 1, 2, 1, 2, 2};
    std::vector<double> lb_{0.0, 0.0, 0.0}, ub_{1e30, 1e30, 1e30};
    std::vector<Message> messages_;
    HPROBLEM lp_ = nullptr;
    double objective_ = 0.0;
};

TEST_F(ExactStage, TheProblemProvesItsOptimumInFloatingPoint) {
    ASSERT_EQ(lindral::optimize(lp_), 0);
    EXPECT_EQ(status(), LINDRAL_OPTIMAL);
    EXPECT_DOUBLE_EQ(objective_, 125.0);
    EXPECT_TRUE(messages_.empty());
}

// From the phases' optimal basis the exact stage only checks it: no pivot, so no report beyond the phases'.
TEST_F(ExactStage, ChecksTheOptimalBasisOfThePhasesWithoutAPivot) {
    ASSERT_EQ(lindral::optimize(lp_), 0);
    ASSERT_FALSE(countsSeen.empty());
    const int phases = countsSeen.back();
    countsSeen.clear();
    const EvidenceStandIn standIn(&openEvidence);
    ASSERT_EQ(lindral::optimize(lp_), 0);
    EXPECT_EQ(status(), LINDRAL_OPTIMAL);
    EXPECT_EQ(objective_, 125.0);
    EXPECT_EQ(point(), (std::vector<double>{0.0, 0.0, 125.0}));
    EXPECT_EQ(evidenceCalls, 1);
    EXPECT_EQ(countsSeen.back(), phases);
    EXPECT_TRUE(messages_.empty());
}

// Without the last row, x3 grows without end: the phases' ray is proved from their basis as it stands, with
// its exactly feasible point, and no pivot.
TEST_F(ExactStage, ProvesTheRayOfThePhasesWithoutAPivot) {
    lindral::unloadprob(&lp_);
    std::vector<int> matcnt{2, 1, 0};
    lp_ = lindral::loadlp("kleeminty-open", 3, 2, -1, obj_.data(), rhs_.data(), sense_.data(), matbeg_.data(),
                          matcnt.data(), matind_.data(), matval_.data(), lb_.data(), ub_.data(), nullptr, 3,
                          2, 6);
    ASSERT_NE(lp_, nullptr);
    ASSERT_EQ(lindral::setlpcallbackfunc(lp_, &recordCount), 0);
    ASSERT_EQ(lindral::optimize(lp_), 0);
    ASSERT_EQ(status(), LINDRAL_UNBOUNDED);
    const int phases = countsSeen.back();
    countsSeen.clear();
    const EvidenceStandIn standIn(&openEvidence);
    ASSERT_EQ(lindral::optimize(lp_), 0);
    EXPECT_EQ(status(), LINDRAL_UNBOUNDED);
    EXPECT_EQ(evidenceCalls, 1);
    EXPECT_EQ(countsSeen.back(), phases);
    const std::vector<double> x = point();
    EXPECT_LE(x[0], 5.0);
    EXPECT_LE(4.0 * x[0] + x[1], 25.0);
    EXPECT_TRUE(std::all_of(x.begin(), x.end(), [](double v) { return v >= 0.0; }));
    EXPECT_TRUE(messages_.empty());
}

// From the slack basis it pivots to the optimum exactly, its pivots counted on from the phases'.
TEST_F(ExactStage, PivotsFromAPoorBasisToTheExactOptimum) {
    const EvidenceStandIn standIn(&openEvidenceAtTheSlackBasis);
    ASSERT_EQ(lindral::optimize(lp_), 0);
    EXPECT_EQ(status(), LINDRAL_OPTIMAL);
    EXPECT_EQ(objective_, 125.0);
    EXPECT_EQ(point(), (std::vector<double>{0.0, 0.0, 125.0}));
    EXPECT_TRUE(std::is_sorted(countsSeen.begin(), countsSeen.end()));
    EXPECT_TRUE(messages_.empty());
}

// The iteration limit bounds the phases and the exact stage together; where it ends the exact stage, the
// solve fails and says so.
TEST_F(ExactStage, TheIterationLimitEndsTheExactStageWithItsOwnMessage) {
    ASSERT_EQ(lindral::optimize(lp_), 0);
    int phases = 0;
    lindral::getcallbackinfo(lp_, 7, &phases);
    // The limit passes at the first pivot after the phases' own.
    ASSERT_EQ(lindral::setintparam(lp_, 1020, phases), 0);
    const EvidenceStandIn standIn(&openEvidenceAtTheSlackBasis);
    ASSERT_EQ(lindral::optimize(lp_), 0);
    EXPECT_EQ(status(), 201);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].first, "optimize");
    EXPECT_EQ(messages_[0].second, "no status could be proved: the iteration limit ended the exact check");
}

TEST_F(ExactStage, TheTimeLimitEndsTheExactStageWithItsOwnMessage) {
    ASSERT_EQ(lindral::setdblparam(lp_, 1038, TimeLimitSeconds), 0);
    const EvidenceStandIn standIn(&openEvidenceAfterTheTimeLimit);
    ASSERT_EQ(lindral::optimize(lp_), 0);
    EXPECT_EQ(status(), 201);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].second, "no status could be proved: the time limit ended the exact check");
}

std::size_t reportsBeforeTheStage = 0;

// Leave the status open where the phases ended, or at the set-up's basis, after noting how many reports the
// phases made.
const char* openEvidenceAfterThePhases(EngineRun&) {
    reportsBeforeTheStage = countsSeen.size();
    return "left open";
}

const char* openEvidenceAtTheSlackBasisAfterThePhases(EngineRun& run) {
    reportsBeforeTheStage = countsSeen.size();
    return openEvidenceAtTheSlackBasis(run);
}

// The same, once the time limit has surely passed: the run began after `runStart`, and the clock's whole
// seconds reach the limit at most that many seconds after the run began. The phases of the dense programs
// take a fraction of the second that the limit leaves them on any machine, and the stage then meets the
// limit at its first report, whatever the speed of its work.
constexpr int DenseTimeLimitSeconds = 2;
std::chrono::steady_clock::time_point runStart;

void waitPastTheLimit() {
    std::this_thread::sleep_until(runStart + std::chrono::milliseconds(1000 * DenseTimeLimitSeconds + 100));
}

const char* openEvidenceAfterThePhasesPastTheLimit(EngineRun& run) {
    waitPastTheLimit();
    return openEvidenceAfterThePhases(run);
}

const char* openEvidenceAtTheSlackBasisPastTheLimit(EngineRun& run) {
    waitPastTheLimit();
    return openEvidenceAtTheSlackBasisAfterThePhases(run);
}

// A dense program of m equality rows over m free columns and one more free column, whose cost makes it
// unbounded (minimise -x_m) or, with that column boxed to [-1000, 1000], bounded; entries over six decades,
// so that the exact stage's numbers grow long: the check of the unbounded end takes seconds without a
// pivot, the bounded one's pivots from the set-up's basis seconds more.
struct DenseCase {
    const char* name;
    bool boxed;
    EvidenceCheck evidence;
    // The same, once the time limit has passed.
    EvidenceCheck evidencePastTheLimit;
};

void PrintTo(const DenseCase& c, std::ostream* os) {
    *os << c.name;
}

// Stops the run at the first report after the exact stage began.
int stopInTheStage(HPROBLEM lp, int wherefrom) {
    recordCount(lp, wherefrom);
    return reportsBeforeTheStage > 0 && countsSeen.size() > reportsBeforeTheStage ? 1 : 0;
}

class DenseExactStage : public ::testing::TestWithParam<DenseCase> {
protected:
    void SetUp() override {
        lindral::setdefaults(LINDRAL_ALL_PROBLEMS);
        setMessageHandler(&recordMessage, &messages_);
        lindral::setintparam(LINDRAL_ALL_PROBLEMS, 990, 1);
        countsSeen.clear();
        reportsBeforeTheStage = 0;
        constexpr int m = 200;
        constexpr int n = m + 1;
        std::mt19937_64 random(7);
        std::uniform_real_distribution<double> unit(-1.0, 1.0);
        std::uniform_real_distribution<double> decade(-3.0, 3.0);
        obj_.assign(n, 0.0);
        obj_[m] = -1.0;
        for (int i = 0; i < m; ++i) {
            rhs_.push_back(10.0 * unit(random));
        }
        sense_.assign(m, 'E');
        matcnt_.assign(n, m);
        for (int j = 0; j < n; ++j) {
            matbeg_.push_back(j * m);
            for (int i = 0; i < m; ++i) {
                matind_.push_back(i);
                matval_.push_back(unit(random) * std::pow(10.0, decade(random)));
            }
        }
        lb_.assign(n, -1e30);
        ub_.assign(n, 1e30);
        if (GetParam().boxed) {
            lb_[m] = -1000.0;
            ub_[m] = 1000.0;
        }
        lp_ = lindral::loadlp("dense", n, m, 1, obj_.data(), rhs_.data(), sense_.data(), matbeg_.data(),
                              matcnt_.data(), matind_.data(), matval_.data(), lb_.data(), ub_.data(), nullptr,
                              n, m, n * m);
        ASSERT_NE(lp_, nullptr);
    }
    void TearDown() override {
        lindral::unloadprob(&lp_);
        lindral::setdefaults(LINDRAL_ALL_PROBLEMS);
        setMessageHandler(nullptr, nullptr);
    }
    int status() {
        int value = 0;
        EXPECT_EQ(lindral::solution(lp_, &value, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
        return value;
    }
    // The arrays stay the problem's while it is loaded.
    std::vector<double> obj_, rhs_, matval_, lb_, ub_;
    std::vector<char> sense_;
    std::vector<int> matbeg_, matcnt_, matind_;
    std::vector<Message> messages_;
    HPROBLEM lp_ = nullptr;
};

// The limit ends the exact stage, not the phases before it, with the stage's own status and message: where
// the stage takes no pivot (the unbounded program), only its reports between pivots can have heard it.
TEST_P(DenseExactStage, TheTimeLimitEndsTheExactStage) {
    ASSERT_EQ(lindral::setlpcallbackfunc(lp_, &recordCount), 0);
    ASSERT_EQ(lindral::setdblparam(lp_, 1038, DenseTimeLimitSeconds), 0);
    const EvidenceStandIn standIn(GetParam().evidencePastTheLimit);
    runStart = std::chrono::steady_clock::now();
    ASSERT_EQ(lindral::optimize(lp_), 0);
    EXPECT_GT(reportsBeforeTheStage, 0u);
    EXPECT_EQ(status(), 201);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].second, "no status could be proved: the time limit ended the exact check");
}

// The callback is called from inside the stage, and a stop it asks for ends the stage at that report: on
// the unbounded program, a report between pivots that repeats the count of the phases' last.
TEST_P(DenseExactStage, TheCallbackStopsTheExactStage) {
    ASSERT_EQ(lindral::setlpcallbackfunc(lp_, &stopInTheStage), 0);
    const EvidenceStandIn standIn(GetParam().evidence);
    ASSERT_EQ(lindral::optimize(lp_), 0);
    ASSERT_GT(reportsBeforeTheStage, 0u);
    EXPECT_EQ(countsSeen.size(), reportsBeforeTheStage + 1);
    const int stopped = status();
    EXPECT_TRUE(stopped == LINDRAL_FEASIBLE_USER_STOP || stopped == LINDRAL_INFEASIBLE_USER_STOP) << stopped;
    if (!GetParam().boxed) {
        EXPECT_EQ(countsSeen.back(), countsSeen[reportsBeforeTheStage - 1]);
    }
}

INSTANTIATE_TEST_SUITE_P(Programs, DenseExactStage,
                         ::testing::Values(DenseCase{"Unbounded", false, &openEvidenceAfterThePhases,
                                                     &openEvidenceAfterThePhasesPastTheLimit},
                                           DenseCase{"Bounded", true,
                                                     &openEvidenceAtTheSlackBasisAfterThePhases,
                                                     &openEvidenceAtTheSlackBasisPastTheLimit}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace lindral
