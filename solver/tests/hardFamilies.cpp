#include "solver/tests/hardFamilies.h"

#include "solver/tests/familyRandom.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

namespace {

constexpr double Inf = 1e30;

// A network's balances over 12 to 40 nodes: free supply up to a capacity, shortfalls at 1e6, spills, and
// flows with losses at layered costs over nine decades.
HardLp layeredPenalty(FamilyRandom& r) {
    RowBuilder b;
    const int nodes = r.size(12, 40);
    for (int i = 0; i < nodes; ++i) {
        b.row(r.chance(70) ? 'E' : 'G', std::round(r.uniform(0.0, 100.0) * 1000.0) / 1000.0);
    }
    for (int i = 0; i < nodes; ++i) {
        b.at(i, b.column(0.0, 0.0,
                         b.lp.rhs[i] * (r.chance(30) ? r.uniform(0.5, 1.0) : r.uniform(1.0, 2.0)))) = 1.0;
        b.at(i, b.column(1e6, 0.0, Inf)) = 1.0;
        b.at(i, b.column(r.chance(50) ? 0.0 : 1e-3, 0.0, Inf)) = -1.0;
    }
    const int flows = r.integer(nodes, 2 * nodes);
    for (int k = 0; k < flows; ++k) {
        const int from = r.integer(0, nodes - 1);
        const int to = (from + r.integer(1, nodes - 1)) % nodes;
        const double cost = r.chance(50) ? r.uniform(1e-3, 1e-2) : std::pow(10.0, r.integer(-3, 6));
        const int j = b.column(cost, 0.0, r.chance(50) ? Inf : r.uniform(10.0, 200.0));
        b.at(from, j) = -1.0;
        b.at(to, j) = r.chance(50) ? 1.0 : 0.97;
    }
    return b.lp;
}

// Random rows of small integers, three of them equalities of which the second is the first plus
// 2^-20..2^-40 of the third, exactly: the basis at a point that meets them is near-singular, its
// condition growing with the power of two, and other rows hold at the point or leave it room.
HardLp nearSingular(FamilyRandom& r) {
    RowBuilder b;
    const int n = r.size(40, 120);
    const int m = r.integer(n / 3, n / 2);
    std::vector<double> x;
    for (int j = 0; j < n; ++j) {
        b.column(r.integer(-20, 20), r.chance(30) ? -Inf : 0.0, r.integer(10, 1000));
        x.push_back(r.integer(0, 8 * static_cast<int>(b.lp.upper[j])) / 8.0);
    }
    for (int i = 0; i < m; ++i) {
        b.row(i < 3 ? 'E' : 'L', 0.0);
        for (int j = 0; j < n; ++j) {
            b.at(i, j) = r.chance(30) ? r.integer(-20, 20) : 0.0;
        }
    }
    const double e = std::ldexp(1.0, -r.integer(20, 40));
    for (int j = 0; j < n; ++j) {
        b.at(1, j) = b.lp.rows[0][j] + e * b.lp.rows[2][j];
    }
    for (int i = 0; i < m; ++i) {
        b.lp.rhs[i] = b.activity(i, x) + (i < 3 || r.chance(50) ? 0.0 : r.integer(1, 80) / 8.0);
    }
    return b.lp;
}

// Pairs of columns that a ray moves together (p x1 - p x2 cancels), each beside a near-ray ((1 + e) on one
// side), among bounded columns and rows.
HardLp raysAndNearRays(FamilyRandom& r) {
    RowBuilder b;
    const int pairs = r.size(10, 40);
    const bool real = r.chance(50);
    const int realPair = r.integer(0, pairs - 1);
    const int extra = r.size(20, 60);
    for (int j = 0; j < extra; ++j) {
        b.column(r.sign() * r.decade(-2, 2), 0.0, r.decade(0, 3));
    }
    for (int k = 0; k < pairs; ++k) {
        const double p = r.decade(-4, 4);
        const double q = r.decade(-4, 4);
        const int a = b.column(-r.decade(-2, 2), 0.0, Inf);
        const int c = b.column(r.decade(-3, 0) * 0.5 * std::fabs(b.lp.cost[a]), 0.0, Inf);
        const int first = b.row('L', r.decade(-2, 3));
        const int second = b.row('L', r.decade(-2, 3));
        b.at(first, a) = p;
        b.at(first, c) = -p;
        b.at(second, a) = -q;
        b.at(second, c) = real && k == realPair ? q : q * (1.0 + std::pow(10.0, -r.integer(8, 14)));
        for (int j = 0; j < extra; ++j) {
            b.at(first, j) = r.chance(20) ? r.sign() * r.decade(-2, 2) : 0.0;
        }
    }
    return b.lp;
}

// Supplies that meet the demands exactly, over integer costs: a transport problem degenerate at most bases.
HardLp degenerateTransport(FamilyRandom& r) {
    RowBuilder b;
    const int sources = r.size(5, 12);
    const int sinks = r.size(8, 15);
    std::vector<int> demand(sinks);
    int total = 0;
    for (int& d : demand) {
        d = r.integer(1, 20) * 10;
        total += d;
    }
    std::vector<int> supply(sources, total / sources);
    supply[0] += total - (total / sources) * sources;
    for (int s = 0; s < sources; ++s) {
        b.row('E', supply[s]);
    }
    for (int t = 0; t < sinks; ++t) {
        b.row(r.chance(50) ? 'E' : 'G', demand[t]);
    }
    for (int s = 0; s < sources; ++s) {
        for (int t = 0; t < sinks; ++t) {
            const int j = b.column(r.integer(1, 9), 0.0, r.chance(20) ? r.integer(5, 30) * 10.0 : Inf);
            b.at(s, j) = 1.0;
            b.at(sources + t, j) = 1.0;
        }
    }
    return b.lp;
}

// A far optimum behind two rows that nearly cancel, beside a pair of rows that no point meets, short by
// 1e-6..1e-14 of their terms, among random rows that hold at a point.
HardLp sliverInfeasible(FamilyRandom& r) {
    RowBuilder b;
    const int n = r.size(40, 100);
    std::vector<double> x = boxedColumnsAndPoint(b, r, n);
    const int far = b.column(-1.0, 0.0, Inf);
    const int partner = b.column(0.0, 0.0, Inf);
    const double p = r.decade(-3, 3);
    const double q = r.decade(-3, 3);
    const int first = b.row('L', r.decade(-1, 2));
    const int second = b.row('L', r.decade(-1, 2));
    b.at(first, far) = p;
    b.at(first, partner) = -q;
    b.at(second, far) = -p;
    b.at(second, partner) = q * (1.0 + std::pow(10.0, -r.integer(6, 12)));
    rowsShortBySliver(b, r, x);
    x.push_back(0.0);
    x.push_back(0.0);
    for (int i = 0; i < n / 4; ++i) {
        const int row = b.row('L', 0.0);
        for (int j = 0; j < n; ++j) {
            b.at(row, j) = r.chance(30) ? r.sign() * r.decade(-2, 2) : 0.0;
        }
        b.lp.rhs[row] = b.activity(row, x) + (r.chance(50) ? 0.0 : r.uniform(0.0, 1.0));
    }
    return b.lp;
}

// Rows whose terms over fixed columns of 1e6..1e12 cancel exactly, met or missed by a bounded column's
// last 1e-6..0.5, among random rows.
HardLp cancellingFixed(FamilyRandom& r) {
    RowBuilder b;
    const int n = r.size(40, 100);
    std::vector<double> x;
    for (int j = 0; j < n; ++j) {
        b.column(r.sign() * r.decade(-2, 2), 0.0, r.decade(0, 2));
        x.push_back(b.lp.upper[j] * r.uniform(0.0, 1.0));
    }
    const int cancelling = r.integer(2, 6);
    for (int k = 0; k < cancelling; ++k) {
        const double s = r.decade(6, 12);
        const int plus = b.column(0.0, s, s);
        const int minus = b.column(0.0, s, s);
        const int slack = b.column(0.0, 0.0, 1.0 - (r.chance(50) ? r.decade(-6, -1) : 0.0));
        const int row = b.row(r.chance(50) ? 'G' : 'E', 1.0);
        b.at(row, plus) = 1.0;
        b.at(row, minus) = -1.0;
        b.at(row, slack) = 1.0;
        for (int j = 0; j < n; ++j) {
            b.at(row, j) = r.chance(10) ? r.decade(-3, -1) : 0.0;
        }
    }
    x.resize(b.lp.cost.size(), 0.0);
    for (int i = 0; i < n / 3; ++i) {
        const int row = b.row('L', 0.0);
        for (int j = 0; j < n; ++j) {
            b.at(row, j) = r.chance(30) ? r.sign() * r.decade(-2, 2) : 0.0;
        }
        b.lp.rhs[row] = b.activity(row, x) + r.uniform(0.0, 1.0);
    }
    return b.lp;
}

// Equality rows of small integers over columns with a point of small integers, a sixth of them
// near-parallel: a row that is another plus 2^-27..2^-40 of a third, exactly. Every sum stays within the
// doubles' 53 bits, so the point meets the rows exactly, while the bases through those rows are
// near-singular; a few inequalities leave room.
HardLp equalityNearParallel(FamilyRandom& r) {
    RowBuilder b;
    const int n = r.size(60, 400);
    const int m = r.integer(n / 2, 3 * n / 4);
    std::vector<double> x;
    for (int j = 0; j < n; ++j) {
        const bool free = r.chance(15);
        b.column(r.integer(-10, 10), free ? -Inf : 0.0, free || r.chance(70) ? r.integer(4, 32) : Inf);
        x.push_back(r.integer(0, static_cast<int>(std::min(b.lp.upper[j], 8.0))));
    }
    for (int i = 0; i < m; ++i) {
        b.row(r.chance(85) ? 'E' : (r.chance(50) ? 'L' : 'G'), 0.0);
        for (int j = 0; j < n; ++j) {
            b.at(i, j) = r.chance(12) ? r.integer(-4, 4) : 0.0;
        }
    }
    for (int i = 2; i < m; i += 6) {
        // Drawn from the rows left as they are, so that no entry carries two perturbations.
        const auto plain = [&r, i] {
            const int k = r.integer(0, i - 1);
            return k % 6 == 2 ? k - 1 : k;
        };
        const int base = plain();
        const int other = plain();
        const double e = std::ldexp(1.0, -r.integer(27, 40));
        for (int j = 0; j < n; ++j) {
            b.at(i, j) = b.lp.rows[base][j] + e * b.lp.rows[other][j];
        }
    }
    for (int i = 0; i < m; ++i) {
        const char sense = b.lp.senses[i];
        const double room = sense == 'E' ? 0.0 : r.integer(0, 16);
        b.lp.rhs[i] = b.activity(i, x) + (sense == 'L' ? room : -room);
    }
    return b.lp;
}

// Pairs of columns that a ray moves together (their terms cancel in every row but one), each pair's ray
// blocked only by one row shared by all, which it raises by 2^-20 a step: bounded, with an optimum far out,
// among bounded columns that every row meets. Zero meets every row.
HardLp nearRayBlocked(FamilyRandom& r) {
    RowBuilder b;
    const int extra = r.size(40, 200);
    const int pairs = r.size(10, 60);
    for (int j = 0; j < extra; ++j) {
        b.column(r.sign() * r.decade(-1, 1), 0.0, r.decade(0, 2));
    }
    const int blocking = b.row('L', r.decade(0, 2));
    for (int j = 0; j < extra; ++j) {
        b.at(blocking, j) = r.chance(30) ? r.sign() * r.decade(-1, 1) : 0.0;
    }
    for (int k = 0; k < pairs; ++k) {
        const double costA = -r.decade(-1, 1);
        const int a = b.column(costA, 0.0, Inf);
        const int c = b.column(-costA * r.uniform(0.1, 0.9), 0.0, Inf);
        b.at(blocking, a) = std::ldexp(1.0, -20);
        for (int t = 0; t < 2; ++t) {
            const int row = b.row('L', r.decade(-2, 3));
            const double p = r.sign() * r.decade(-3, 3);
            b.at(row, a) = p;
            b.at(row, c) = -p;
            for (int j = 0; j < extra; ++j) {
                b.at(row, j) = r.chance(15) ? r.sign() * r.decade(-2, 2) : 0.0;
            }
        }
    }
    return b.lp;
}

// Commodities sent from sources on one side of a cut to sinks on the other, over rings of uncapacitated
// arcs on each side and a few capacitated arcs across: the cut's capacities meet the total demand exactly
// (degenerate), or fall short by 1e-7..1e-12 of it (infeasible, and by nothing else).
HardLp multicommodityCut(FamilyRandom& r, bool shortfall) {
    RowBuilder b;
    const int left = r.size(4, 12);
    const int right = r.size(4, 12);
    const int nodes = left + right;
    const int commodities = r.integer(2, 5);
    std::vector<std::pair<int, int>> arcs;
    for (int side = 0; side < 2; ++side) {
        const int first = side == 0 ? 0 : left;
        const int count = side == 0 ? left : right;
        for (int k = 0; k < count; ++k) {
            arcs.emplace_back(first + k, first + (k + 1) % count);
            arcs.emplace_back(first + (k + 1) % count, first + k);
        }
    }
    const int across = r.integer(2, 8);
    for (int k = 0; k < across; ++k) {
        arcs.emplace_back(r.integer(0, left - 1), left + r.integer(0, right - 1));
    }
    std::vector<int> demand(commodities);
    int total = 0;
    for (int& d : demand) {
        d = r.integer(1, 40);
        total += d;
    }
    std::vector<int> capacity(across, 0);
    for (int unit = 0; unit < total; ++unit) {
        ++capacity[unit < across ? unit : r.integer(0, across - 1)];
    }
    std::vector<int> firstColumn(commodities);
    for (int k = 0; k < commodities; ++k) {
        const int source = r.integer(0, left - 1);
        const int sink = left + r.integer(0, right - 1);
        const int firstRow = static_cast<int>(b.lp.rows.size());
        for (int v = 0; v < nodes; ++v) {
            b.row('E', v == source ? demand[k] : v == sink ? -demand[k] : 0.0);
        }
        firstColumn[k] = static_cast<int>(b.lp.cost.size());
        for (const auto& [from, to] : arcs) {
            const int j = b.column(r.integer(1, 9), 0.0, Inf);
            b.at(firstRow + from, j) = 1.0;
            b.at(firstRow + to, j) = -1.0;
        }
    }
    const int firstAcross = static_cast<int>(arcs.size()) - across;
    for (int a = 0; a < across; ++a) {
        double cap = capacity[a];
        if (shortfall && a == across - 1) {
            cap -= std::pow(10.0, -r.integer(7, 12)) * total;
        }
        const int row = b.row('L', cap);
        for (int k = 0; k < commodities; ++k) {
            b.at(row, firstColumn[k] + firstAcross + a) = 1.0;
        }
    }
    return b.lp;
}

} // namespace

std::vector<double> boxedColumnsAndPoint(RowBuilder& b, FamilyRandom& r, int n) {
    std::vector<double> x;
    for (int j = 0; j < n; ++j) {
        const double low = r.chance(50) ? 0.0 : -r.decade(0, 3);
        const double high = low + r.decade(0, 3);
        b.column(r.sign() * r.decade(-2, 2), low, high);
        x.push_back(low + r.uniform(0.0, 1.0) * (high - low));
    }
    return x;
}

int rowsShortBySliver(RowBuilder& b, FamilyRandom& r, const std::vector<double>& x0) {
    const int upper = b.row('L', 0.0);
    double terms = 0.0;
    for (int j = 0; j < static_cast<int>(x0.size()); ++j) {
        b.at(upper, j) = r.sign() * r.decade(-3, 3);
        terms += std::fabs(b.at(upper, j) * x0[j]);
    }
    const double at = b.activity(upper, x0);
    b.lp.rhs[upper] = at;
    const int lower = b.row('G', 0.0);
    b.lp.rows[lower] = b.lp.rows[upper];
    const double beyond = at + std::pow(10.0, -r.integer(6, 14)) * terms;
    b.lp.rhs[lower] = beyond == at ? std::nextafter(at, Inf) : beyond;
    return lower;
}

HardLp denseRayLp(int m, bool bounded, unsigned seed) {
    FamilyRandom r(seed);
    RowBuilder b;
    for (int i = 0; i < m; ++i) {
        b.row('E', r.uniform(-10.0, 10.0));
    }
    for (int j = 0; j <= m; ++j) {
        b.column(r.uniform(-1.0, 1.0), j == m && bounded ? 0.0 : -Inf, j == m && bounded ? 10.0 : Inf);
        for (int i = 0; i < m; ++i) {
            b.at(i, j) = r.uniform(-1.0, 1.0);
        }
    }
    return b.lp;
}

const std::vector<std::string>& hardFamilies() {
    static const std::vector<std::string> names{"layered_penalty",
                                                "near_singular",
                                                "rays_and_near_rays",
                                                "degenerate_transport",
                                                "sliver_infeasible",
                                                "cancelling_fixed",
                                                "dense_ray",
                                                "equality_near_parallel",
                                                "near_ray_blocked",
                                                "multicommodity_infeasible",
                                                "multicommodity_degenerate"};
    return names;
}

HardLp hardFamilyMember(const std::string& family, int index, int shrink) {
    const auto& names = hardFamilies();
    for (std::size_t k = 0; k < names.size(); ++k) {
        if (names[k] != family) {
            continue;
        }
        FamilyRandom r(static_cast<unsigned>(9000 + 1000 * k + index), shrink);
        switch (k) {
        case 0:
            return layeredPenalty(r);
        case 1:
            return nearSingular(r);
        case 2:
            return raysAndNearRays(r);
        case 3:
            return degenerateTransport(r);
        case 4:
            return sliverInfeasible(r);
        case 5:
            return cancellingFixed(r);
        case 6:
            return denseRayLp(r.size(40, 60), r.chance(30), static_cast<unsigned>(index));
        case 7:
            return equalityNearParallel(r);
        case 8:
            return nearRayBlocked(r);
        default:
            return multicommodityCut(r, k == 9);
        }
    }
    throw std::invalid_argument("no such family: " + family);
}
