#include "solver/tests/knownOptimumLp.h"

#include "solver/linear/exactSum.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <utility>

using lindral::ExactSum;

namespace {

constexpr double Inf = 1e30;

class Random {
public:
    explicit Random(std::uint64_t seed) : engine_(seed) {}
    // Uniform in [low, high), from the generator's bits alone, so that every library draws the same.
    double uniform(double low, double high) {
        return low + (high - low) * static_cast<double>(engine_() >> 11) * 0x1p-53;
    }
    int below(int count) { return static_cast<int>(uniform(0.0, count)); }
    double sign() { return uniform(0.0, 1.0) < 0.5 ? -1.0 : 1.0; }

private:
    std::mt19937_64 engine_;
};

struct Entry {
    int row;
    double value;
};

struct Term {
    int column;
    double value;
};

// A problem in its own units, before the rows and columns are scaled: min c x over rows and bounds.
struct Plan {
    std::vector<std::vector<Entry>> columns;
    std::vector<double> lb;
    std::vector<double> ub;
    std::vector<double> x;
    std::vector<double> cost;
    std::vector<char> sense;
    std::vector<double> rhs;
    // The chosen duals, nonzero on tight rows only.
    std::vector<double> dual;
    // The row that the last row copies, if any.
    int copiedRow = -1;

    int rowCount() const { return static_cast<int>(rhs.size()); }
    std::vector<Term> row(int i) const {
        std::vector<Term> terms;
        for (int j = 0; j < static_cast<int>(columns.size()); ++j) {
            for (const Entry& e : columns[j]) {
                if (e.row == i) {
                    terms.push_back({j, e.value});
                }
            }
        }
        return terms;
    }
};

// The indices 0..count-1 in random order.
std::vector<int> shuffled(int count, Random& random) {
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    for (int k = count - 1; k > 0; --k) {
        std::swap(order[k], order[random.below(k + 1)]);
    }
    return order;
}

// A coefficient of either sign, within `decades` powers of ten or so of 1.
double coefficient(Random& random, double decades) {
    return random.sign() * random.uniform(0.5, 2.0) * std::pow(10.0, random.uniform(-decades, decades));
}

// Sparse coefficients, up to an eighth of the rows per column, every row holding at least one.
void fillMatrix(Plan& plan, int n, int m, double decades, Random& random) {
    plan.columns.assign(n, {});
    std::vector<int> perRow(m, 0);
    for (auto& column : plan.columns) {
        const int count = std::min(m, 2 + random.below(std::max(5, m / 8)));
        for (int k = 0; k < count; ++k) {
            const int i = random.below(m);
            if (perRow[i] > 0 &&
                std::any_of(column.begin(), column.end(), [&](const Entry& e) { return e.row == i; })) {
                continue;
            }
            column.push_back({i, coefficient(random, decades)});
            ++perRow[i];
        }
    }
    for (int i = 0; i < m; ++i) {
        if (perRow[i] == 0) {
            plan.columns[random.below(n)].push_back({i, coefficient(random, decades)});
        }
    }
}

// Bounds of every kind and the chosen point: `basic` columns strictly inside their bounds, the others on
// one of them; and the reduced costs that make that point optimal for its side.
std::vector<double> placeColumns(Plan& plan, const std::vector<bool>& basic, double decades, Random& random) {
    const int n = static_cast<int>(basic.size());
    plan.lb.assign(n, 0.0);
    plan.ub.assign(n, Inf);
    plan.x.assign(n, 0.0);
    std::vector<double> reduced(n, 0.0);
    for (int j = 0; j < n; ++j) {
        const double kind = random.uniform(0.0, 1.0);
        double& lo = plan.lb[j];
        double& up = plan.ub[j];
        if (kind < 0.25) {
            up = random.uniform(1.0, 10.0);
        } else if (kind < 0.4) {
            lo = -random.uniform(1.0, 10.0);
            up = random.uniform(1.0, 10.0);
        } else if (kind < 0.45) {
            lo = -Inf;
            up = random.uniform(0.0, 5.0);
        } else if (kind < 0.5 && basic[j]) {
            lo = -Inf;
        }
        // Columns of their own sizes.
        const double size = std::pow(10.0, random.uniform(0.0, decades));
        lo = std::fabs(lo) < Inf ? lo * size : lo;
        up = std::fabs(up) < Inf ? up * size : up;
        if (basic[j]) {
            if (lo > -Inf && up < Inf) {
                plan.x[j] = lo + (up - lo) * random.uniform(0.1, 0.9);
            } else if (lo > -Inf) {
                plan.x[j] = lo + size * random.uniform(0.5, 5.0);
            } else if (up < Inf) {
                plan.x[j] = up - size * random.uniform(0.5, 5.0);
            } else {
                plan.x[j] = random.uniform(-5.0, 5.0);
            }
        } else if (lo > -Inf && (up >= Inf || random.uniform(0.0, 1.0) < 0.5)) {
            plan.x[j] = lo;
            reduced[j] = random.uniform(0.5, 2.0);
        } else {
            plan.x[j] = up;
            reduced[j] = -random.uniform(0.5, 2.0);
        }
    }
    return reduced;
}

// Rows tight at the point (`tight`) with duals of their sense's sign, the others with some slack and
// dual 0; then the costs c = A'y + d.
void placeRows(Plan& plan, const std::vector<bool>& tight, const std::vector<double>& reduced, bool exact,
               Random& random) {
    const int m = static_cast<int>(tight.size());
    // Basic columns that an equality row has taken as its own (exact problems only).
    std::vector<bool> taken(plan.columns.size(), false);
    const auto ownColumn = [&](int i) {
        for (int j = 0; j < static_cast<int>(plan.columns.size()); ++j) {
            const bool basic = plan.x[j] != plan.lb[j] && plan.x[j] != plan.ub[j];
            if (basic && !taken[j] &&
                std::any_of(plan.columns[j].begin(), plan.columns[j].end(),
                            [&](const Entry& e) { return e.row == i; })) {
                taken[j] = true;
                return true;
            }
        }
        return false;
    };
    std::vector<double> activity(m, 0.0);
    for (int j = 0; j < static_cast<int>(plan.columns.size()); ++j) {
        for (const Entry& e : plan.columns[j]) {
            activity[e.row] += e.value * plan.x[j];
        }
    }
    plan.sense.assign(m, 'L');
    plan.rhs.assign(m, 0.0);
    std::vector<double> dual(m, 0.0);
    for (int i = 0; i < m; ++i) {
        const double pick = random.uniform(0.0, 3.0);
        if (tight[i]) {
            plan.sense[i] = pick < 1.0 ? 'L' : pick < 2.0 ? 'G' : 'E';
            if (exact && plan.sense[i] == 'E' && !ownColumn(i)) {
                plan.sense[i] = pick < 2.5 ? 'L' : 'G';
            }
            plan.rhs[i] = activity[i];
            const double size = random.uniform(0.5, 2.0);
            dual[i] = plan.sense[i] == 'L' ? -size : plan.sense[i] == 'G' ? size : random.sign() * size;
        } else {
            plan.sense[i] = pick < 1.5 ? 'L' : 'G';
            const double slack = random.uniform(0.5, 5.0);
            plan.rhs[i] = plan.sense[i] == 'L' ? activity[i] + slack : activity[i] - slack;
        }
    }
    plan.dual = dual;
    plan.cost = reduced;
    for (int j = 0; j < static_cast<int>(plan.columns.size()); ++j) {
        for (const Entry& e : plan.columns[j]) {
            plan.cost[j] += e.value * dual[e.row];
        }
    }
}

Plan optimalPlan(const KnownOptimumShape& shape, Random& random) {
    const int n = shape.columns;
    const int m = shape.rows;
    Plan plan;
    fillMatrix(plan, n, m, shape.coefficientDecades, random);
    // Half the columns basic, and by default half as many tight rows again: a degenerate vertex, as most are.
    const int basicCount = std::min(m, n / 2);
    const int tightCount = std::min(m, static_cast<int>(basicCount * shape.tightRatio));
    std::vector<bool> basic(n, false);
    for (const int j : shuffled(n, random)) {
        if (std::count(basic.begin(), basic.end(), true) == basicCount) {
            break;
        }
        basic[j] = true;
    }
    std::vector<bool> tight(m, false);
    const std::vector<int> rowOrder = shuffled(m, random);
    for (int k = 0; k < tightCount; ++k) {
        tight[rowOrder[k]] = true;
    }
    const std::vector<double> reduced = placeColumns(plan, basic, shape.columnDecades, random);
    placeRows(plan, tight, reduced, shape.exact, random);
    return plan;
}

// Rounding the scaled data moves a degenerate vertex off its rows and can leave no point at all that meets
// the rows exactly, or a far-away one; and it moves the costs off the duals. So an exact problem takes its
// right-hand sides and costs from exact sums over the scaled data at the scaled point and duals: a tight
// inequality row is loosened by 1e-11 of its terms (and a row with less slack gets that much), so that the
// point meets it exactly and the basic columns can still move; an equality row (each holds a basic column of
// its own) is met to its rounding, which those columns take up; a basic column's cost leaves its reduced cost
// 1e-11 of its terms towards the side of a finite bound. The point is then optimal to about 1e-11 of the
// objective's terms in exact arithmetic, and its objective, summed exactly, is the optimum to that.
constexpr double ExactMargin = 1e-11;

void makeExact(KnownOptimumLp& lp, const Plan& plan, const std::vector<double>& rowFactor) {
    LpArrays& a = lp.arrays;
    const std::vector<double>& x = lp.point;
    std::vector<ExactSum> activity(a.numrows);
    std::vector<double> terms(a.numrows, 0.0);
    for (int j = 0; j < a.numcols; ++j) {
        for (int k = a.matbeg[j]; k < a.matbeg[j] + a.matcnt[j]; ++k) {
            activity[a.matind[k]].addProduct(a.matval[k], x[j]);
            terms[a.matind[k]] += std::fabs(a.matval[k] * x[j]);
        }
    }
    // Rows added to contradict others (beyond the duals) are left as they are.
    const int met = static_cast<int>(plan.dual.size());
    const auto isTight = [&](int i) { return i < met && plan.dual[i] != 0.0; };
    lp.dual.assign(a.numrows, 0.0);
    for (int i = 0; i < met; ++i) {
        lp.dual[i] = plan.dual[i] / rowFactor[i];
        const double loosen = a.sense[i] == 'L' ? ExactMargin : a.sense[i] == 'G' ? -ExactMargin : 0.0;
        const double bound = activity[i].value() + loosen * terms[i];
        // A row with slack keeps it, or at least the margin, where its terms are large.
        if (isTight(i) || (a.sense[i] == 'L' && a.rhs[i] < bound) ||
            (a.sense[i] == 'G' && a.rhs[i] > bound)) {
            a.rhs[i] = bound;
        }
    }
    ExactSum objective;
    for (int j = 0; j < a.numcols; ++j) {
        const bool basic = x[j] != a.lb[j] && x[j] != a.ub[j];
        if (basic) {
            ExactSum priced;
            double size = 0.0;
            for (int k = a.matbeg[j]; k < a.matbeg[j] + a.matcnt[j]; ++k) {
                const int i = a.matind[k];
                priced.addProduct(a.matval[k], lp.dual[i]);
                size += std::fabs(a.matval[k] * lp.dual[i]);
            }
            const double toward = a.lb[j] > -Inf ? ExactMargin : a.ub[j] < Inf ? -ExactMargin : 0.0;
            a.obj[j] = a.objsen * (priced.value() + toward * size);
        }
        objective.addProduct(a.obj[j], x[j]);
    }
    lp.objective = objective.value();
}

// Every row and column times its own power of ten, into the caller's arrays.
KnownOptimumLp scaledProblem(const Plan& plan, const KnownOptimumShape& shape, Random& random) {
    const int n = static_cast<int>(plan.columns.size());
    const int m = plan.rowCount();
    const auto factor = [&] { return std::pow(10.0, random.uniform(-shape.decades, shape.decades)); };
    std::vector<double> rowFactor(m);
    for (double& f : rowFactor) {
        f = factor();
    }
    if (shape.exact && plan.copiedRow >= 0) {
        rowFactor.back() = rowFactor[plan.copiedRow];
    }
    KnownOptimumLp lp;
    LpArrays& a = lp.arrays;
    a.numcols = n;
    a.numrows = m;
    a.objsen = shape.objsen;
    long double objective = 0.0L;
    for (int j = 0; j < n; ++j) {
        const double f = factor();
        a.matbeg.push_back(static_cast<int>(a.matind.size()));
        for (const Entry& e : plan.columns[j]) {
            a.matind.push_back(e.row);
            a.matval.push_back(rowFactor[e.row] * e.value * f);
        }
        a.matcnt.push_back(static_cast<int>(plan.columns[j].size()));
        a.obj.push_back(shape.objsen * plan.cost[j] * f);
        const auto toColumn = [&](double v) { return std::fabs(v) >= Inf ? v : v / f; };
        a.lb.push_back(toColumn(plan.lb[j]));
        a.ub.push_back(toColumn(plan.ub[j]));
        lp.point.push_back(plan.x[j] / f);
        lp.columnUnit.push_back(1.0 / f);
        objective += static_cast<long double>(plan.cost[j]) * plan.x[j];
    }
    a.matind.push_back(0);
    a.matval.push_back(0.0);
    for (int i = 0; i < m; ++i) {
        a.rhs.push_back(rowFactor[i] * plan.rhs[i]);
        a.sense.push_back(plan.sense[i]);
    }
    lp.objective = shape.objsen * static_cast<double>(objective);
    if (shape.exact) {
        makeExact(lp, plan, rowFactor);
    }
    return lp;
}

} // namespace

KnownOptimumLp optimalLp(const KnownOptimumShape& shape) {
    Random random(shape.seed);
    const Plan plan = optimalPlan(shape, random);
    return scaledProblem(plan, shape, random);
}

KnownOptimumLp infeasibleLp(const KnownOptimumShape& shape) {
    Random random(shape.seed);
    Plan plan = optimalPlan(shape, random);
    // A copy of some row that asks for the other side of it, beyond its right-hand side.
    const int i = random.below(plan.rowCount());
    const int copy = plan.rowCount();
    const double gap = random.uniform(0.05, 0.2) * (1.0 + std::fabs(plan.rhs[i]));
    const bool below = plan.sense[i] == 'G';
    plan.sense.push_back(below ? 'L' : 'G');
    plan.rhs.push_back(below ? plan.rhs[i] - gap : plan.rhs[i] + gap);
    double size = random.uniform(0.5, 2.0);
    if (shape.exact) {
        // A power of two, and the copied row's own scale factor: the copy is exactly that row times it.
        size = std::exp2(std::round(std::log2(size)));
        plan.copiedRow = i;
    }
    for (const Term& t : plan.row(i)) {
        plan.columns[t.column].push_back({copy, t.value * size});
    }
    plan.rhs.back() *= size;
    return scaledProblem(plan, shape, random);
}

KnownOptimumLp unboundedLp(const KnownOptimumShape& shape) {
    Random random(shape.seed);
    Plan plan = optimalPlan(shape, random);
    // A column that lowers the cost and that no row stops: it enters '<' rows with negative coefficients
    // and '>' rows with positive ones.
    std::vector<Entry> column;
    for (int k = 0; k < 4; ++k) {
        const int i = random.below(plan.rowCount());
        if (plan.sense[i] != 'E' &&
            std::none_of(column.begin(), column.end(), [&](const Entry& e) { return e.row == i; })) {
            column.push_back({i, (plan.sense[i] == 'L' ? -1.0 : 1.0) * random.uniform(0.5, 2.0)});
        }
    }
    plan.columns.push_back(column);
    plan.lb.push_back(0.0);
    plan.ub.push_back(Inf);
    plan.x.push_back(0.0);
    plan.cost.push_back(-random.uniform(0.5, 2.0));
    return scaledProblem(plan, shape, random);
}

KnownOptimumLp nearRayLp(const KnownOptimumShape& shape, double rate) {
    Random random(shape.seed);
    Plan plan = optimalPlan(shape, random);
    // A column k whose cost improves and which enters '<' rows with negative coefficients and '>' rows
    // with positive ones, as an unbounded one does; only a new '<' row stops it, where k's coefficient is
    // `rate` times the others'. The chosen point takes k basic far along, its term in that row larger than
    // the others' (so that the row's dual, large as it is, weighs on the objective as much as k does), the
    // new row tight with the dual that makes k's reduced cost 0. The right-hand sides of the rows k enters
    // move with it: tight rows stay tight and the others keep their slack.
    const int k = static_cast<int>(plan.columns.size());
    const int stop = plan.rowCount();
    // The stopping row's other columns lie on a bound, each on the side its reduced cost keeps under the
    // row's (negative) dual: positive coefficients on lower bounds, negative ones on upper bounds.
    double activity = 0.0;
    double terms = 0.0;
    int others = 0;
    for (const int j : shuffled(k, random)) {
        if (others == 3) {
            break;
        }
        const bool atLower = plan.x[j] == plan.lb[j];
        if (!atLower && plan.x[j] != plan.ub[j]) {
            continue;
        }
        const double value =
            (atLower ? 1.0 : -1.0) * std::fabs(coefficient(random, shape.coefficientDecades));
        plan.columns[j].push_back({stop, value});
        activity += value * plan.x[j];
        terms += std::fabs(value * plan.x[j]);
        ++others;
    }
    const double size = std::pow(10.0, random.uniform(0.0, shape.columnDecades));
    const double entry = rate * random.uniform(0.5, 2.0) / size;
    const double along = (terms + size) * random.uniform(1.0, 4.0) / entry;
    activity += entry * along;
    const double cost = -random.uniform(0.5, 2.0);
    std::vector<Entry> column;
    double priced = 0.0;
    for (int t = 0; t < 4; ++t) {
        const int i = random.below(plan.rowCount());
        if (plan.sense[i] != 'E' &&
            std::none_of(column.begin(), column.end(), [&](const Entry& e) { return e.row == i; })) {
            const double value = (plan.sense[i] == 'L' ? -1.0 : 1.0) * random.uniform(0.5, 2.0);
            column.push_back({i, value});
            plan.rhs[i] += value * along;
            priced += value * plan.dual[i];
        }
    }
    const double stopDual = (cost - priced) / entry;
    column.push_back({stop, entry});
    plan.sense.push_back('L');
    plan.rhs.push_back(activity);
    plan.dual.push_back(stopDual);
    plan.columns.push_back(column);
    plan.lb.push_back(0.0);
    plan.ub.push_back(Inf);
    plan.x.push_back(along);
    plan.cost.push_back(priced + entry * stopDual);
    return scaledProblem(plan, shape, random);
}

double relativeViolation(const KnownOptimumLp& lp, const std::vector<double>& x) {
    const LpArrays& a = lp.arrays;
    std::vector<long double> activity(a.numrows, 0.0L);
    std::vector<long double> magnitude(a.numrows, 0.0L);
    double worst = 0.0;
    const auto note = [&](long double excess, long double scale) {
        if (excess > 0.0L) {
            worst = std::max(worst, static_cast<double>(excess / scale));
        }
    };
    for (int j = 0; j < a.numcols; ++j) {
        for (int k = a.matbeg[j]; k < a.matbeg[j] + a.matcnt[j]; ++k) {
            const long double coefficient = a.matval[k];
            activity[a.matind[k]] += coefficient * x[j];
            magnitude[a.matind[k]] += std::fabs(coefficient) * (std::fabs(x[j]) + lp.columnUnit[j]);
        }
        const double unit = lp.columnUnit[j];
        if (a.lb[j] > -Inf) {
            note(a.lb[j] - x[j], std::fabs(a.lb[j]) + unit);
        }
        if (a.ub[j] < Inf) {
            note(x[j] - a.ub[j], std::fabs(a.ub[j]) + unit);
        }
    }
    for (int i = 0; i < a.numrows; ++i) {
        const long double scale = magnitude[i] + std::fabs(a.rhs[i]);
        const long double above = activity[i] - a.rhs[i];
        if (a.sense[i] != 'G') {
            note(above, scale);
        }
        if (a.sense[i] != 'L') {
            note(-above, scale);
        }
    }
    return worst;
}
