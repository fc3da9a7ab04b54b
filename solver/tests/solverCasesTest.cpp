// Linear programs on which a status must carry its proof, each judged against its exact truth: infeasible
// and unbounded only where the problem as stored is so in rational arithmetic, optimal at a point within the
// feasibility tolerance with an objective no worse than the exact optimum. No time limit: a status must not
// depend on the machine's speed.
#include "solver/tests/answerRules.h"
#include "solver/tests/caseTruths.h"
#include "solver/tests/solverCase.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct CaseRun {
    CaseTruth truth;
    // Solved with the library's scaling switched off (integer parameter 1033 = -1).
    bool unscaled = false;
};

void PrintTo(const CaseRun& c, std::ostream* os) {
    *os << c.truth.file << (c.unscaled ? " unscaled" : "");
}

class SolverCase : public LindralTest, public ::testing::WithParamInterface<CaseRun> {};

TEST_P(SolverCase, AnswersRightlyByItsExactTruth) {
    const CaseRun& c = GetParam();
    LpArrays lp = solverCase(c.truth.file);
    const Answer answer = answerOf(lp, c.unscaled);
    const ExactTruth truth{c.truth.status, mpq_class(c.truth.optimum), c.truth.unboundedWithinTolerance};
    EXPECT_EQ(wrongAnswer(lp, truth, answer), "")
        << "answered " << statusName(answer.status) << " at " << answer.objective;
}

// With a time limit of 2 s (parameter 1038) the dense degenerate case answers before the run's own clock
// reaches the limit: optimal and right by its truth, or, where the clock got there first (a slow or busy
// machine; the clock counts whole seconds, so the limit may pass any time after the first second), ended
// by the limit: in the phases with the limit's status, in the exact stage with the stage's own message.
// How soon it answers is the stage bench's to measure.
TEST_F(LindralTest, TheDegenerateCaseAnswersWithinATimeLimit) {
    LpArrays lp = solverCase("degenerate-120x360.json");
    LoadedProblem problem(lp.load());
    ASSERT_NE(problem.get(), nullptr);
    ASSERT_EQ(setintparam(LINDRAL_ALL_PROBLEMS, 990, 1), 0);
    ASSERT_EQ(setdblparam(problem.get(), 1038, 2.0), 0);
    ASSERT_EQ(optimize(problem.get()), 0);
    Answer answer;
    answer.x.resize(lp.numcols);
    ASSERT_EQ(solution(problem.get(), &answer.status, &answer.objective, answer.x.data(), nullptr, nullptr,
                       nullptr),
              0);
    if (answer.status == LINDRAL_OPTIMAL) {
        const ExactTruth truth{LINDRAL_OPTIMAL, mpq_class(436.17541501)};
        EXPECT_EQ(wrongAnswer(lp, truth, answer), "");
        EXPECT_EQ(takeMessages(), std::vector<Message>{});
    } else if (answer.status == 201) {
        EXPECT_EQ(lastMessage().text, "no status could be proved: the time limit ended the exact check");
    } else {
        EXPECT_TRUE(answer.status == LINDRAL_FEASIBLE_TIME_LIMIT ||
                    answer.status == LINDRAL_INFEASIBLE_TIME_LIMIT)
            << answer.status;
    }
}

std::vector<CaseRun> caseRuns() {
    std::vector<CaseRun> runs;
    for (const CaseTruth& truth : caseTruths()) {
        runs.push_back({truth, false});
        // The 1,000 rows of lp-103 are solved scaled only: unscaled it is a question of speed, not of status.
        if (std::string(truth.file) != "lp-103.json") {
            runs.push_back({truth, true});
        }
    }
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Cases, SolverCase, ::testing::ValuesIn(caseRuns()), [](const auto& info) {
    std::string name = info.param.truth.file;
    name = name.substr(0, name.find('.')) + (info.param.unscaled ? "-unscaled" : "");
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

} // namespace
