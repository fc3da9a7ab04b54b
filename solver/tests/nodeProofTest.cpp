// Branch and bound's nodes settled by the floating-point proofs alone: a tour problem of 480 columns whose
// nodes never reach the refined evidence or the exact stage (the engine's stage counts), and stops inside
// a node's solve, by the time limit or the callback, wherever they fall, which end with the limit's status
// and, where the search had an incumbent, its integral point.
#include "solver/api.h"
#include "solver/handles.h"
#include "solver/linear/linearSolve.h"
#include "solver/linear/linearWorkspace.h"
#include "solver/tests/mpsFile.h"
#include "solver/tests/slackBasis.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <numeric>
#include <string>
#include <vector>

namespace lindral {
namespace {

// A MIP built column by column in loadlp's layout (mpsFile.h's, without a file).
using Mip = MpsProblem;

// Adds a column with its entries (row, value) in row order.
void addColumn(Mip& mip, double cost, double lower, double upper, char type,
               const std::vector<std::pair<int, double>>& entries) {
    ++mip.numcols;
    mip.obj.push_back(cost);
    mip.lb.push_back(lower);
    mip.ub.push_back(upper);
    mip.ctype.push_back(type);
    mip.matbeg.push_back(static_cast<int>(mip.matind.size()));
    mip.matcnt.push_back(static_cast<int>(entries.size()));
    for (const auto& [row, value] : entries) {
        mip.matind.push_back(row);
        mip.matval.push_back(value);
    }
}

HPROBLEM load(Mip& mip) {
    HPROBLEM lp = lindral::loadlp("mip", mip.numcols, mip.numrows, mip.objsen, mip.obj.data(), mip.rhs.data(),
                                  mip.sense.data(), mip.matbeg.data(), mip.matcnt.data(), mip.matind.data(),
                                  mip.matval.data(), mip.lb.data(), mip.ub.data(), nullptr, mip.numcols,
                                  mip.numrows, static_cast<int>(mip.matval.size()));
    if (lp != nullptr && lindral::loadctype(lp, mip.ctype.data()) != 0) {
        lindral::unloadprob(&lp);
    }
    return lp;
}

// Why x is not an integral point of the rows and bounds with objective c x, or empty.
std::string pointFault(const Mip& mip, const std::vector<double>& x, double objective) {
    std::vector<double> activity(mip.numrows, 0.0);
    double cx = 0.0;
    double size = 0.0;
    for (int j = 0; j < mip.numcols; ++j) {
        if (mip.ctype[j] == 'I' && x[j] != std::round(x[j])) {
            return "column " + std::to_string(j) + " is not integral";
        }
        if (x[j] < mip.lb[j] - 1e-9 || x[j] > mip.ub[j] + 1e-9) {
            return "column " + std::to_string(j) + " is outside its bounds";
        }
        for (int k = mip.matbeg[j]; k < mip.matbeg[j] + mip.matcnt[j]; ++k) {
            activity[mip.matind[k]] += mip.matval[k] * x[j];
        }
        cx += mip.obj[j] * x[j];
        size += std::fabs(mip.obj[j] * x[j]);
    }
    for (int i = 0; i < mip.numrows; ++i) {
        const double off = mip.sense[i] == 'L'   ? activity[i] - mip.rhs[i]
                           : mip.sense[i] == 'G' ? mip.rhs[i] - activity[i]
                                                 : std::fabs(activity[i] - mip.rhs[i]);
        if (off > 1e-6 * (1.0 + std::fabs(mip.rhs[i]))) {
            return "row " + std::to_string(i) + " is off by " + std::to_string(off);
        }
    }
    if (std::fabs(objective - cx) > 1e-12 * (1.0 + size)) {
        return "objective " + std::to_string(objective) + " is not c x, " + std::to_string(cx);
    }
    return {};
}

// The distances of ulysses16 (TSPLIB, G. Reinelt, ORSA Journal on Computing 3 (1991) 376-384), as GLPK's
// example tsp.mod gives them, whose shortest tour is 6859 long.
constexpr int Cities = 16;
constexpr int Distance[Cities][Cities] = {
    {0, 509, 501, 312, 1019, 736, 656, 60, 1039, 726, 2314, 479, 448, 479, 619, 150},
    {509, 0, 126, 474, 1526, 1226, 1133, 532, 1449, 1122, 2789, 958, 941, 978, 1127, 542},
    {501, 126, 0, 541, 1516, 1184, 1084, 536, 1371, 1045, 2728, 913, 904, 946, 1115, 499},
    {312, 474, 541, 0, 1157, 980, 919, 271, 1333, 1029, 2553, 751, 704, 720, 783, 455},
    {1019, 1526, 1516, 1157, 0, 478, 583, 996, 858, 855, 1504, 677, 651, 600, 401, 1033},
    {736, 1226, 1184, 980, 478, 0, 115, 740, 470, 379, 1581, 271, 289, 261, 308, 687},
    {656, 1133, 1084, 919, 583, 115, 0, 667, 455, 288, 1661, 177, 216, 207, 343, 592},
    {60, 532, 536, 271, 996, 740, 667, 0, 1066, 759, 2320, 493, 454, 479, 598, 206},
    {1039, 1449, 1371, 1333, 858, 470, 455, 1066, 0, 328, 1387, 591, 650, 656, 776, 933},
    {726, 1122, 1045, 1029, 855, 379, 288, 759, 328, 0, 1697, 333, 400, 427, 622, 610},
    {2314, 2789, 2728, 2553, 1504, 1581, 1661, 2320, 1387, 1697, 0, 1838, 1868, 1841, 1789, 2248},
    {479, 958, 913, 751, 677, 271, 177, 493, 591, 333, 1838, 0, 68, 105, 336, 417},
    {448, 941, 904, 704, 651, 289, 216, 454, 650, 400, 1868, 68, 0, 52, 287, 406},
    {479, 978, 946, 720, 600, 261, 207, 479, 656, 427, 1841, 105, 52, 0, 237, 449},
    {619, 1127, 1115, 783, 401, 308, 343, 598, 776, 622, 1789, 336, 287, 237, 0, 636},
    {150, 542, 499, 455, 1033, 687, 592, 206, 933, 610, 2248, 417, 406, 449, 636, 0},
};
constexpr double ShortestTour = 6859.0;

// The tour as tsp.mod states it, rows and columns in the order glpsol writes them as MPS: binaries x_ij
// for the arcs, the salesman leaving and entering each city once; flows y_ij >= 0 of the cars he carries,
// at most 15 over an arc he takes (y_ij - 15 x_ij <= 0, which alone bounds y above), n of them at the
// first city and one sold at each (flow in - flow out = 1, or 1 - n at the first).
Mip tour() {
    Mip mip;
    const int leave = 0;
    const int enter = Cities;
    const int cap = 2 * Cities;
    const int arcs = Cities * (Cities - 1);
    const int node = cap + arcs;
    mip.numrows = node + Cities;
    mip.sense.assign(mip.numrows, 'E');
    mip.rhs.assign(mip.numrows, 1.0);
    for (int a = 0; a < arcs; ++a) {
        mip.sense[cap + a] = 'L';
        mip.rhs[cap + a] = 0.0;
    }
    mip.rhs[node] = 1.0 - Cities;
    int arc = 0;
    for (int i = 0; i < Cities; ++i) {
        for (int j = 0; j < Cities; ++j) {
            if (i != j) {
                addColumn(mip, Distance[i][j], 0.0, 1.0, 'I',
                          {{leave + i, 1.0}, {enter + j, 1.0}, {cap + arc, -(Cities - 1.0)}});
                ++arc;
            }
        }
    }
    arc = 0;
    for (int i = 0; i < Cities; ++i) {
        for (int j = 0; j < Cities; ++j) {
            if (i != j) {
                const std::pair<int, double> from{node + i, -1.0};
                const std::pair<int, double> to{node + j, 1.0};
                addColumn(mip, 0.0, 0.0, 1e30, 'C', {{cap + arc, 1.0}, i < j ? from : to, i < j ? to : from});
                ++arc;
            }
        }
    }
    return mip;
}

struct Answer {
    int status = 0;
    double objective = 0.0;
    std::vector<double> x;
    int nodes = 0;
};

Answer answerOf(HPROBLEM lp, int numcols) {
    Answer answer;
    answer.x.resize(numcols);
    EXPECT_EQ(lindral::optimize(lp), 0);
    EXPECT_EQ(
        lindral::solution(lp, &answer.status, &answer.objective, answer.x.data(), nullptr, nullptr, nullptr),
        0);
    lindral::getcallbackinfo(lp, 10, &answer.nodes);
    return answer;
}

class NodeProofs : public ::testing::Test {
protected:
    void SetUp() override { lindral::setdefaults(LINDRAL_ALL_PROBLEMS); }
    void TearDown() override { lindral::setdefaults(LINDRAL_ALL_PROBLEMS); }
};

// 400 nodes of the tour: every node settled in floating point. The root, whose end the search would
// report, takes the full proof, and so does each integral point the floating-point proofs leave open:
// the refined evidence at most once each. The answer is the one the library gave when the full proof
// settled every node (105, 6963), an integral tour whose length is c x, no shorter than the shortest.
TEST_F(NodeProofs, ANodeLimitedTourSettlesItsNodesInFloatingPoint) {
    Mip mip = tour();
    HPROBLEM lp = load(mip);
    ASSERT_NE(lp, nullptr);
    ASSERT_EQ(lindral::setintparam(lp, 2017, 400), 0);
    const StageCounts before = stageCounts();
    const Answer answer = answerOf(lp, mip.numcols);
    const StageCounts after = stageCounts();
    lindral::unloadprob(&lp);
    EXPECT_EQ(answer.status, 105);
    EXPECT_EQ(answer.nodes, 401);
    EXPECT_EQ(pointFault(mip, answer.x, answer.objective), "");
    EXPECT_GE(answer.objective, ShortestTour);
    EXPECT_EQ(answer.objective, 6963.0);
    EXPECT_GT(after.floating, before.floating);
    EXPECT_LE(after.refined - before.refined + after.exact - before.exact, 1);
}

// The whole search ends at the shortest tour.
TEST_F(NodeProofs, TheTourEndsAtTheShortest) {
    Mip mip = tour();
    HPROBLEM lp = load(mip);
    ASSERT_NE(lp, nullptr);
    const Answer answer = answerOf(lp, mip.numcols);
    lindral::unloadprob(&lp);
    EXPECT_EQ(answer.status, 101);
    EXPECT_EQ(pointFault(mip, answer.x, answer.objective), "");
    EXPECT_EQ(answer.objective, ShortestTour);
}

// One machine, jobs of processing times p_j and weights w_j: minimise sum w_j C_j over completion times
// C_j >= p_j without an upper bound, and for each pair i < j an order y_ij (1: i first) with
// C_j - C_i + M (1 - y_ij) >= p_j and C_i - C_j + M y_ij >= p_i, M the sum of the times. Only the
// incumbent's value bounds the C_j, and along chains of rows.
struct Schedule {
    std::vector<int> times;
    std::vector<int> weights;
};

Mip schedule(const Schedule& s) {
    Mip mip;
    const int jobs = static_cast<int>(s.times.size());
    double big = 0.0;
    for (const int p : s.times) {
        big += p;
    }
    std::vector<std::vector<std::pair<int, double>>> completion(jobs);
    std::vector<std::vector<std::pair<int, double>>> order;
    for (int i = 0; i < jobs; ++i) {
        for (int j = i + 1; j < jobs; ++j) {
            const int first = mip.numrows++;
            const int second = mip.numrows++;
            mip.sense.insert(mip.sense.end(), {'G', 'G'});
            mip.rhs.insert(mip.rhs.end(), {s.times[j] - big, static_cast<double>(s.times[i])});
            completion[j].push_back({first, 1.0});
            completion[i].push_back({first, -1.0});
            completion[i].push_back({second, 1.0});
            completion[j].push_back({second, -1.0});
            order.push_back({{first, -big}, {second, big}});
        }
    }
    for (int j = 0; j < jobs; ++j) {
        std::sort(completion[j].begin(), completion[j].end());
        addColumn(mip, s.weights[j], s.times[j], 1e30, 'C', completion[j]);
    }
    for (const auto& entries : order) {
        addColumn(mip, 0.0, 0.0, 1.0, 'I', entries);
    }
    return mip;
}

// The least weighted sum of completion times over every order of the jobs.
double bestSchedule(const Schedule& s) {
    std::vector<int> jobs(s.times.size());
    std::iota(jobs.begin(), jobs.end(), 0);
    long best = -1;
    do {
        long time = 0;
        long sum = 0;
        for (const int j : jobs) {
            time += s.times[j];
            sum += s.weights[j] * time;
        }
        best = best < 0 ? sum : std::min(best, sum);
    } while (std::next_permutation(jobs.begin(), jobs.end()));
    return static_cast<double>(best);
}

// Schedules whose nodes the floating-point proofs settle only with the bounds that the rows and the
// incumbent's value imply end at the best order, found by trying every order.
TEST_F(NodeProofs, SchedulesWithUnboundedTimesEndAtTheirBestOrder) {
    const Schedule schedules[] = {
        {{3, 5, 2, 7, 4, 6}, {2, 1, 4, 3, 1, 2}},
        {{9, 1, 4, 4, 6, 2, 8}, {1, 5, 2, 3, 1, 4, 2}},
    };
    for (const Schedule& s : schedules) {
        Mip mip = schedule(s);
        HPROBLEM lp = load(mip);
        ASSERT_NE(lp, nullptr);
        const StageCounts before = stageCounts();
        const Answer answer = answerOf(lp, mip.numcols);
        const StageCounts after = stageCounts();
        lindral::unloadprob(&lp);
        EXPECT_EQ(answer.status, 101);
        EXPECT_EQ(pointFault(mip, answer.x, answer.objective), "");
        EXPECT_EQ(answer.objective, bestSchedule(s));
        // At most the root's full proof; without those bounds dozens of nodes need the exact stage.
        EXPECT_LE(after.refined - before.refined + after.exact - before.exact, 1);
    }
}

// max 5 x1 + 4 x2 + 3 x3 with 2 x1 + 3 x2 + x3 <= 5.5, 4 x1 + x2 + 2 x3 <= 11.5, 3 x1 + 4 x2 + 2 x3 <= 8.5
// over the integers in [0, 10]: its best point, (2, 0, 1) of 13, is found after others.
Mip smallMip() {
    Mip mip;
    mip.objsen = -1;
    mip.numrows = 3;
    mip.sense = {'L', 'L', 'L'};
    mip.rhs = {5.5, 11.5, 8.5};
    addColumn(mip, 5.0, 0.0, 10.0, 'I', {{0, 2.0}, {1, 4.0}, {2, 3.0}});
    addColumn(mip, 4.0, 0.0, 10.0, 'I', {{0, 3.0}, {1, 1.0}, {2, 4.0}});
    addColumn(mip, 3.0, 0.0, 10.0, 'I', {{0, 1.0}, {1, 2.0}, {2, 2.0}});
    return mip;
}
constexpr double SmallMipOptimum = 13.0;

enum class Stop { TimeLimit, Callback };

// The iteration reports of a run, and the one at which the test stops it.
int reportsSeen = 0;
int stopAt = 0;
Stop stopBy = Stop::Callback;

// The iteration reports made by the exact stage: from the evidence that sends a solve there up to the next
// node report, which every solve of the search is followed by.
bool inTheStage = false;
int reportsInTheStage = 0;

const char* openEvidenceBeforeTheStage(EngineRun& run) {
    inTheStage = run.branching == nullptr || !run.branching->floatingOnly;
    return openEvidenceAtTheSlackBasis(run);
}

int onNode(HPROBLEM, int) {
    inTheStage = false;
    return 0;
}

// At the chosen report: the callback asks to stop, or the run's time runs out (its clock's limit set to
// no time at all), which the next report finds.
int onIteration(HPROBLEM lp, int) {
    reportsInTheStage += inTheStage ? 1 : 0;
    if (++reportsSeen != stopAt) {
        return 0;
    }
    if (stopBy == Stop::Callback) {
        return 1;
    }
    findProblem(lp)->control.timeLimit = 0;
    return 0;
}

// A stop at every iteration report of the run in turn, inside the phases of a node or of the root and,
// where the evidence is left open at the set-up's basis, inside the pivots of the exact stage of the root
// and of every node solved again with the full proof: the time limit ends with 107 where the last node
// report counted an incumbent, else 108; the callback with 12 or 13. With an incumbent the point is
// integral, within the rows, with c x for its objective and no better than the optimum. Never a failure.
TEST_F(NodeProofs, AStopInsideANodeEndsWithTheStatusOfItsCause) {
    Mip mip = smallMip();
    for (const bool open : {false, true}) {
        const auto run = [&](Stop stop, int at) {
            HPROBLEM lp = load(mip);
            EXPECT_NE(lp, nullptr);
            EXPECT_EQ(lindral::setlpcallbackfunc(lp, &onIteration), 0);
            EXPECT_EQ(lindral::setmipcallbackfunc(lp, &onNode), 0);
            reportsSeen = 0;
            stopAt = at;
            stopBy = stop;
            const Answer answer = answerOf(lp, mip.numcols);
            lindral::unloadprob(&lp);
            return answer;
        };
        const EvidenceStandIn standIn(open ? &openEvidenceBeforeTheStage : &lpevidence);
        const StageCounts before = stageCounts();
        inTheStage = false;
        reportsInTheStage = 0;
        const Answer whole = run(Stop::Callback, 0);
        ASSERT_EQ(whole.status, 101);
        ASSERT_EQ(whole.objective, SmallMipOptimum);
        EXPECT_EQ(stageCounts().exact > before.exact, open);
        const int reports = reportsSeen;
        // Where the evidence is left open, some of the stops fall inside the exact stage.
        EXPECT_EQ(reportsInTheStage > 0, open) << reportsInTheStage << " of " << reports;
        for (const Stop stop : {Stop::TimeLimit, Stop::Callback}) {
            const int feasible = stop == Stop::TimeLimit ? 107 : 12;
            const int infeasible = stop == Stop::TimeLimit ? 108 : 13;
            bool sawFeasible = false;
            bool sawInfeasible = false;
            // A time limit set at the last report finds no report after it.
            for (int at = 1; at < reports || (stop == Stop::Callback && at == reports); ++at) {
                const Answer answer = run(stop, at);
                const std::string where =
                    std::string(open ? "open" : "floating") + " report " + std::to_string(at);
                ASSERT_TRUE(answer.status == feasible || answer.status == infeasible)
                    << where << ": " << answer.status;
                if (answer.status == feasible) {
                    sawFeasible = true;
                    EXPECT_EQ(pointFault(mip, answer.x, answer.objective), "") << where;
                    EXPECT_LE(answer.objective, SmallMipOptimum) << where;
                } else {
                    sawInfeasible = true;
                }
            }
            EXPECT_TRUE(sawFeasible) << open;
            EXPECT_TRUE(sawInfeasible) << open;
        }
    }
}

} // namespace
} // namespace lindral
