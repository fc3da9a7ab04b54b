// The access operations of the nonlinear engines: the caller's derivatives and their check messages.
#include "solver/nonlinear/nonlinearAccess.h"

#include "solver/api.h"
#include "solver/handles.h"
#include "solver/messages.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace lindral {
namespace {

int evaluateNothing(HPROBLEM, int, int, double* objval, double*, double*, int, int) {
    *objval = 0.0;
    return 0;
}

// Writes the row's derivatives (2, 3) and leaves the objective's gradient as loaded.
int rowDerivatives(HPROBLEM, int, int, int, double*, double*, int*, int*, int*, double* matval, double*,
                   char*, char*) {
    matval[0] = 2.0;
    matval[1] = 3.0;
    return 0;
}

struct Entry {
    int row;
    int column;
    double value;
    bool operator==(const Entry&) const = default;
};

struct Recorder {
    std::vector<Entry> entries;
    // Entries for which the store disagrees, with the value it expects.
    int refusedColumn = -1;
    double expected = 0.0;
};

int record(SolverControl&, void* context, int row, int column, double value, double& expected) {
    auto& recorder = *static_cast<Recorder*>(context);
    recorder.entries.push_back({row, column, value});
    if (column == recorder.refusedColumn) {
        expected = recorder.expected;
        return 0;
    }
    return 1;
}

std::vector<std::pair<std::string, std::string>> shown;
int answer = LINDRAL_IDOK;

int showAndAnswer(void*, const char* caption, const char* text, int) {
    shown.emplace_back(caption, text);
    return answer;
}

class NonlinearAccess : public ::testing::Test {
protected:
    void SetUp() override {
        lindral::setdefaults(LINDRAL_ALL_PROBLEMS);
        shown.clear();
        answer = LINDRAL_IDOK;
        setMessageHandler(&showAndAnswer, nullptr);
        lp_ = lindral::loadnlp("derivatives", 2, 1, -1, obj_.data(), rhs_.data(), sense_.data(), &marker_,
                               &marker_, &marker_, matval_.data(), var_.data(), lb_.data(), ub_.data(),
                               nullptr, 2, &evaluateNothing, &rowDerivatives);
        ASSERT_NE(lp_, nullptr);
        problem_ = findProblem(lp_);
    }
    void TearDown() override {
        lindral::unloadprob(&lp_);
        setMessageHandler(nullptr, nullptr);
        lindral::setdefaults(LINDRAL_ALL_PROBLEMS);
    }

    std::vector<double> obj_{1.0, -4.0}, rhs_{1.0}, matval_{0.0, 0.0}, var_{0.0, 0.0};
    std::vector<double> lb_{0.0, 0.0}, ub_{1.0, 1.0}, point_{0.5, 0.5};
    std::vector<char> sense_{'L'};
    int marker_ = -1;
    HPROBLEM lp_ = nullptr;
    ProblemRecord* problem_ = nullptr;
};

TEST_F(NonlinearAccess, EveryCallGivesTheMinimisingFormWithoutTouchingTheCallersGradient) {
    for (int call = 0; call < 3; ++call) {
        Recorder recorder;
        ASSERT_EQ(evaljacobian(problem_->control, &recorder, &record, point_.data(),
                               JacobianWithObjective | JacobianMinimisingForm),
                  1);
        EXPECT_EQ(recorder.entries, (std::vector<Entry>{{0, 0, 2.0}, {0, 1, 3.0}, {1, 0, -1.0}, {1, 1, 4.0}}))
            << "call " << call;
    }
    EXPECT_EQ(obj_, (std::vector<double>{1.0, -4.0}));
}

TEST_F(NonlinearAccess, WithoutTheObjectiveFlagOnlyTheRowsAreStored) {
    Recorder recorder;
    ASSERT_EQ(evaljacobian(problem_->control, &recorder, &record, point_.data(), 0), 1);
    EXPECT_EQ(recorder.entries, (std::vector<Entry>{{0, 0, 2.0}, {0, 1, 3.0}}));
}

TEST_F(NonlinearAccess, ARefusedEntryIsShownUnderTheCheckingModeAndCancelFails) {
    lindral::setintparam(LINDRAL_ALL_PROBLEMS, 990, 1);
    lindral::setintparam(lp_, 5011, 3);
    Recorder recorder;
    recorder.refusedColumn = 1;
    recorder.expected = 2.5;
    answer = LINDRAL_IDCANCEL;
    EXPECT_EQ(evaljacobian(problem_->control, &recorder, &record, point_.data(), JacobianWithObjective), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0],
              (std::pair<std::string, std::string>{"jacobian", "Jacobian [0, 1] = 3.0, should be 2.5"}));

    // OK accepts each refused entry, the objective's included, and the evaluation succeeds.
    shown.clear();
    answer = LINDRAL_IDOK;
    Recorder accepting;
    accepting.refusedColumn = 1;
    accepting.expected = -0.125;
    EXPECT_EQ(evaljacobian(problem_->control, &accepting, &record, point_.data(), JacobianWithObjective), 1);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].second, "Objective Gradient [1] = -4.0, should be -0.125");
}

TEST_F(NonlinearAccess, ARefusedEntryFailsSilentlyOutsideTheCheckingModeOrWithoutMessages) {
    Recorder recorder;
    recorder.refusedColumn = 0;
    lindral::setintparam(lp_, 5011, 3);
    EXPECT_EQ(evaljacobian(problem_->control, &recorder, &record, point_.data(), 0), 0);
    lindral::setintparam(LINDRAL_ALL_PROBLEMS, 990, 1);
    lindral::setintparam(lp_, 5011, 2);
    EXPECT_EQ(evaljacobian(problem_->control, &recorder, &record, point_.data(), 0), 0);
    EXPECT_TRUE(shown.empty());
}

// In IIS mode the elastic columns follow the caller's entries: an equality row has one of each sign,
// and the objective is their sum, not the problem's gradient. Their entries are fixed: a refusal fails
// at once, without a message.
TEST_F(NonlinearAccess, InIisModeTheElasticColumnsFollowTheCallersEntries) {
    problem_->control.iisMode = 1;
    problem_->control.elasticIndex = {1, -1};
    problem_->control.elasticValue = {0.0, 0.0};
    Recorder rows;
    ASSERT_EQ(evaljacobian(problem_->control, &rows, &record, point_.data(), 0), 1);
    EXPECT_EQ(rows.entries, (std::vector<Entry>{{0, 0, 2.0}, {0, 1, 3.0}, {0, 2, 1.0}, {0, 3, -1.0}}));

    Recorder all;
    ASSERT_EQ(evaljacobian(problem_->control, &all, &record, point_.data(),
                           JacobianWithObjective | JacobianMinimisingForm),
              1);
    EXPECT_EQ(
        all.entries,
        (std::vector<Entry>{{0, 0, 2.0}, {0, 1, 3.0}, {0, 2, 1.0}, {0, 3, -1.0}, {1, 2, 1.0}, {1, 3, 1.0}}));

    lindral::setintparam(LINDRAL_ALL_PROBLEMS, 990, 1);
    lindral::setintparam(lp_, 5011, 3);
    Recorder refusing;
    refusing.refusedColumn = 3;
    EXPECT_EQ(evaljacobian(problem_->control, &refusing, &record, point_.data(), JacobianWithObjective), 0);
    EXPECT_EQ(refusing.entries.size(), 4u);
    EXPECT_TRUE(shown.empty());
}

TEST_F(NonlinearAccess, NoCallbackNoDerivatives) {
    problem_->jacobian = nullptr;
    Recorder recorder;
    EXPECT_EQ(evaljacobian(problem_->control, &recorder, &record, point_.data(), JacobianWithObjective), 0);
    EXPECT_TRUE(recorder.entries.empty());
    EXPECT_EQ(enumnonzerosnl(problem_->control, &recorder, &record), 1);
}

TEST(CheckValueFormat, WritesSixDecimalsWithoutTrailingZeros) {
    // The examples of the LP text format's number formatter.
    EXPECT_EQ(formatcheckvalue(3.0), "3.0");
    EXPECT_EQ(formatcheckvalue(0.5), "0.5");
    EXPECT_EQ(formatcheckvalue(1.25), "1.25");
    EXPECT_EQ(formatcheckvalue(1.0 / 3.0), "0.333333");
    EXPECT_EQ(formatcheckvalue(-1e-7), "-0.0");
    EXPECT_EQ(formatcheckvalue(0.9999996), "1.0");
    EXPECT_EQ(formatcheckvalue(-1e30), "-infinity");
    EXPECT_EQ(formatcheckvalue(2e30), "+infinity");
}

} // namespace
} // namespace lindral
