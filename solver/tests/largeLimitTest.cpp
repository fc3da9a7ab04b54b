// The largest dense program the interface takes, 8192 rows over 1000 columns, whose phases alone take far
// longer than its time limit of 2 s: the limit ends the run at a report with its own status, and the
// reports before it carry the count of the iterations done so far.
#include "solver/tests/denseProgram.h"
#include "solver/tests/lindralTest.h"

#include <vector>

namespace {

std::vector<int> countsReported;

int recordCount(HPROBLEM lp, int) {
    int count = -1;
    getcallbackinfo(lp, nullptr, 7, &count);
    countsReported.push_back(count);
    return 0;
}

TEST_F(LindralTest, TheTimeLimitEndsTheLargestDenseProgramAtAReport) {
    DenseProgram p = denseProgram(8192, 1000, 7);
    LoadedProblem problem(loadlp("dense", p.n, p.m, 1, p.obj.data(), p.rhs.data(), p.sense.data(),
                                 p.matbeg.data(), p.matcnt.data(), p.matind.data(), p.matval.data(),
                                 p.lb.data(), p.ub.data(), nullptr, p.n, p.m, p.n * p.m));
    ASSERT_NE(problem.get(), nullptr);
    ASSERT_EQ(setintparam(LINDRAL_ALL_PROBLEMS, 990, 1), 0);
    ASSERT_EQ(setdblparam(problem.get(), 1038, 2.0), 0);
    ASSERT_EQ(setlpcallbackfunc(problem.get(), &recordCount), 0);
    countsReported.clear();
    ASSERT_EQ(optimize(problem.get()), 0);
    int status = 0;
    ASSERT_EQ(solution(problem.get(), &status, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    // 0 is feasible, so every report of the phases comes from a feasible point.
    if (status == 201) {
        EXPECT_EQ(lastMessage().text, "no status could be proved: the time limit ended the exact check");
    } else {
        EXPECT_EQ(status, LINDRAL_FEASIBLE_TIME_LIMIT);
    }
    // The report that the limit stopped reached no callback (on a busy machine the first may be that one):
    // its count is the run's last.
    for (std::size_t k = 1; k < countsReported.size(); ++k) {
        EXPECT_GE(countsReported[k], countsReported[k - 1]);
    }
    int iterations = -1;
    getcallbackinfo(problem.get(), nullptr, 7, &iterations);
    EXPECT_GE(iterations, countsReported.empty() ? 1 : countsReported.back());
}

} // namespace
