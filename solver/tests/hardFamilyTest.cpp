// The hard families (hardFamilies.h), their sizes shrunk for the rational oracle, each member judged
// against its exact truth from the oracle by the rules of answerRules.h, solved scaled and unscaled: no
// wrong status, no failure. Each family prints how many members got each status.
#include "solver/tests/answerRules.h"
#include "solver/tests/hardFamilies.h"

#include <iostream>
#include <map>
#include <sstream>

namespace {

constexpr int MembersEach = 12;

// The sizes divided by 2, or by 4 for the families of up to 400 columns, whose near-singular rational
// bases keep the oracle for minutes at half their size.
int shrinkOf(const std::string& family) {
    for (const char* large : {"equality_near_parallel", "near_ray_blocked", "multicommodity_infeasible",
                              "multicommodity_degenerate"}) {
        if (family == large) {
            return 4;
        }
    }
    return 2;
}

class HardFamily : public LindralTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(HardFamily, NoWrongStatusAndNoFailure) {
    const std::string& family = GetParam();
    std::map<std::string, int> counts;
    for (int index = 0; index < MembersEach; ++index) {
        LpArrays lp = LpArrays::fromRows(hardFamilyMember(family, index, shrinkOf(family)));
        const ExactProblem problem = exactProblem(lp);
        const ExactSolution exact = solveExactly(problem);
        ASSERT_EQ(certificateFault(problem, exact), "") << family << " " << index;
        ++counts["exact " + statusName(exact.status)];
        const ExactTruth truth{exact.status, exact.objective};
        for (const bool unscaled : {false, true}) {
            const Answer answer = answerOf(lp, unscaled);
            ++counts[statusName(answer.status)];
            EXPECT_EQ(wrongAnswer(lp, truth, answer), "")
                << family << " " << index << (unscaled ? " unscaled" : " scaled");
        }
    }
    std::ostringstream table;
    table << family << ":";
    for (const auto& [status, count] : counts) {
        table << " " << status << " " << count;
    }
    std::cout << table.str() << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Families, HardFamily, ::testing::ValuesIn(hardFamilies()),
                         [](const auto& info) { return info.param; });

// The dense ray of 400 columns, too large for the oracle: unbounded by construction, the rows' kernel being a
// line along which the free columns move and the random costs change; its twin, the ray column boxed,
// optimal.
TEST_F(HardFamily, DenseRayOfFourHundredColumnsIsUnbounded) {
    for (const bool bounded : {false, true}) {
        LpArrays lp = LpArrays::fromRows(denseRayLp(399, bounded, 7));
        const Answer answer = answerOf(lp, false);
        EXPECT_EQ(answer.status, bounded ? LINDRAL_OPTIMAL : LINDRAL_UNBOUNDED);
    }
}

} // namespace
