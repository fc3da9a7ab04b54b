// Families of small linear programs whose truth is known by construction, judged in exact arithmetic:
// random problems over many decades of coefficients, feasible at a point chosen first or made infeasible
// by a row that contradicts two others, and cancelling rows over fixed and bounded columns. An optimal
// answer must meet its bounds, rows and reduced-cost signs exactly to the tolerances; an infeasible one
// must be infeasible by the construction's own certificate, which is checked exactly too.
#include "solver/linear/exactSum.h"
#include "solver/tests/lindralTest.h"
#include "solver/tests/rationalOracle.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <sstream>
#include <string>

using lindral::ExactSum;

namespace {

constexpr double Inf = 1e30;
constexpr double Tolerance = 1e-8;
constexpr double PricingTolerance = 1e-5;

struct FamilyLp {
    LpArrays arrays;
    bool infeasible = false;
    // For an infeasible problem, the multipliers of its rows that prove it.
    std::vector<double> certificate;
    // Infeasible, but by too little for the answer to be held to it.
    bool undecided = false;
    std::string name;
};

class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    double uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random_);
    }
    int integer(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    double sign() { return integer(0, 1) == 0 ? -1.0 : 1.0; }
    // A magnitude of 1 to 10 times a power of ten within the decades.
    double magnitude(int decades) {
        return uniform(1.0, 10.0) * std::pow(10.0, integer(-decades / 2, decades - decades / 2));
    }

private:
    std::mt19937_64 random_;
};

// Activity of a row at a point, in doubles.
double activityAt(const std::vector<double>& row, const std::vector<double>& x) {
    double sum = 0.0;
    for (std::size_t j = 0; j < row.size(); ++j) {
        sum += row[j] * x[j];
    }
    return sum;
}

double termsAt(const std::vector<double>& row, const std::vector<double>& x) {
    double sum = 0.0;
    for (std::size_t j = 0; j < row.size(); ++j) {
        sum += std::fabs(row[j] * x[j]);
    }
    return sum;
}

FamilyLp randomLp(unsigned seed) {
    Generator g(seed);
    const int n = g.integer(3, 15);
    const int m = g.integer(2, 10);
    const int decades = g.integer(1, 8);
    std::vector<double> lb(n), ub(n), x(n), cost(n);
    for (int j = 0; j < n; ++j) {
        lb[j] = g.integer(0, 2) == 0 ? 0.0 : g.sign() * g.magnitude(decades);
        ub[j] = g.integer(0, 4) == 0 ? lb[j] : lb[j] + g.magnitude(decades);
        x[j] = lb[j] + g.uniform(0.0, 1.0) * (ub[j] - lb[j]);
        x[j] = std::clamp(x[j], lb[j], ub[j]);
        cost[j] = g.sign() * g.magnitude(std::min(decades, 6));
    }
    std::vector<std::vector<double>> rows(m, std::vector<double>(n, 0.0));
    std::string senses;
    std::vector<double> rhs;
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < n; ++j) {
            if (g.integer(0, 9) < 6) {
                rows[i][j] = g.sign() * g.magnitude(decades);
            }
        }
        rows[i][g.integer(0, n - 1)] = g.sign() * g.magnitude(decades);
        const double activity = activityAt(rows[i], x);
        const double room = g.integer(0, 2) == 0 ? 0.0 : g.uniform(0.0, 0.1) * termsAt(rows[i], x);
        const char sense = "LGE"[g.integer(0, 2)];
        senses += sense;
        rhs.push_back(sense == 'L' ? activity + room : sense == 'G' ? activity - room : activity);
    }
    FamilyLp lp;
    std::ostringstream name;
    name << "random " << seed << " (" << n << " x " << m << ", " << decades << " decades)";
    if (seed % 3 == 0) {
        // A row that asks more than two others allow: t (s1 a1 + s2 a2) x >= t (s1 b1 + s2 b2) + gap, where
        // s is 1 for a row bounded above and -1 for one bounded below only.
        const int i1 = g.integer(0, m - 1);
        const int i2 = (i1 + g.integer(1, m - 1)) % m;
        const double s1 = senses[i1] == 'G' ? -1.0 : 1.0;
        const double s2 = senses[i2] == 'G' ? -1.0 : 1.0;
        const double t = g.uniform(0.5, 2.0) * std::pow(10.0, g.integer(-1, 1));
        std::vector<double> row(n);
        double size = std::fabs(t) * (std::fabs(rhs[i1]) + std::fabs(rhs[i2]));
        for (int j = 0; j < n; ++j) {
            row[j] = t * (s1 * rows[i1][j] + s2 * rows[i2][j]);
            size += std::fabs(row[j]) * std::max(std::fabs(lb[j]), std::fabs(ub[j]));
        }
        const double gap = std::pow(10.0, -2 * g.integer(0, 3)) * size;
        rows.push_back(row);
        senses += 'G';
        rhs.push_back(t * (s1 * rhs[i1] + s2 * rhs[i2]) + gap);
        lp.infeasible = true;
        lp.certificate.assign(m + 1, 0.0);
        lp.certificate[i1] = t * s1;
        lp.certificate[i2] = t * s2;
        lp.certificate[m] = -1.0;
        name << " with a contradicting row, gap " << gap / size;
    }
    lp.arrays = LpArrays::fromRows(g.integer(0, 1) == 0 ? 1 : -1, cost, rows, senses, rhs, lb, ub);
    lp.name = name.str();
    return lp;
}

// 2 x1 - 2 x2 - x3 (sense) -1 with x1 = x2 = S fixed and x3 in [1 + d, 10], x3 maximised: the fixed
// columns cancel exactly and the row asks x3 = 1 (or at most, or at least 1).
FamilyLp cancellingLp(double size, double shortfall, char sense) {
    FamilyLp lp;
    lp.arrays = LpArrays::fromRows(-1, {0.0, 0.0, 1.0}, {{2.0, -2.0, -1.0}}, std::string(1, sense), {-1.0},
                                   {size, size, 1.0 + shortfall}, {size, size, 10.0});
    // x3 >= 1 + d meets x3 = 1 (or x3 <= 1) only where d <= 0; a '<=' row (x3 >= 1) is always met. A
    // shortfall within a few units in the last place of the terms is beyond what doubles can tell: either
    // answer then, but an optimal point within the tolerance.
    lp.infeasible = shortfall > 0.0 && sense != 'L';
    lp.undecided = lp.infeasible && shortfall < 1e-13 * size;
    lp.certificate = {-1.0};
    std::ostringstream name;
    name << "cancelling S " << size << " d " << shortfall << " sense " << sense;
    lp.name = name.str();
    return lp;
}

// max x + y subject to x - y <= 1 and y - c x <= 1, x and y at least 0. Along (1, 1) the second row
// grows at the rate 1 - c: with c below 1, however little, the direction leaves the row far enough along
// and the optimum lies at x = 2 / (1 - c); with c at least 1 it is a ray and the problem is unbounded.
LpArrays nearRayLp(double c) {
    return LpArrays::fromRows(-1, {1.0, 1.0}, {{1.0, -1.0}, {-c, 1.0}}, "LL", {1.0, 1.0}, {0.0, 0.0},
                              {Inf, Inf});
}

// Row i's bounds as the arrays give them.
double rowLower(const LpArrays& a, int i) {
    return a.sense[i] == 'L' ? -Inf : a.rhs[i];
}
double rowUpper(const LpArrays& a, int i) {
    return a.sense[i] == 'G' ? Inf : a.rhs[i];
}

// The certificate y proves infeasibility exactly: the rows bound y A x above by beta, the box bounds it
// below by mu, and mu - beta is positive by more than the tolerance relative to the terms of both.
bool provesInfeasible(const LpArrays& a, const std::vector<double>& y) {
    ExactSum beta;
    double size = 0.0;
    for (int i = 0; i < a.numrows; ++i) {
        if (y[i] == 0.0) {
            continue;
        }
        const double bound = y[i] > 0.0 ? rowUpper(a, i) : rowLower(a, i);
        if (std::fabs(bound) >= Inf) {
            return false;
        }
        beta.addProduct(y[i], bound);
        size += std::fabs(y[i]) * (std::fabs(bound) + 1.0);
    }
    ExactSum mu;
    for (int j = 0; j < a.numcols; ++j) {
        ExactSum r;
        for (int k = a.matbeg[j]; k < a.matbeg[j] + a.matcnt[j]; ++k) {
            r.addProduct(y[a.matind[k]], a.matval[k]);
        }
        if (r.sign() == 0) {
            continue;
        }
        const double bound = a.lb[j] == a.ub[j] ? a.lb[j] : r.sign() > 0 ? a.lb[j] : a.ub[j];
        if (std::fabs(bound) >= Inf) {
            return false;
        }
        mu.addTimes(r, bound);
        if (a.lb[j] != a.ub[j]) {
            size += std::fabs(r.value() * bound);
        }
    }
    ExactSum shortfall = mu;
    shortfall.add(beta.negated());
    ExactSum margin = shortfall;
    margin.add(-Tolerance * size);
    return margin.sign() > 0;
}

// What is wrong with an optimal answer, judged exactly: a bound or row missed by more than the
// tolerance, a reduced cost or dual of the wrong sign beyond the pricing tolerance, or an empty string.
std::string optimalFault(const LpArrays& a, const std::vector<double>& x, const std::vector<double>& pi) {
    for (int j = 0; j < a.numcols; ++j) {
        if (x[j] < a.lb[j] - Tolerance * (std::fabs(a.lb[j]) + 1.0) ||
            x[j] > a.ub[j] + Tolerance * (std::fabs(a.ub[j]) + 1.0)) {
            return "column " + std::to_string(j) + " outside its bounds";
        }
    }
    std::vector<ExactSum> activity(a.numrows);
    std::vector<double> terms(a.numrows, 0.0);
    std::vector<ExactSum> reduced(a.numcols);
    std::vector<double> reducedSize(a.numcols, 0.0);
    const double sense = a.objsen;
    for (int j = 0; j < a.numcols; ++j) {
        reduced[j].add(sense * a.obj[j]);
        reducedSize[j] = std::fabs(a.obj[j]);
        for (int k = a.matbeg[j]; k < a.matbeg[j] + a.matcnt[j]; ++k) {
            const int i = a.matind[k];
            activity[i].addProduct(a.matval[k], x[j]);
            terms[i] += std::fabs(a.matval[k] * x[j]);
            reduced[j].addProduct(-sense * pi[i], a.matval[k]);
            reducedSize[j] += std::fabs(pi[i] * a.matval[k]);
        }
    }
    for (int i = 0; i < a.numrows; ++i) {
        const double allowed = Tolerance * (terms[i] + std::fabs(a.rhs[i]) + 1.0);
        ExactSum below = activity[i];
        below.add(-a.rhs[i]);
        below.add(allowed);
        ExactSum above = activity[i].negated();
        above.add(a.rhs[i]);
        above.add(allowed);
        if ((a.sense[i] != 'L' && below.sign() < 0) || (a.sense[i] != 'G' && above.sign() < 0)) {
            return "row " + std::to_string(i) + " outside its bounds";
        }
        // Minimising, a row bounded above has a dual of at most 0, one bounded below at least 0.
        const double dual = sense * pi[i];
        if ((a.sense[i] == 'L' && dual > PricingTolerance) ||
            (a.sense[i] == 'G' && dual < -PricingTolerance)) {
            return "row " + std::to_string(i) + "'s dual of the wrong sign";
        }
    }
    for (int j = 0; j < a.numcols; ++j) {
        if (a.lb[j] == a.ub[j]) {
            continue;
        }
        const double d = reduced[j].value();
        const double allowed = PricingTolerance * (reducedSize[j] + 1.0);
        const double span = Tolerance * (std::fabs(a.lb[j]) + std::fabs(a.ub[j]) + 1.0);
        const bool atLower = x[j] <= a.lb[j] + span;
        const bool atUpper = x[j] >= a.ub[j] - span;
        if ((d < -allowed && !atUpper) || (d > allowed && !atLower)) {
            return "column " + std::to_string(j) + "'s reduced cost of the wrong sign";
        }
    }
    return "";
}

class LpFamily : public LindralTest {
protected:
    // The answer to one problem, judged against its truth.
    void judge(FamilyLp& lp) {
        if (lp.infeasible) {
            ASSERT_TRUE(provesInfeasible(lp.arrays, lp.certificate)) << "the construction fails: " << lp.name;
        }
        LoadedProblem problem(lp.arrays.load());
        ASSERT_NE(problem.get(), nullptr) << lp.name;
        ASSERT_EQ(optimize(problem.get()), 0) << lp.name;
        int status = 0;
        std::vector<double> x(lp.arrays.numcols), pi(lp.arrays.numrows);
        ASSERT_EQ(solution(problem.get(), &status, nullptr, x.data(), pi.data(), nullptr, nullptr), 0);
        ++statuses[status];
        // Where the duals cannot be had accurately enough to settle a reduced cost in the problem's own
        // units, the library proves no status: no answer, never a wrong one.
        if (status == 201) {
            return;
        }
        // A construction feasible at its point may be infeasible exactly, its right-hand sides being the
        // rounded activities there: infeasible is then the right answer, as the rational oracle tells.
        if (!lp.infeasible && status == LINDRAL_INFEASIBLE) {
            EXPECT_EQ(solveExactly(exactProblem(lp.arrays)).status, LINDRAL_INFEASIBLE) << lp.name;
            return;
        }
        if (lp.infeasible && (!lp.undecided || status == LINDRAL_INFEASIBLE)) {
            EXPECT_EQ(status, LINDRAL_INFEASIBLE) << lp.name;
            return;
        }
        ASSERT_EQ(status, LINDRAL_OPTIMAL) << lp.name;
        EXPECT_EQ(optimalFault(lp.arrays, x, pi), "") << lp.name;
    }

    std::map<int, int> statuses;
};

TEST_F(LpFamily, RandomProblemsOverManyDecadesEndWithTheirTrueStatus) {
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        FamilyLp lp = randomLp(seed);
        judge(lp);
    }
    // Both truths are there in numbers, and problems whose status cannot be proved are rare.
    EXPECT_GT(statuses[LINDRAL_OPTIMAL], 1500);
    EXPECT_GT(statuses[LINDRAL_INFEASIBLE], 800);
    EXPECT_LE(statuses[201], 3);
}

TEST_F(LpFamily, CancellingRowsOverFixedColumnsEndWithTheirTrueStatus) {
    for (const double size : {1e3, 1e6, 1e9, 1e12}) {
        for (const double shortfall : {1e-3, 1e-6, -1e-9, -1e-3}) {
            for (const char sense : {'E', 'G', 'L'}) {
                FamilyLp lp = cancellingLp(size, shortfall, sense);
                judge(lp);
            }
        }
    }
}

TEST_F(LpFamily, NearRaysAreNotTakenForRays) {
    for (const double gap : {1e-5, 1e-7, 1e-9, 1e-11, 1e-13}) {
        LpArrays lp = nearRayLp(1.0 - gap);
        LoadedProblem problem(lp.load());
        ASSERT_EQ(optimize(problem.get()), 0);
        int status = 0;
        std::vector<double> x(2), pi(2);
        ASSERT_EQ(solution(problem.get(), &status, nullptr, x.data(), pi.data(), nullptr, nullptr), 0);
        EXPECT_NE(status, LINDRAL_UNBOUNDED) << "gap " << gap;
        // Below that gap the optimum's point, 2 / gap, is beyond what the tableau tells from the near-ray.
        if (gap >= 1e-11) {
            EXPECT_EQ(status, LINDRAL_OPTIMAL) << "gap " << gap;
        }
        if (status == LINDRAL_OPTIMAL) {
            EXPECT_EQ(optimalFault(lp, x, pi), "") << "gap " << gap;
        }
    }
    for (const double excess : {0.0, 1e-13, 1e-9, 1e-5}) {
        // The library reads the arrays where they are: they live as long as the problem.
        LpArrays lp = nearRayLp(1.0 + excess);
        LoadedProblem problem(lp.load());
        ASSERT_EQ(optimize(problem.get()), 0);
        int status = 0;
        ASSERT_EQ(solution(problem.get(), &status, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
        EXPECT_EQ(status, LINDRAL_UNBOUNDED) << "excess " << excess;
    }
}

} // namespace
