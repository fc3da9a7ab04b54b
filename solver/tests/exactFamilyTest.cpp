// Families of small linear programs on which floating point alone cannot be sure of the status, each judged
// against its exact truth from the rational oracle: an optimum of 0 (small integers; penalty costs over nine
// decades), optima whose duals pass 1e10, far optima behind near-rays, problems infeasible only by less than
// the tolerance, a row whose huge terms cancel over fixed columns, and real rays beside near-rays. Every
// problem is solved scaled and unscaled; no answer may be wrong by the rules of answerRules.h, and none may
// be a failure (201). The seeds are fixed; each category prints how many problems got each status. Beside
// them, rays over ten decades and more, and MIPs with big-M rows judged by their exact optimum.
#include "solver/tests/answerRules.h"
#include "solver/tests/caseTruths.h"
#include "solver/tests/familyRandom.h"
#include "solver/tests/hardFamilies.h"
#include "solver/tests/rowBuilder.h"

#include <array>
#include <cmath>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double Inf = 1e30;

// min c x with c >= 0 and x >= 0 over small integers, feasible at a point with c x = 0: the optimum is 0,
// often with rows binding at columns held at their upper bounds, which gives the rows non-zero duals.
LpArrays zeroOptimum(FamilyRandom& r) {
    RowBuilder b;
    const int n = r.integer(2, 6);
    const int m = r.integer(2, 6);
    std::vector<double> x;
    for (int j = 0; j < n; ++j) {
        const double c = r.chance(50) ? 0.0 : r.integer(1, 5);
        const double ub = r.chance(25) ? Inf : r.integer(1, 10);
        b.column(c, 0.0, ub);
        x.push_back(c > 0.0 ? 0.0 : ub < Inf && r.chance(50) ? ub : r.integer(0, ub < 5.0 ? int(ub) : 5));
    }
    for (int i = 0; i < m; ++i) {
        std::vector<double> row(n);
        for (double& a : row) {
            a = r.chance(30) ? 0.0 : r.integer(-5, 5);
        }
        const char sense = "LGE"[r.integer(0, 2)];
        const double room = r.chance(50) ? 0.0 : r.integer(1, 3);
        const double at = activity(row, x);
        b.row(row, sense, sense == 'L' ? at + room : sense == 'G' ? at - room : at);
    }
    if (r.chance(30)) {
        // The same, maximising the negated costs.
        b.lp.objsen = -1;
        for (double& c : b.lp.cost) {
            c = -c;
        }
    }
    return LpArrays::fromRows(b.lp);
}

// A step of a water network: a balance per node met by free supply (up to a capacity), flows between nodes
// with losses at 1e-3..1e-2 or at layered costs over nine decades, shortfalls at 1e6 and spills. Where every
// capacity covers its demand the optimum is 0.
LpArrays penaltyCosts(FamilyRandom& r) {
    RowBuilder b;
    const int nodes = r.integer(2, 5);
    std::vector<std::vector<std::pair<int, double>>> entries(nodes);
    std::vector<double> demand;
    for (int i = 0; i < nodes; ++i) {
        demand.push_back(std::round(r.uniform(0.0, 100.0) * 1000.0) / 1000.0);
    }
    std::vector<int> columns;
    const auto add = [&](double cost, double ub, std::vector<std::pair<int, double>> at) {
        const int j = b.column(cost, 0.0, ub);
        for (const auto& [node, value] : at) {
            entries[node].emplace_back(j, value);
        }
    };
    for (int i = 0; i < nodes; ++i) {
        const double share = r.chance(20) ? r.uniform(0.5, 1.0) : r.chance(50) ? 1.0 : r.uniform(1.0, 2.0);
        add(0.0, demand[i] * share, {{i, 1.0}});
        add(1e6, Inf, {{i, 1.0}});
        add(r.chance(50) ? 0.0 : 1e-3, Inf, {{i, -1.0}});
    }
    const int flows = r.integer(1, 2 * nodes);
    for (int k = 0; k < flows; ++k) {
        const int from = r.integer(0, nodes - 1);
        const int to = (from + r.integer(1, nodes - 1)) % nodes;
        const double cost = r.chance(50) ? r.uniform(1e-3, 1e-2) : std::pow(10.0, r.integer(-3, 6));
        const double loss = r.chance(50) ? 1.0 : 0.97;
        add(cost, r.chance(50) ? Inf : r.uniform(10.0, 200.0), {{from, -1.0}, {to, loss}});
    }
    for (int i = 0; i < nodes; ++i) {
        std::vector<double> row(b.lp.cost.size(), 0.0);
        for (const auto& [j, value] : entries[i]) {
            row[j] = value;
        }
        b.row(row, r.chance(70) ? 'E' : 'G', demand[i]);
    }
    return LpArrays::fromRows(b.lp);
}

// min -c x1 - ... with x1's coefficient in a limiting row tiny (1e-9..1e-13 of the others): that row's dual
// is c over it, 1e10 and beyond. In half of them the row's other terms are large (1e4..1e7 times a column
// held up by another row) and nearly cancel its right-hand side, so that the duals meet rounding of that
// size.
LpArrays largeDuals(FamilyRandom& r) {
    RowBuilder b;
    const int n = r.integer(2, 5);
    b.column(-r.decade(0, 3), 0.0, Inf);
    for (int j = 1; j < n; ++j) {
        b.column(r.sign() * r.decade(-2, 2), 0.0, r.decade(0, 3));
    }
    std::vector<double> key(n);
    key[0] = r.decade(-13, -10);
    double right = r.decade(-1, 3);
    if (r.chance(50)) {
        const double floor = r.uniform(0.05, 0.5) * b.lp.upper[1];
        const double a = r.decade(-2, 1);
        std::vector<double> holdsUp(n);
        holdsUp[1] = -a;
        b.row(holdsUp, 'L', -a * floor);
        key[1] = r.decade(4, 7);
        right = key[1] * floor * r.uniform(1.0, 2.0);
    } else {
        for (int j = 1; j < n; ++j) {
            key[j] = r.chance(70) ? r.decade(-1, 2) : 0.0;
        }
    }
    b.row(key, r.chance(70) ? 'L' : 'E', right);
    const int m = r.integer(0, 3);
    for (int i = 0; i < m; ++i) {
        std::vector<double> row(n);
        row[0] = r.chance(50) ? -r.decade(-3, 0) : 0.0;
        for (int j = 1; j < n; ++j) {
            row[j] = r.chance(60) ? r.sign() * r.decade(-2, 2) : 0.0;
        }
        b.row(row, 'L', r.decade(0, 3));
    }
    return LpArrays::fromRows(b.lp);
}

// Two rows that almost cancel: p x1 - q x2 <= r1 and -p x1 + q (1 + e) x2 <= r2 leave x2 <= (r1 + r2) / (q
// e), so that min -x1 is bounded far away, 1e9..1e15 and beyond, along a direction that is not a ray.
LpArrays farOptimum(FamilyRandom& r) {
    RowBuilder b;
    const double p = r.decade(-3, 3);
    const double q = r.decade(-3, 3);
    const double e = std::pow(10.0, -r.integer(6, 15)) * r.uniform(1.0, 3.0);
    b.column(-1.0, r.chance(50) ? 0.0 : -Inf, Inf);
    b.column(r.chance(50) ? 0.0 : -r.decade(-3, 0), 0.0, Inf);
    const int extra = r.integer(0, 3);
    for (int j = 0; j < extra; ++j) {
        b.column(r.sign() * r.decade(-2, 2), -r.decade(0, 2), r.decade(0, 2));
    }
    const int n = 2 + extra;
    std::vector<double> first(n), second(n);
    first[0] = p;
    first[1] = -q;
    second[0] = -p;
    second[1] = q * (1.0 + e);
    for (int j = 2; j < n; ++j) {
        first[j] = r.chance(50) ? r.sign() * r.decade(-2, 2) : 0.0;
        second[j] = r.chance(50) ? r.sign() * r.decade(-2, 2) : 0.0;
    }
    b.row(first, 'L', r.decade(-1, 2));
    b.row(second, 'L', r.decade(-1, 2));
    if (r.chance(50)) {
        // Scale the pair together by a power of ten, as a model's units do.
        const double scale = std::pow(10.0, r.integer(-4, 4));
        for (int i = 0; i < 2; ++i) {
            for (double& a : b.lp.rows[i]) {
                a *= scale;
            }
            b.lp.rhs[i] *= scale;
        }
    }
    return LpArrays::fromRows(b.lp);
}

// a x <= a x0 and 2^k a x >= 2^k (a x0 + g): exactly infeasible by a gap g of 1e-6..1e-14 of the row's
// terms, which the tolerance covers from about 1e-8 down; other rows hold at x0.
LpArrays infeasibleWithinTolerance(FamilyRandom& r) {
    RowBuilder b;
    const int n = r.integer(2, 6);
    const std::vector<double> x = boxedColumnsAndPoint(b, r, n);
    const int scaled = rowsShortBySliver(b, r, x);
    const double k = std::pow(2.0, r.integer(-3, 3));
    for (double& a : b.lp.rows[scaled]) {
        a *= k;
    }
    b.lp.rhs[scaled] *= k;
    const int m = r.integer(0, 3);
    for (int i = 0; i < m; ++i) {
        std::vector<double> other(n);
        for (double& a : other) {
            a = r.chance(60) ? r.sign() * r.decade(-2, 2) : 0.0;
        }
        const double room = r.chance(50) ? 0.0 : r.uniform(0.0, 1.0);
        b.row(other, 'L', activity(other, x) + room);
    }
    return LpArrays::fromRows(b.lp);
}

// x1 + x2 - x3 >= 1 (or = 1) with x1 in [S/2, S], x3 fixed at S and x2 in [0, 1 - d]: the row reaches 1 - d
// at best, short by d; within the tolerance where d is below about 2e-8 S.
LpArrays cancellingRow(int index) {
    const std::array<double, 7> shortfalls{1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 0.1, 0.5};
    const double s = std::pow(10.0, 4 + index % 7);
    const double d = shortfalls[(index / 7) % 7];
    const char sense = index < 49 ? 'G' : 'E';
    RowBuilder b;
    // Every other one pulls x1 down, away from the row.
    b.column(index % 2 == 0 ? 1.0 : 0.0, s / 2.0, s);
    b.column(0.0, 0.0, 1.0 - d);
    b.column(0.0, s, s);
    b.row({1.0, 1.0, -1.0}, sense, 1.0);
    return LpArrays::fromRows(b.lp);
}

// A ray that holds exactly (p x1 - p x2 and -q x1 + q x2 cancel along (1, 1)) beside a near-ray that does not
// (-q x1 + q (1 + e) x2), over six to ten decades of coefficients, with bounded columns around them.
LpArrays raysAndNearRays(FamilyRandom& r) {
    RowBuilder b;
    const int spread = r.integer(6, 10);
    const double p = r.decade(-spread / 2, spread - spread / 2);
    const double q = r.decade(-spread / 2, spread - spread / 2);
    const bool near = r.chance(50);
    const double e = std::pow(10.0, -r.integer(8, 15)) * r.uniform(1.0, 3.0);
    b.column(-r.decade(-2, 2), r.chance(50) ? 0.0 : -Inf, Inf);
    b.column(r.decade(-3, 0) * (r.chance(50) ? 0.5 : -1.0) * std::fabs(b.lp.cost[0]), 0.0, Inf);
    const int extra = r.integer(0, 3);
    for (int j = 0; j < extra; ++j) {
        b.column(r.sign() * r.decade(-2, 2), 0.0, r.decade(0, 3));
    }
    const int n = 2 + extra;
    std::vector<double> first(n), second(n);
    first[0] = p;
    first[1] = -p;
    second[0] = -q;
    second[1] = near ? q * (1.0 + e) : q;
    for (int j = 2; j < n; ++j) {
        first[j] = r.chance(50) ? r.sign() * r.decade(-spread / 2, spread / 2) : 0.0;
        second[j] = r.chance(50) ? r.sign() * r.decade(-spread / 2, spread / 2) : 0.0;
    }
    b.row(first, 'L', r.decade(-2, 3));
    b.row(second, 'L', r.decade(-2, 3));
    if (extra > 0 && r.chance(50)) {
        std::vector<double> third(n);
        for (int j = 2; j < n; ++j) {
            third[j] = r.decade(-2, 2);
        }
        b.row(third, 'G', -r.decade(0, 2));
    }
    return LpArrays::fromRows(b.lp);
}

// Unbounded along a ray whose entries span ten decades and more: rows c_k x_k - x_(k+1) >= -b over x >= 0
// hold their values along d with d_(k+1) = c_k d_k, and min -x_K falls along it without end; beside it
// columns fixed far apart (as x = 1e12 and x = 0.1), which make the exact solves' right-hand sides long.
LpArrays raysOverTenDecades(FamilyRandom& r) {
    RowBuilder b;
    const int chain = r.integer(4, 7);
    for (int k = 0; k < chain; ++k) {
        b.column(k == chain - 1 ? -1.0 : 0.0, 0.0, Inf);
    }
    const double step = 10.0 / (chain - 1);
    for (int k = 0; k + 1 < chain; ++k) {
        std::vector<double> row(chain);
        row[k] = r.uniform(1.0, 10.0) * std::pow(10.0, std::ceil(step));
        row[k + 1] = -1.0;
        b.row(row, 'G', -r.decade(-2, 2));
    }
    const int fixed = b.column(r.decade(-3, 3), -Inf, Inf);
    const int small = b.column(r.decade(-3, 3), -Inf, Inf);
    std::vector<double> far(fixed + 1);
    far[fixed] = 1.0;
    b.row(far, 'E', r.decade(10, 12));
    std::vector<double> near(small + 1);
    near[small] = 1.0;
    b.row(near, 'E', r.decade(-2, -1));
    // A row that ties the fixed columns to the chain's first, which the ray leaves alone.
    std::vector<double> tie(small + 1);
    tie[0] = -r.decade(-2, 2);
    tie[fixed] = r.decade(-3, 0);
    tie[small] = r.sign() * r.decade(-3, 3);
    b.row(tie, 'L', tie[fixed] * 1e13 + 1e3);
    if (r.chance(50)) {
        b.lp.objsen = -1;
        for (double& c : b.lp.cost) {
            c = -c;
        }
    }
    return LpArrays::fromRows(b.lp);
}

struct Category {
    const char* name;
    int problems;
    std::function<LpArrays(int)> make;
    // The exact status every member has by construction (optimal ones with an optimum of 0 where
    // zeroOptimum), a check of the oracle; 0 where the members differ.
    int constructed = 0;
    bool zeroOptimum = false;
};

void PrintTo(const Category& c, std::ostream* os) {
    *os << c.name;
}

std::function<LpArrays(int)> seeded(unsigned base, LpArrays (*make)(FamilyRandom&)) {
    return [base, make](int index) {
        FamilyRandom r(base + static_cast<unsigned>(index));
        return make(r);
    };
}

class ExactFamily : public LindralTest, public ::testing::WithParamInterface<Category> {};

TEST_P(ExactFamily, NoWrongStatusAndNoFailure) {
    const Category& c = GetParam();
    // Per solve mode and status, how many; per exact status, how many.
    std::map<std::string, std::map<std::string, int>> counts;
    std::vector<std::string> wrong;
    for (int index = 0; index < c.problems; ++index) {
        LpArrays lp = c.make(index);
        const ExactProblem problem = exactProblem(lp);
        const ExactSolution exact = solveExactly(problem);
        ASSERT_EQ(certificateFault(problem, exact), "") << c.name << " " << index;
        if (c.constructed != 0) {
            ASSERT_EQ(exact.status, c.constructed) << c.name << " " << index;
        }
        if (c.zeroOptimum) {
            ASSERT_EQ(exact.objective, 0) << c.name << " " << index;
        }
        ++counts["exact"][statusName(exact.status)];
        const ExactTruth truth{exact.status, exact.objective};
        for (const bool unscaled : {false, true}) {
            const Answer answer = answerOf(lp, unscaled);
            const char* mode = unscaled ? "unscaled" : "scaled";
            ++counts[mode][statusName(answer.status)];
            const std::string fault = wrongAnswer(lp, truth, answer);
            if (!fault.empty()) {
                ++counts[mode]["wrong"];
                std::ostringstream line;
                line.precision(17);
                line << c.name << " " << index << " " << mode << ": " << fault << " (exact "
                     << statusName(exact.status);
                if (exact.status == LINDRAL_OPTIMAL) {
                    line << " " << nearestDouble(exact.objective);
                }
                line << ")";
                wrong.push_back(line.str());
            }
        }
    }
    std::ostringstream table;
    table << c.name << " (" << c.problems << " problems):";
    for (const auto& [mode, statuses] : counts) {
        table << "\n  " << mode << ":";
        for (const auto& [status, count] : statuses) {
            table << " " << status << " " << count;
        }
    }
    std::cout << table.str() << std::endl;
    for (std::size_t k = 0; k < wrong.size() && k < 20; ++k) {
        ADD_FAILURE() << wrong[k];
    }
    EXPECT_EQ(wrong.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Categories, ExactFamily,
    ::testing::Values(Category{"zero_optimum", 200, seeded(1000, &zeroOptimum), LINDRAL_OPTIMAL, true},
                      Category{"penalty_costs", 200, seeded(2000, &penaltyCosts)},
                      Category{"large_duals", 120, seeded(3000, &largeDuals)},
                      Category{"far_optimum", 120, seeded(4000, &farOptimum), LINDRAL_OPTIMAL},
                      Category{"infeasible_within_tolerance", 120, seeded(5000, &infeasibleWithinTolerance),
                               LINDRAL_INFEASIBLE},
                      Category{"cancelling_row", 98, &cancellingRow, LINDRAL_INFEASIBLE},
                      Category{"rays_and_near_rays", 120, seeded(6000, &raysAndNearRays)},
                      Category{"rays_over_ten_decades", 60, seeded(7000, &raysOverTenDecades),
                               LINDRAL_UNBOUNDED}),
    [](const auto& info) { return std::string(info.param.name); });

// A fixed-charge MIP with big-M rows: flows x_j >= 0 at cost c_j through arcs opened by binaries y_j at cost
// f_j, x_j - M_j y_j <= 0 with M_j from 1e6 to 1e9, and demands that the flows must meet. Its exact optimum
// is the best of the linear programs with every y fixed, each solved by the rational oracle.
struct BigMMip {
    LpArrays lp;
    std::vector<int> binaries;
};

BigMMip bigMMip(FamilyRandom& r) {
    RowBuilder b;
    const int arcs = r.integer(2, 4);
    std::vector<int> flows;
    BigMMip mip;
    for (int j = 0; j < arcs; ++j) {
        flows.push_back(b.column(r.uniform(0.01, 10.0), 0.0, Inf));
    }
    for (int j = 0; j < arcs; ++j) {
        mip.binaries.push_back(b.column(r.decade(0, 3), 0.0, 1.0));
    }
    for (int j = 0; j < arcs; ++j) {
        std::vector<double> row(b.lp.cost.size());
        row[flows[j]] = 1.0;
        row[mip.binaries[j]] = -r.decade(6, 8);
        b.row(row, 'L', 0.0);
    }
    std::vector<double> demand(b.lp.cost.size());
    for (const int j : flows) {
        demand[j] = 1.0;
    }
    b.row(demand, 'G', r.decade(0, 3));
    // A second demand that only some arcs serve, at rates of their own.
    std::vector<double> part(b.lp.cost.size());
    for (const int j : flows) {
        part[j] = r.chance(60) ? r.uniform(0.1, 2.0) : 0.0;
    }
    part[flows[0]] = 1.0;
    b.row(part, 'G', r.decade(-1, 2));
    mip.lp = LpArrays::fromRows(b.lp);
    mip.lp.ctype.assign(b.lp.cost.size(), 'C');
    for (const int j : mip.binaries) {
        mip.lp.ctype[j] = 'I';
    }
    return mip;
}

mpq_class exactMipOptimum(const BigMMip& mip) {
    std::optional<mpq_class> best;
    const int count = static_cast<int>(mip.binaries.size());
    for (int open = 0; open < (1 << count); ++open) {
        LpArrays fixed = mip.lp;
        for (int k = 0; k < count; ++k) {
            const double value = (open >> k) & 1;
            fixed.lb[mip.binaries[k]] = value;
            fixed.ub[mip.binaries[k]] = value;
        }
        const ExactSolution s = solveExactly(exactProblem(fixed));
        if (s.status == LINDRAL_OPTIMAL && (!best || s.objective < *best)) {
            best = s.objective;
        }
    }
    return best.value_or(mpq_class());
}

class BigMFamily : public LindralTest {};

// Every member is feasible with every arc open; its answer must be optimal (101) at an integral point whose
// c x is the objective reported and not worse than the exact optimum. Its rows are not judged: a binary
// within the integrality tolerance of 0 under a big-M row of 1e9 lets a flow of up to 10 through, by the
// rule of branch and bound.
TEST_F(BigMFamily, TheObjectiveIsThatOfThePointAndNoWorseThanTheExactOptimum) {
    constexpr int Problems = 60;
    std::vector<std::string> wrong;
    for (int index = 0; index < Problems; ++index) {
        FamilyRandom r(8000 + static_cast<unsigned>(index));
        BigMMip mip = bigMMip(r);
        const ExactTruth truth{MipOptimal, exactMipOptimum(mip)};
        for (const bool unscaled : {false, true}) {
            const Answer answer = answerOf(mip.lp, unscaled);
            if (const std::string fault = mipObjectiveFault(mip.lp, truth.optimum, answer); !fault.empty()) {
                std::ostringstream line;
                line.precision(17);
                line << "big-M MIP " << index << (unscaled ? " unscaled: " : " scaled: ") << fault
                     << " (exact " << nearestDouble(truth.optimum) << ")";
                wrong.push_back(line.str());
            }
        }
    }
    for (std::size_t k = 0; k < wrong.size() && k < 20; ++k) {
        ADD_FAILURE() << wrong[k];
    }
    EXPECT_EQ(wrong.size(), 0u);
}

} // namespace
