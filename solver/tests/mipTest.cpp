// Branch and bound on the MIPLIB samples that coinor ships, against the optima that cbc and
// glpsol find, and with the node sequence of the search pinned: the fingerprints below were taken before
// the selection was made fast, and a faster search must expand the very same nodes.
#include "solver/tests/lindralTest.h"
#include "solver/tests/mpsFile.h"
#include "solver/tests/nodeFingerprint.h"

#include <cmath>
#include <filesystem>
#include <string>

namespace {

struct MipCase {
    const char* file;
    double optimum;
    int nodes;
    std::uint64_t fingerprint;
};

NodeFingerprint* recording = nullptr;

int recordNode(HPROBLEM lp, int) {
    recording->record(lp);
    return 0;
}

class Miplib : public LindralTest, public ::testing::WithParamInterface<MipCase> {};

TEST_P(Miplib, FindsTheOptimumWithTheSameNodeSequence) {
    const std::string path = std::string("/usr/share/coin/Data/Sample/") + GetParam().file;
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << path << " is missing: install coinor-libcoinutils-dev";
    }
    MpsProblem p;
    ASSERT_TRUE(readMps(path, p));
    LoadedProblem lp(loadlp(p.name.c_str(), p.numcols, p.numrows, p.objsen, p.obj.data(), p.rhs.data(),
                            p.sense.data(), p.matbeg.data(), p.matcnt.data(), p.matind.data(),
                            p.matval.data(), p.lb.data(), p.ub.data(), nullptr, p.numcols, p.numrows,
                            static_cast<int>(p.matval.size())));
    ASSERT_NE(lp.get(), nullptr);
    ASSERT_EQ(loadctype(lp.get(), p.ctype.data()), 0);
    NodeFingerprint fingerprint;
    recording = &fingerprint;
    setmipcallbackfunc(lp.get(), &recordNode);
    ASSERT_EQ(mipoptimize(lp.get()), 0);
    int status = 0, nodes = 0;
    double objective = 0.0;
    std::vector<double> x(p.numcols);
    double notWanted = -1.0;
    ASSERT_EQ(solution(lp.get(), &status, &objective, x.data(), &notWanted, &notWanted, &notWanted), 0);
    getcallbackinfo(lp.get(), nullptr, 10, &nodes);
    for (const double v : x) {
        fingerprint.add(v);
    }
    EXPECT_EQ(status, 101);
    EXPECT_NEAR(objective, GetParam().optimum, 1e-6);
    EXPECT_EQ(nodes, GetParam().nodes);
    EXPECT_EQ(fingerprint.hash, GetParam().fingerprint) << std::hex << fingerprint.hash;
}

// Optima from `glpsol --mps /usr/share/coin/Data/Sample/<file>` (cbc agrees): p0033 3089, p0201 7615,
// lseu 1120, pack1 2, nw460 -176. Node counts and fingerprints from `solver_mip_run <files>` (bench/solver)
// on the library as it was before its node selection was made fast.
const MipCase mipCases[] = {
    {"p0033.mps", 3089.0, 2158, 0xd154a5bfe407969eull},  {"pack1.mps", 2.0, 2, 0xf97f4382c45c930full},
    {"nw460.mps", -176.0, 22, 0x4b3c13a49805963aull},    {"p0201.mps", 7615.0, 8350, 0x02390257f34a1ab6ull},
    {"lseu.mps", 1120.0, 149202, 0x1383bc16edac03cfull},
};

INSTANTIATE_TEST_SUITE_P(BranchAndBound, Miplib, ::testing::ValuesIn(mipCases), [](const auto& info) {
    std::string name = info.param.file;
    return name.substr(0, name.find('.'));
});

// Small cases: limits, statuses and the gap.
class BranchAndBound : public LindralTest {
protected:
    int solve(LpArrays& a, std::vector<char> ctype, double* objective = nullptr, int* nodes = nullptr) {
        LoadedProblem lp(a.load());
        EXPECT_EQ(loadctype(lp.get(), ctype.data()), 0);
        for (const auto& [id, value] : intParameters) {
            setintparam(lp.get(), id, value);
        }
        for (const auto& [id, value] : realParameters) {
            setdblparam(lp.get(), id, value);
        }
        EXPECT_EQ(optimize(lp.get()), 0);
        int status = 0;
        double value = 0.0;
        solution(lp.get(), &status, &value, nullptr, nullptr, nullptr, nullptr);
        if (objective != nullptr) {
            *objective = value;
        }
        if (nodes != nullptr) {
            getcallbackinfo(lp.get(), nullptr, 10, nodes);
        }
        return status;
    }
    std::vector<std::pair<int, int>> intParameters;
    std::vector<std::pair<int, double>> realParameters;
};

TEST_F(BranchAndBound, AnIntegralRelaxationNeedsNoNode) {
    LpArrays a = LpArrays::fromRows(-1, {1.0, 1.0}, {{1.0, 0.0}, {0.0, 1.0}}, "LL", {2.0, 3.0}, {0.0, 0.0},
                                    {10.0, 10.0});
    double objective = 0.0;
    int nodes = -1;
    EXPECT_EQ(solve(a, {'I', 'I'}, &objective, &nodes), 101);
    EXPECT_EQ(objective, 5.0);
    EXPECT_EQ(nodes, 0);
}

TEST_F(BranchAndBound, NodeLimitBeforeAndAfterAnIncumbent) {
    // max 5 x1 + 4 x2 + 3 x3, 2 x1 + 3 x2 + x3 <= 5.5, 4 x1 + x2 + 2 x3 <= 11.5, 3 x1 + 4 x2 + 2 x3 <= 8.5.
    LpArrays a = LpArrays::fromRows(-1, {5.0, 4.0, 3.0}, {{2, 3, 1}, {4, 1, 2}, {3, 4, 2}}, "LLL",
                                    {5.5, 11.5, 8.5}, {0, 0, 0}, {10, 10, 10});
    double objective = 0.0;
    EXPECT_EQ(solve(a, {'I', 'I', 'I'}, &objective), 101);
    intParameters = {{2017, 0}};
    EXPECT_EQ(solve(a, {'I', 'I', 'I'}), 106);
    int nodes = 0;
    intParameters = {};
    solve(a, {'I', 'I', 'I'}, nullptr, &nodes);
    // Some limit below the full count is reached with an incumbent.
    bool sawFeasibleStop = false;
    for (int limit = 1; limit < nodes; ++limit) {
        intParameters = {{2017, limit}};
        const int status = solve(a, {'I', 'I', 'I'});
        EXPECT_TRUE(status == 105 || status == 106) << status;
        sawFeasibleStop = sawFeasibleStop || status == 105;
    }
    EXPECT_TRUE(sawFeasibleStop);
}

TEST_F(BranchAndBound, AChainDeeperThan128StepsReachesTheOptimum) {
    // min sum x_j with 2 x_j >= 1 and x_j binary: the relaxation sets every x_j to 1/2, each down branch is
    // infeasible, so the search walks one chain 150 steps deep and every x_j ends at 1.
    const int n = 150;
    std::vector<std::vector<double>> rows(n, std::vector<double>(n, 0.0));
    for (int j = 0; j < n; ++j) {
        rows[j][j] = 2.0;
    }
    LpArrays a = LpArrays::fromRows(1, std::vector<double>(n, 1.0), rows, std::string(n, 'G'),
                                    std::vector<double>(n, 1.0), std::vector<double>(n, 0.0),
                                    std::vector<double>(n, 1.0));
    double objective = 0.0;
    int nodes = 0;
    EXPECT_EQ(solve(a, std::vector<char>(n, 'I'), &objective, &nodes), 101);
    // Each step solves both children.
    EXPECT_EQ(nodes, 2 * n);
    EXPECT_EQ(objective, 150.0);
}

TEST_F(BranchAndBound, SolutionLimitStopsAtTheFirstIntegralSolution) {
    LpArrays a = LpArrays::fromRows(-1, {5.0, 4.0, 3.0}, {{2, 3, 1}, {4, 1, 2}, {3, 4, 2}}, "LLL",
                                    {5.5, 11.5, 8.5}, {0, 0, 0}, {10, 10, 10});
    intParameters = {{2015, 0}};
    EXPECT_EQ(solve(a, {'I', 'I', 'I'}), 104);
}

// SEND + MORE = MONEY: x[l][d] is 1 where letter l (S E N D M O R Y) stands for digit d; one digit a letter,
// one letter at most a digit, S and M not 0, and the letters' digits weighted by their places add up. Every
// cost is 0, so every node's optimum is 0 and its gap is judged in units of 1. The puzzle's one answer,
// checked by hand: 9567 + 1085 = 10652.
TEST_F(BranchAndBound, SendMoreMoneyIsSolvedWithItsOptimumOfZero) {
    constexpr int Letters = 8;
    constexpr int Digits = 10;
    const double weight[Letters] = {1000, 91, -90, 1, -9000, -900, 10, -1};
    const auto at = [](int letter, int digit) { return letter * Digits + digit; };
    std::vector<std::vector<double>> rows;
    std::string senses;
    std::vector<double> rhs;
    // A row of ones over the pairs that `counts` picks, summing to 1 ('E') or at most 1 ('L').
    const auto ones = [&](auto counts, char sense) {
        std::vector<double> row(Letters * Digits, 0.0);
        for (int l = 0; l < Letters; ++l) {
            for (int d = 0; d < Digits; ++d) {
                row[at(l, d)] = counts(l, d) ? 1.0 : 0.0;
            }
        }
        rows.push_back(row);
        senses += sense;
        rhs.push_back(1.0);
    };
    for (int letter = 0; letter < Letters; ++letter) {
        ones([&](int l, int) { return l == letter; }, 'E');
    }
    for (int digit = 0; digit < Digits; ++digit) {
        ones([&](int, int d) { return d == digit; }, 'L');
    }
    std::vector<double> sum(Letters * Digits, 0.0);
    for (int l = 0; l < Letters; ++l) {
        for (int d = 0; d < Digits; ++d) {
            sum[at(l, d)] = weight[l] * d;
        }
    }
    rows.push_back(sum);
    senses += 'E';
    rhs.push_back(0.0);
    std::vector<double> upper(Letters * Digits, 1.0);
    upper[at(0, 0)] = 0.0;
    upper[at(4, 0)] = 0.0;
    LpArrays a = LpArrays::fromRows(1, std::vector<double>(Letters * Digits, 0.0), rows, senses, rhs,
                                    std::vector<double>(Letters * Digits, 0.0), upper);
    LoadedProblem lp(a.load());
    std::vector<char> ctype(Letters * Digits, 'I');
    ASSERT_EQ(loadctype(lp.get(), ctype.data()), 0);
    ASSERT_EQ(optimize(lp.get()), 0);
    int status = 0;
    double objective = -1.0;
    std::vector<double> x(Letters * Digits);
    ASSERT_EQ(solution(lp.get(), &status, &objective, x.data(), nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(status, 101);
    EXPECT_EQ(objective, 0.0);
    std::string digits;
    for (int l = 0; l < Letters; ++l) {
        for (int d = 0; d < Digits; ++d) {
            if (std::lround(x[at(l, d)]) == 1) {
                digits += static_cast<char>('0' + d);
            }
        }
    }
    EXPECT_EQ(digits, "95671082");
}

TEST_F(BranchAndBound, NoIntegralPointIsInfeasible) {
    // 2 x1 = 1 has no integer solution.
    LpArrays a = LpArrays::fromRows(1, {1.0}, {{2.0}}, "E", {1.0}, {0.0}, {5.0});
    EXPECT_EQ(solve(a, {'I'}), 103);
}

TEST_F(BranchAndBound, AGapStopsWithStatus102) {
    LpArrays a = LpArrays::fromRows(-1, {5.0, 4.0, 3.0}, {{2, 3, 1}, {4, 1, 2}, {3, 4, 2}}, "LLL",
                                    {5.5, 11.5, 8.5}, {0, 0, 0}, {10, 10, 10});
    realParameters = {{2009, 1.0}};
    EXPECT_EQ(solve(a, {'I', 'I', 'I'}), 102);
}

} // namespace
