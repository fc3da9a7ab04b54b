// The linear engine's ways of solving again, reached by making every status fail its evidence: the
// failure that ends them, and the one iteration count that they share.
#include "solver/api.h"
#include "solver/linear/linearSolve.h"
#include "solver/messages.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace lindral {
namespace {

const char* const InjectedCheck = "the injected check";

int evidenceCalls = 0;

const char* failingEvidence(EngineRun&) {
    ++evidenceCalls;
    return InjectedCheck;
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
class SolveAgain : public ::testing::Test {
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

TEST_F(SolveAgain, TheProblemProvesItsOptimumAtTheFirstSolve) {
    ASSERT_EQ(lindral::optimize(lp_), 0);
    EXPECT_EQ(status(), LINDRAL_OPTIMAL);
    EXPECT_DOUBLE_EQ(objective_, 125.0);
    EXPECT_TRUE(messages_.empty());
}

// Every way is tried, each judged once, and the failure names the check that failed the last.
TEST_F(SolveAgain, NoWayProvingAStatusEndsAsAFailureNamingTheCheck) {
    const EvidenceStandIn standIn(&failingEvidence);
    ASSERT_EQ(lindral::optimize(lp_), 0);
    EXPECT_EQ(status(), 201);
    EXPECT_EQ(evidenceCalls, 1 + SolveAgainWays);
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0].first, "optimize");
    EXPECT_EQ(messages_[0].second, std::string("no status could be proved: ") + InjectedCheck);
}

// The ways go on counting where the solve before them stopped: the limit, above the first solve's count,
// stops a later way, and the count that the callback reads never falls.
TEST_F(SolveAgain, TheIterationLimitBoundsTheSolveAndEveryWayTogether) {
    ASSERT_EQ(lindral::optimize(lp_), 0);
    ASSERT_EQ(status(), LINDRAL_OPTIMAL);
    ASSERT_FALSE(countsSeen.empty());
    const int firstSolve = countsSeen.back();
    countsSeen.clear();
    ASSERT_EQ(lindral::setintparam(lp_, 1020, firstSolve + 1), 0);

    const EvidenceStandIn standIn(&failingEvidence);
    ASSERT_EQ(lindral::optimize(lp_), 0);
    EXPECT_EQ(status(), LINDRAL_FEASIBLE_ITERATION_LIMIT);
    EXPECT_TRUE(messages_.empty());
    EXPECT_GE(evidenceCalls, 1);
    EXPECT_LT(evidenceCalls, 1 + SolveAgainWays);
    EXPECT_TRUE(std::is_sorted(countsSeen.begin(), countsSeen.end()));
    // The report that passes the limit stops the run before the callback.
    EXPECT_LE(countsSeen.back(), firstSolve + 1);
    int last = 0;
    lindral::getcallbackinfo(lp_, 7, &last);
    EXPECT_GT(last, firstSolve + 1);
}

} // namespace
} // namespace lindral
