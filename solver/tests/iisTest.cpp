// Irreducible infeasible subsets: on small problems whose set is known by hand and on
// coinor's galenet, the set found is infeasible and every proper subset of it is feasible, checked by
// solving the subsets.
#include "solver/tests/lindralTest.h"
#include "solver/tests/mpsFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr double Inf = 1e30;

// A linear program with a dense row-major matrix, from which subsets are cut.
struct DenseLp {
    std::vector<double> obj;
    std::vector<std::vector<double>> rows;
    std::string senses;
    std::vector<double> rhs;
    std::vector<double> lb;
    std::vector<double> ub;
    std::vector<char> ctype;
};

struct Iis {
    int status = 0;
    std::vector<int> rows;
    std::vector<int> rowStatus;
    std::vector<int> columns;
    std::vector<int> columnStatus;
};

// One bound of the set: column and side (true for the lower bound).
using Bound = std::pair<int, bool>;

std::vector<Bound> boundsOf(const Iis& iis) {
    std::vector<Bound> bounds;
    for (std::size_t k = 0; k < iis.columns.size(); ++k) {
        if (iis.columnStatus[k] != 2) {
            bounds.emplace_back(iis.columns[k], true);
        }
        if (iis.columnStatus[k] != 0) {
            bounds.emplace_back(iis.columns[k], false);
        }
    }
    return bounds;
}

// The status of the problem made of the given rows and bounds only, with a zero objective.
int subsetStatus(const DenseLp& p, const std::vector<int>& rows, const std::vector<Bound>& bounds) {
    const int n = static_cast<int>(p.obj.size());
    std::vector<std::vector<double>> subRows;
    std::string senses;
    std::vector<double> rhs;
    for (const int i : rows) {
        subRows.push_back(p.rows[i]);
        senses += p.senses[i];
        rhs.push_back(p.rhs[i]);
    }
    // loadlp needs a row: 0 <= 1 constrains nothing.
    subRows.emplace_back(n, 0.0);
    senses += 'L';
    rhs.push_back(1.0);
    std::vector<double> lb(n, -Inf), ub(n, Inf);
    for (const auto& [j, lower] : bounds) {
        (lower ? lb[j] : ub[j]) = lower ? p.lb[j] : p.ub[j];
    }
    LpArrays a = LpArrays::fromRows(1, std::vector<double>(n, 0.0), subRows, senses, rhs, lb, ub);
    LoadedProblem lp(a.load());
    optimize(lp.get());
    int status = 0;
    solution(lp.get(), &status, nullptr, nullptr, nullptr, nullptr, nullptr);
    return status;
}

// The set is infeasible and every set with one element less is feasible.
void expectIrreducible(const DenseLp& p, const Iis& iis) {
    const std::vector<Bound> bounds = boundsOf(iis);
    EXPECT_EQ(subsetStatus(p, iis.rows, bounds), LINDRAL_INFEASIBLE) << "the set is feasible";
    for (std::size_t k = 0; k < iis.rows.size(); ++k) {
        std::vector<int> rows = iis.rows;
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(k));
        EXPECT_EQ(subsetStatus(p, rows, bounds), LINDRAL_OPTIMAL)
            << "row " << iis.rows[k] << " is not needed";
    }
    for (std::size_t k = 0; k < bounds.size(); ++k) {
        std::vector<Bound> fewer = bounds;
        fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(k));
        EXPECT_EQ(subsetStatus(p, iis.rows, fewer), LINDRAL_OPTIMAL)
            << "bound of column " << bounds[k].first << " is not needed";
    }
}

class IisTest : public LindralTest {
protected:
    // Loads the problem (kept alive with its arrays by the fixture).
    HPROBLEM load(const DenseLp& p) {
        arrays_ = LpArrays::fromRows(1, p.obj, p.rows, p.senses, p.rhs, p.lb, p.ub);
        problem_ = std::make_unique<LoadedProblem>(arrays_.load());
        ctype_ = p.ctype;
        if (!ctype_.empty()) {
            EXPECT_EQ(loadctype(problem_->get(), ctype_.data()), 0);
        }
        return problem_->get();
    }

    Iis find(HPROBLEM lp) {
        int rows = -1, columns = -1;
        EXPECT_EQ(findiis(lp, &rows, &columns), 0);
        Iis iis;
        iis.rows.assign(std::max(rows, 1), -1);
        iis.rowStatus.assign(std::max(rows, 1), -1);
        iis.columns.assign(std::max(columns, 1), -1);
        iis.columnStatus.assign(std::max(columns, 1), -1);
        int rows2 = -1, columns2 = -1;
        EXPECT_EQ(getiis(lp, &iis.status, iis.rows.data(), iis.rowStatus.data(), &rows2, iis.columns.data(),
                         iis.columnStatus.data(), &columns2),
                  0);
        EXPECT_EQ(rows2, rows);
        EXPECT_EQ(columns2, columns);
        iis.rows.resize(rows);
        iis.rowStatus.resize(rows);
        iis.columns.resize(columns);
        iis.columnStatus.resize(columns);
        return iis;
    }

    LpArrays arrays_;
    std::unique_ptr<LoadedProblem> problem_;
    std::vector<char> ctype_;
};

// Two contradicting rows x1 >= 5 and x1 <= 3 (x1 free) among rows that can all be met.
DenseLp contradictingRows() {
    DenseLp p;
    p.obj = {1.0, 2.0, 0.0, -1.0};
    p.rows = {{1, 1, 0, 0}, {1, 0, 0, 0}, {0, 1, 1, 0}, {1, 0, 0, 0}, {0, 0, 1, 1}, {0, 1, 0, 1}};
    p.senses = "LGGLEG";
    p.rhs = {8, 5, 2, 3, 4, 1};
    p.lb = {-Inf, 0, 0, 0};
    p.ub = {Inf, 10, 10, 10};
    return p;
}

TEST_F(IisTest, TwoContradictingRowsInsideAFeasibleSystem) {
    const DenseLp p = contradictingRows();
    HPROBLEM lp = load(p);
    const Iis iis = find(lp);
    EXPECT_EQ(iis.status, 1);
    EXPECT_EQ(iis.rows, (std::vector<int>{1, 3}));
    EXPECT_TRUE(iis.columns.empty());
    expectIrreducible(p, iis);
    int status = 0;
    solution(lp, &status, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(status, LINDRAL_OPTIMAL);
}

TEST_F(IisTest, RowsOnlyModeListsEveryBoundedColumn) {
    const DenseLp p = contradictingRows();
    HPROBLEM lp = load(p);
    ASSERT_EQ(setintparam(lp, 999, 1), 0);
    const Iis iis = find(lp);
    EXPECT_EQ(iis.status, 1);
    EXPECT_EQ(iis.rows, (std::vector<int>{1, 3}));
    EXPECT_EQ(iis.columns, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(iis.columnStatus, (std::vector<int>{1, 1, 1}));
}

TEST_F(IisTest, ARowAgainstColumnBounds) {
    // x1 + x2 >= 5 with x1, x2 <= 1, among rows that hold.
    DenseLp p;
    p.obj = {1, 1, 1};
    p.rows = {{1, 0, 1}, {1, 1, 0}, {0, 1, 1}};
    p.senses = "LGL";
    p.rhs = {6, 5, 9};
    p.lb = {0, 0, -5};
    p.ub = {1, 1, 5};
    HPROBLEM lp = load(p);
    const Iis iis = find(lp);
    EXPECT_EQ(iis.status, 1);
    EXPECT_EQ(iis.rows, (std::vector<int>{1}));
    EXPECT_EQ(iis.columns, (std::vector<int>{0, 1}));
    EXPECT_EQ(iis.columnStatus, (std::vector<int>{2, 2}));
    expectIrreducible(p, iis);
}

TEST_F(IisTest, AnEqualityRowAgainstBounds) {
    // x1 + x2 = 10 with x1 <= 2, x2 <= 3: the equality's two elastic columns are held as one.
    DenseLp p;
    p.obj = {0, 0, 0};
    p.rows = {{0, 0, 1}, {1, 1, 0}, {1, 0, 1}};
    p.senses = "GEL";
    p.rhs = {0, 10, 7};
    p.lb = {0, 0, 0};
    p.ub = {2, 3, 4};
    HPROBLEM lp = load(p);
    const Iis iis = find(lp);
    EXPECT_EQ(iis.rows, (std::vector<int>{1}));
    EXPECT_EQ(iis.columns, (std::vector<int>{0, 1}));
    expectIrreducible(p, iis);
}

TEST_F(IisTest, CrossingBoundsOfOneColumn) {
    DenseLp p;
    p.obj = {1, 1};
    p.rows = {{1, 1}};
    p.senses = "L";
    p.rhs = {10};
    p.lb = {0, 2};
    p.ub = {5, 1};
    HPROBLEM lp = load(p);
    const Iis iis = find(lp);
    EXPECT_EQ(iis.status, 1);
    EXPECT_TRUE(iis.rows.empty());
    EXPECT_EQ(iis.columns, (std::vector<int>{1}));
    EXPECT_EQ(iis.columnStatus, (std::vector<int>{1}));
    expectIrreducible(p, iis);
}

TEST_F(IisTest, AFeasibleProblemHasNoSetAndTheSearchEnds) {
    DenseLp p;
    p.obj = {1, 1};
    p.rows = {{1, 1}, {1, -1}};
    p.senses = "GE";
    p.rhs = {1, 0};
    p.lb = {0, 0};
    p.ub = {5, 5};
    HPROBLEM lp = load(p);
    int rows = -1, columns = -1;
    ASSERT_EQ(findiis(lp, &rows, &columns), 0);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(columns, 0);
    int status = 0;
    EXPECT_EQ(getiis(lp, &status, nullptr, nullptr, &rows, nullptr, nullptr, &columns), 0);
    EXPECT_EQ(status, 2);
    // The problem still optimises as before.
    ASSERT_EQ(optimize(lp), 0);
    double objective = 0.0;
    solution(lp, &status, &objective, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(status, LINDRAL_OPTIMAL);
    EXPECT_DOUBLE_EQ(objective, 1.0);
}

TEST_F(IisTest, AnIntegerProblem) {
    DenseLp p = contradictingRows();
    p.ctype = {'C', 'I', 'I', 'B'};
    HPROBLEM lp = load(p);
    const Iis iis = find(lp);
    EXPECT_EQ(iis.status, 1);
    EXPECT_EQ(iis.rows, (std::vector<int>{1, 3}));
    int status = 0;
    solution(lp, &status, nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(status, 101);
}

TEST_F(IisTest, EarlierResultsStayAsTheyWere) {
    // An infeasible problem is optimised first; its point, slacks and duals survive the search.
    const DenseLp p = contradictingRows();
    HPROBLEM lp = load(p);
    ASSERT_EQ(optimize(lp), 0);
    std::vector<double> x(4), slack(6), xAfter(4), slackAfter(6);
    int status = 0;
    double objective = 0.0, objectiveAfter = 0.0;
    solution(lp, &status, &objective, x.data(), nullptr, slack.data(), nullptr);
    EXPECT_EQ(status, LINDRAL_INFEASIBLE);
    find(lp);
    solution(lp, &status, &objectiveAfter, xAfter.data(), nullptr, slackAfter.data(), nullptr);
    EXPECT_EQ(xAfter, x);
    EXPECT_EQ(slackAfter, slack);
    EXPECT_EQ(objectiveAfter, objective);
}

TEST_F(IisTest, Checks) {
    const DenseLp p = contradictingRows();
    HPROBLEM lp = load(p);
    int status = 0, rows = 0, columns = 0;
    EXPECT_EQ(getiis(lp, &status, nullptr, nullptr, &rows, nullptr, nullptr, &columns), 1);
    EXPECT_EQ(lastMessage(), (Message{"getiis", "findiis or iiswrite not called"}));
    EXPECT_EQ(findiis(lp, nullptr, &columns), 2);
    EXPECT_EQ(lastMessage(), (Message{"findiis", "iisnumrows_p is NULL"}));
    EXPECT_EQ(findiis(lp, &rows, nullptr), 3);
    EXPECT_EQ(lastMessage(), (Message{"findiis", "iisnumcols_p is NULL"}));
    EXPECT_EQ(findiis(nullptr, &rows, &columns), 1);
    EXPECT_EQ(lastMessage(), (Message{"findiis", "lp pointer is NULL"}));
    EXPECT_EQ(iiswrite(lp, nullptr), 2);
    EXPECT_EQ(lastMessage(), (Message{"iiswrite", "filename is NULL"}));

    std::vector<double> obj = {1.0}, var = {0.0}, lb = {0.0}, ub = {1.0};
    const LindralFuncEval funceval = [](HPROBLEM, int, int, double* objval, double*, double* x, int, int) {
        *objval = x[0];
        return 0;
    };
    LoadedProblem nlp(loadnlp("nlp", 1, 0, 1, obj.data(), nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, var.data(), lb.data(), ub.data(), nullptr, 0, funceval, nullptr));
    EXPECT_EQ(findiis(nlp.get(), &rows, &columns), 1);
    EXPECT_EQ(lastMessage(), (Message{"findiis", "problem has no constraints"}));
    EXPECT_EQ(iiswrite(nlp.get(), "/dev/null"), 1);
    EXPECT_EQ(lastMessage(), (Message{"iiswrite", "iiswrite not supported for NLPs"}));
}

// One column in 1000 equality rows: the search's elastic problem has 2001 columns, more than the tableau
// takes. The search ends as the engine's failure, and says so through the IIS status: the set holds no row,
// and the column with its finite bound.
TEST_F(IisTest, AProblemTooLargeForTheSearchEndsIncomplete) {
    LpArrays p;
    p.numcols = 1;
    p.numrows = 1000;
    p.obj = {1.0};
    p.lb = {0.0};
    p.ub = {1e30};
    p.matbeg = {0};
    p.matcnt = {1000};
    for (int i = 0; i < 1000; ++i) {
        p.rhs.push_back(i < 999 ? 1.0 : 2.0);
        p.sense.push_back('E');
        p.matind.push_back(i);
        p.matval.push_back(1.0);
    }
    LoadedProblem lp(p.load());
    ASSERT_NE(lp.get(), nullptr);
    int rows = -1, columns = -1;
    EXPECT_EQ(findiis(lp.get(), &rows, &columns), 0);
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(columns, 1);
    int iisStatus = 0;
    rows = columns = -1;
    EXPECT_EQ(getiis(lp.get(), &iisStatus, nullptr, nullptr, &rows, nullptr, nullptr, &columns), 0);
    EXPECT_EQ(iisStatus, 2);
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(columns, 1);
    int status = 0;
    ASSERT_EQ(solution(lp.get(), &status, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(status, 201);
}

std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

TEST_F(IisTest, IiswriteWritesOnlyTheSetAndFindsItFirst) {
    DenseLp p = contradictingRows();
    p.ctype = {'C', 'I', 'I', 'B'};
    HPROBLEM lp = load(p);
    const std::string path = ::testing::TempDir() + "/lindral_iis_" + std::to_string(::getpid()) + ".lp";
    ASSERT_EQ(iiswrite(lp, path.c_str()), 0);
    EXPECT_EQ(readFile(path), "Minimize LP/MIP\r\n"
                              "  obj: x1 + 2.0 x2 - x4\r\n"
                              "Subject To\r\n"
                              "  c2:  x1 >= 5.0\r\n"
                              "  c4:  x1 <= 3.0\r\n"
                              "Bounds\r\n"
                              "End\r\n");
    // The whole problem is written again afterwards.
    ASSERT_EQ(lpwrite(lp, path.c_str()), 0);
    EXPECT_NE(readFile(path).find("Integers"), std::string::npos);
    std::remove(path.c_str());
}

// 201 columns in 200 smooth rows: x0^2 <= 1 and -x0^2 <= -4 contradict each other, and each of the 198
// rows x_k^2 <= 100 holds anywhere in its column's box [0, 5]. Every row gets an elastic column, so the
// search works on 401 columns, more than a nonlinear problem may load but what the IIS mode must take.
int twoContradictingRows(HPROBLEM, int, int numrows, double* objval, double* lhs, double* x, int, int) {
    lhs[0] = x[0] * x[0];
    lhs[1] = -x[0] * x[0];
    for (int k = 2; k < numrows; ++k) {
        lhs[k] = x[k - 1] * x[k - 1];
    }
    *objval = x[0];
    return 0;
}

TEST_F(IisTest, ANonlinearProblemWhoseElasticColumnsPassTheLoadLimit) {
    const int numcols = 201;
    const int numrows = 200;
    std::vector<double> obj(numcols, 0.0), var(numcols, 0.5), lb(numcols, 0.0), ub(numcols, 5.0);
    ub[0] = 10.0;
    std::vector<double> rhs(numrows, 100.0);
    rhs[0] = 1.0;
    rhs[1] = -4.0;
    std::vector<char> sense(numrows, 'L');
    std::vector<double> matval(static_cast<std::size_t>(numcols) * numrows, 0.0);
    int marker = -1;
    LoadedProblem nlp(loadnlp("nlp", numcols, numrows, 1, obj.data(), rhs.data(), sense.data(), &marker,
                              &marker, &marker, matval.data(), var.data(), lb.data(), ub.data(), nullptr,
                              numcols * numrows, &twoContradictingRows, nullptr));
    ASSERT_NE(nlp.get(), nullptr);
    for (const int method : {1, 0}) {
        SCOPED_TRACE(method == 1 ? "rows only" : "rows and bounds");
        ASSERT_EQ(setintparam(nlp.get(), 999, method), 0);
        const Iis iis = find(nlp.get());
        EXPECT_EQ(iis.status, 1);
        EXPECT_EQ(iis.rows, (std::vector<int>{0, 1}));
        // Both rows contradict each other whatever the bounds; without the filter on bounds every column
        // is listed.
        EXPECT_EQ(iis.columns.size(), method == 1 ? numcols : 0);
    }
}

TEST_F(IisTest, Galenet) {
    const std::string path = "/usr/share/coin/Data/Sample/galenet.mps";
    if (!std::filesystem::exists(path)) {
        GTEST_SKIP() << path << " is missing: install coinor-libcoinutils-dev";
    }
    MpsProblem m;
    ASSERT_TRUE(readMps(path, m));
    DenseLp p;
    p.obj = m.obj;
    p.rows.assign(m.numrows, std::vector<double>(m.numcols, 0.0));
    for (int j = 0; j < m.numcols; ++j) {
        for (int k = m.matbeg[j]; k < m.matbeg[j] + m.matcnt[j]; ++k) {
            p.rows[m.matind[k]][j] = m.matval[k];
        }
    }
    p.senses.assign(m.sense.begin(), m.sense.end());
    p.rhs = m.rhs;
    p.lb = m.lb;
    p.ub = m.ub;
    HPROBLEM lp = load(p);
    ASSERT_EQ(optimize(lp), 0);
    int status = 0;
    solution(lp, &status, nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(status, LINDRAL_INFEASIBLE);
    const Iis iis = find(lp);
    EXPECT_EQ(iis.status, 1);
    EXPECT_FALSE(iis.rows.empty());
    expectIrreducible(p, iis);
}

} // namespace
