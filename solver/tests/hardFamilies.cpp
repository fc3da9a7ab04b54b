#include "solver/tests/hardFamilies.h"

#include "solver/tests/familyRandom.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>

namespace {

constexpr double Inf = 1e30;

struct Builder {
    HardLp lp;

    int column(double cost, double low, double high) {
        lp.cost.push_back(cost);
        lp.lower.push_back(low);
        lp.upper.push_back(high);
        for (auto& row : lp.rows) {
            row.push_back(0.0);
        }
        return static_cast<int>(lp.cost.size()) - 1;
    }
    int row(char sense, double right) {
        lp.rows.emplace_back(lp.cost.size(), 0.0);
        lp.senses += sense;
        lp.rhs.push_back(right);
        return static_cast<int>(lp.rows.size()) - 1;
    }
    double& at(int i, int j) { return lp.rows[i][j]; }
    double activity(int i, const std::vector<double>& x) const {
        double sum = 0.0;
        for (std::size_t j = 0; j < x.size(); ++j) {
            sum += lp.rows[i][j] * x[j];
        }
        return sum;
    }
};

// A network's balances over 12 to 40 nodes: free supply up to a capacity, shortfalls at 1e6, spills, and
// flows with losses at layered costs over nine decades.
HardLp layeredPenalty(FamilyRandom& r) {
    Builder b;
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
    Builder b;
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
    Builder b;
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
    Builder b;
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
    Builder b;
    const int n = r.size(40, 100);
    std::vector<double> x;
    for (int j = 0; j < n; ++j) {
        const double low = r.chance(50) ? 0.0 : -r.decade(0, 3);
        b.column(r.sign() * r.decade(-2, 2), low, low + r.decade(0, 3));
        x.push_back(low + r.uniform(0.0, 1.0) * (b.lp.upper[j] - low));
    }
    const int far = b.column(-1.0, 0.0, Inf);
    const int partner = b.column(0.0, 0.0, Inf);
    x.push_back(0.0);
    x.push_back(0.0);
    const double p = r.decade(-3, 3);
    const double q = r.decade(-3, 3);
    const int first = b.row('L', r.decade(-1, 2));
    const int second = b.row('L', r.decade(-1, 2));
    b.at(first, far) = p;
    b.at(first, partner) = -q;
    b.at(second, far) = -p;
    b.at(second, partner) = q * (1.0 + std::pow(10.0, -r.integer(6, 12)));
    const int upper = b.row('L', 0.0);
    double terms = 0.0;
    for (int j = 0; j < n; ++j) {
        b.at(upper, j) = r.sign() * r.decade(-3, 3);
        terms += std::fabs(b.at(upper, j) * x[j]);
    }
    const double at = b.activity(upper, x);
    b.lp.rhs[upper] = at;
    const int lower = b.row('G', 0.0);
    b.lp.rows[lower] = b.lp.rows[upper];
    const double beyond = at + std::pow(10.0, -r.integer(6, 14)) * terms;
    b.lp.rhs[lower] = beyond == at ? std::nextafter(at, Inf) : beyond;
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
    Builder b;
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

} // namespace

HardLp denseRayLp(int m, bool bounded, unsigned seed) {
    FamilyRandom r(seed);
    Builder b;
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
    static const std::vector<std::string> names{
        "layered_penalty",   "near_singular",    "rays_and_near_rays", "degenerate_transport",
        "sliver_infeasible", "cancelling_fixed", "dense_ray"};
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
        default:
            return denseRayLp(r.size(40, 60), r.chance(30), static_cast<unsigned>(index));
        }
    }
    throw std::invalid_argument("no such family: " + family);
}
