#include "solver/linear/refinedEvidence.h"

#include "solver/linear/basisEnclosure.h"
#include "solver/linear/exactReports.h"
#include "solver/linear/exactSum.h"
#include "solver/linear/linearWorkspace.h"
#include "solver/linear/proofSums.h"
#include "solver/problemAccess.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace lindral {
namespace {

// Refinement stops after this many corrections, or sooner once the residual stops shrinking.
constexpr int MostCorrections = 6;

// Below this share of the largest, a refined rate or dual is taken for an exact 0.
constexpr double NegligibleRate = 0x1p-50;

// Entries read between two polls of the reports while the problem and a basis are taken.
constexpr std::size_t EntriesBetweenPolls = 1 << 16;

// A value carried in twice the working precision, hi + lo, with a bound of its distance from an exact one.
struct Enclosed {
    double hi = 0.0;
    double lo = 0.0;
    double error = 0.0;

    // hi + correction with its rounding error exactly (two-sum) taken into lo, then hi + lo renormalised.
    void add(double correction) {
        const double sum = hi + correction;
        const double correctionInSum = sum - hi;
        lo += (hi - (sum - correctionInSum)) + (correction - correctionInSum);
        hi = sum + lo;
        lo -= hi - sum;
    }
    bool exact() const { return lo == 0.0 && error == 0.0; }
    // The ends of the enclosure, rounded outward: the slack takes the rounding of hi + lo and its own.
    double low() const { return exact() ? hi : outward(hi + lo - slack(), -1.0); }
    double high() const { return exact() ? hi : outward(hi + lo + slack(), 1.0); }
    double slack() const { return (error + 3.0 * UnitRoundoff * std::fabs(hi)) * (1.0 + 4.0 * UnitRoundoff); }
    // Surely inside [lower, upper] (surely 0 where both are 0).
    bool within(double lower, double upper) const {
        return (infinite(lower) || low() >= lower) && (infinite(upper) || high() <= upper);
    }
};

// A stored entry: rows 0..m-1, the objective at m in minimising form.
struct Nonzero {
    int row = 0;
    int column = 0;
    double value = 0.0;
};

// A square part of the basis: some basic columns in some rows whose own variables are nonbasic, each with
// its place (-1: not in it), factored with its enclosure.
struct BasisPart {
    std::vector<int> rowPlace;
    std::vector<int> columnPlace;
    BasisEnclosure enclosure;
    // Square, and its enclosure proved.
    bool factored = false;

    // The rows and columns marked, from the problem's nonzeros; `poll` heard while it is factored.
    BasisPart(const std::vector<char>& rows, const std::vector<char>& columns,
              const std::vector<Nonzero>& nonzeros, const std::function<void()>& poll)
        : rowPlace(rows.size(), -1), columnPlace(columns.size(), -1) {
        int k = 0;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rowPlace[i] = rows[i] ? k++ : -1;
        }
        int columnCount = 0;
        for (std::size_t j = 0; j < columns.size(); ++j) {
            columnPlace[j] = columns[j] ? columnCount++ : -1;
        }
        if (k != columnCount) {
            return;
        }
        std::vector<BasisEnclosure::Entry> entries;
        std::size_t read = 0;
        for (const Nonzero& e : nonzeros) {
            if (++read % EntriesBetweenPolls == 0) {
                poll();
            }
            if (e.row < static_cast<int>(rows.size()) && rowPlace[e.row] >= 0 && columnPlace[e.column] >= 0) {
                entries.push_back({rowPlace[e.row], columnPlace[e.column], e.value});
            }
        }
        enclosure.setPoll(poll);
        factored = enclosure.factor(k, entries);
    }
};

// The final basis in the form the exact stage takes: variables 0..n-1 the columns, n..n+m-1 the rows'
// values s = a x, every row reading a x - s = 0. Its basic columns in the rows whose own variables are
// nonbasic (the factor rows) are the square matrix that the enclosure factors.
class RefinedBasis {
public:
    // `reports` heard between the steps of the factoring and the refinement, where a limit ends the work.
    RefinedBasis(EngineRun& run, ExactReports& reports);
    // The basic columns' values that meet the factor rows at `target` (per row, 0 elsewhere) with the
    // nonbasic columns at `start`, refined from the basic ones' values there: every column's value
    // enclosed, the nonbasic ones exactly.
    // In `part` of the basis where given, the basic columns outside it held at `start` too: where those
    // and the nonbasic columns meet the rows outside it exactly, the solution is the basis's.
    std::vector<Enclosed> primal(const std::vector<double>& target, const std::vector<double>& start,
                                 const BasisPart* part = nullptr) const;
    // The rows' duals y with B^T y = c_B (0 on the other rows), enclosed; in `part` of the basis where
    // given, the rows outside it at exactly 0: where the basic columns outside it then meet their costs
    // exactly, the duals are the basis's.
    std::vector<Enclosed> duals(const BasisPart* part = nullptr) const;
    // Per row (the objective's at m) the enclosure of a x, for the columns enclosed in `x`.
    std::vector<Enclosed> activities(const std::vector<Enclosed>& x) const;
    // The bound of the exact optimum that duals anywhere in their enclosure give, less the bound of its
    // rounding; -infinity where some reduced cost of the wrong sign meets no bound.
    double dualBound(const std::vector<Enclosed>& y, std::vector<double>& reducedCosts) const;

    const LinearWorkspace& w;
    const std::function<void()> poll;
    int n = 0;
    int m = 0;
    std::vector<char> basic;
    std::vector<Nonzero> nonzeros;
    // The whole basis: the factor rows and the basic columns.
    BasisPart whole;
};

// The problem's nonzeros, the objective's in minimising form; the rows whose variables are nonbasic and the
// basic columns.
std::vector<Nonzero> nonzerosOf(EngineRun& run, const std::function<void()>& poll) {
    const LinearWorkspace& w = workspaceOf(run);
    const double costSign = w.maximise ? -1.0 : 1.0;
    std::vector<Nonzero> nonzeros;
    std::size_t read = 0;
    enumnonzeros(*run.control, [&](int row, int column, double value) {
        if (++read % EntriesBetweenPolls == 0) {
            poll();
        }
        if (value != 0.0) {
            nonzeros.push_back({row, column, row == w.m ? costSign * value : value});
        }
        return 1;
    });
    return nonzeros;
}

std::vector<char> basicVariables(const LinearWorkspace& w) {
    std::vector<char> basic(w.n + w.m, 0);
    for (int r = 1; r <= w.m; ++r) {
        basic[w.rowVar[r] - 1] = 1;
    }
    return basic;
}

std::vector<char> nonbasicRows(const std::vector<char>& basic, int n) {
    std::vector<char> rows(basic.begin() + n, basic.end());
    for (char& row : rows) {
        row = !row;
    }
    return rows;
}

RefinedBasis::RefinedBasis(EngineRun& run, ExactReports& reports)
    : w(workspaceOf(run)), poll([&reports] { reports.poll(); }), n(w.n), m(w.m), basic(basicVariables(w)),
      nonzeros(nonzerosOf(run, poll)),
      whole(nonbasicRows(basic, n), std::vector<char>(basic.begin(), basic.begin() + n), nonzeros, poll) {}

// Iterative refinement of `values` (each at its place in the square, -1: not in it) against the residuals
// that `sumResiduals` takes into `sums`, one per equation (each at its place in the square), corrected with
// the square's approximate inverse (its transpose where `transposed`) until the residual stops shrinking;
// then each value's bound of its distance from the exact one, from the last residual's rigorous bound.
template <class SumResiduals>
void refine(std::vector<Enclosed>& values, const std::vector<int>& valuePlace,
            const std::vector<int>& equationPlace, const BasisEnclosure& enclosure, bool transposed,
            const SumResiduals& sumResiduals, const std::function<void()>& poll) {
    std::vector<double> residual(enclosure.size());
    SumTable sums;
    double lastLargest = std::numeric_limits<double>::infinity();
    for (int round = 0;; ++round) {
        poll();
        sumResiduals(sums);
        double largest = 0.0;
        for (std::size_t i = 0; i < equationPlace.size(); ++i) {
            if (equationPlace[i] >= 0) {
                residual[equationPlace[i]] = -sums.value(i);
                largest = std::max(largest, std::fabs(sums.value(i)));
            }
        }
        if (largest == 0.0 || largest >= lastLargest || round == MostCorrections) {
            break;
        }
        lastLargest = largest;
        const std::vector<double> correction =
            transposed ? enclosure.applyTransposed(residual) : enclosure.apply(residual);
        for (std::size_t j = 0; j < valuePlace.size(); ++j) {
            if (valuePlace[j] >= 0) {
                values[j].add(correction[valuePlace[j]]);
            }
        }
    }
    for (std::size_t i = 0; i < equationPlace.size(); ++i) {
        if (equationPlace[i] >= 0) {
            residual[equationPlace[i]] =
                (std::fabs(sums.value(i)) + sums.bound(i)) * (1.0 + 4.0 * UnitRoundoff);
        }
    }
    const std::vector<double> error = enclosure.errorBound(residual, transposed);
    for (std::size_t j = 0; j < valuePlace.size(); ++j) {
        if (valuePlace[j] >= 0) {
            values[j].error = error[valuePlace[j]];
        }
    }
}

std::vector<Enclosed> RefinedBasis::primal(const std::vector<double>& target,
                                           const std::vector<double>& start, const BasisPart* part) const {
    const BasisPart& solvedIn = part != nullptr ? *part : whole;
    const std::vector<int>& rowPlace = solvedIn.rowPlace;
    std::vector<Enclosed> x(n);
    for (int j = 0; j < n; ++j) {
        x[j].hi = start[j];
    }
    // a x - target per factor row, in twice the precision: minus the residual.
    const auto sumResiduals = [&](SumTable& sums) {
        sums.reset(m, Accuracy::Compensated, 2.0 * n + 1.0);
        for (int i = 0; i < m; ++i) {
            if (rowPlace[i] >= 0 && target[i] != 0.0) {
                sums.addProduct(i, -target[i], 1.0);
            }
        }
        for (const Nonzero& e : nonzeros) {
            if (e.row < m && rowPlace[e.row] >= 0) {
                sums.addProduct(e.row, e.value, x[e.column].hi);
                sums.addProduct(e.row, e.value, x[e.column].lo);
            }
        }
        sums.finish();
    };
    refine(x, solvedIn.columnPlace, rowPlace, solvedIn.enclosure, false, sumResiduals, poll);
    return x;
}

std::vector<Enclosed> RefinedBasis::duals(const BasisPart* part) const {
    const BasisPart& solvedIn = part != nullptr ? *part : whole;
    const std::vector<int>& rowPlace = solvedIn.rowPlace;
    const std::vector<int>& columnPlace = solvedIn.columnPlace;
    std::vector<Enclosed> y(m);
    // y A_j - c_j per basic column, in twice the precision: minus the residual.
    const auto sumResiduals = [&](SumTable& sums) {
        sums.reset(n, Accuracy::Compensated, 2.0 * m + 1.0);
        for (const Nonzero& e : nonzeros) {
            if (columnPlace[e.column] < 0) {
                continue;
            }
            if (e.row == m) {
                sums.addProduct(e.column, -e.value, 1.0);
            } else if (rowPlace[e.row] >= 0) {
                sums.addProduct(e.column, e.value, y[e.row].hi);
                sums.addProduct(e.column, e.value, y[e.row].lo);
            }
        }
        sums.finish();
    };
    refine(y, rowPlace, columnPlace, solvedIn.enclosure, true, sumResiduals, poll);
    return y;
}

std::vector<Enclosed> RefinedBasis::activities(const std::vector<Enclosed>& x) const {
    SumTable sums;
    sums.reset(m + 1, Accuracy::Compensated, 2.0 * n);
    // Per row, the sum of |a| times the values' errors: what their enclosures add to the row's error.
    std::vector<double> carriedError(m + 1, 0.0);
    std::vector<double> terms(m + 1, 0.0);
    for (const Nonzero& e : nonzeros) {
        const Enclosed& value = x[e.column];
        sums.addProduct(e.row, e.value, value.hi);
        sums.addProduct(e.row, e.value, value.lo);
        carriedError[e.row] += termSize(e.value, value.error);
        ++terms[e.row];
    }
    sums.finish();
    std::vector<Enclosed> result(m + 1);
    for (int i = 0; i <= m; ++i) {
        result[i].hi = sums.value(i);
        result[i].error = raisedPastRounding(sums.bound(i) + carriedError[i], terms[i] + 1.0);
    }
    return result;
}

// With exact duals y, c z = d z + y s for every z with A x = s (d = c - y A, a row's variable's reduced
// cost being its dual): no point inside the bounds lies below the least of d z over the box, the basic
// variables' d being exactly 0. Each nonbasic d is taken anywhere within its enclosure.
double RefinedBasis::dualBound(const std::vector<Enclosed>& y, std::vector<double>& reducedCosts) const {
    SumTable sums;
    sums.reset(n, Accuracy::Compensated, 2.0 * m + 1.0);
    // Per column, the sum of |a| times the duals' errors: what their enclosures add to its reduced cost's.
    std::vector<double> carriedError(n, 0.0);
    std::vector<double> terms(n, 0.0);
    for (const Nonzero& e : nonzeros) {
        if (basic[e.column]) {
            continue;
        }
        if (e.row == m) {
            sums.addProduct(e.column, e.value, 1.0);
        } else if (!basic[n + e.row]) {
            sums.addProduct(e.column, -e.value, y[e.row].hi);
            sums.addProduct(e.column, -e.value, y[e.row].lo);
            carriedError[e.column] += termSize(e.value, y[e.row].error);
        }
        ++terms[e.column];
    }
    sums.finish();
    CompensatedSum bound;
    const auto add = [&](double d, double z) {
        if (z != 0.0) {
            bound.addProduct(d, z);
        }
    };
    const double lowest = -std::numeric_limits<double>::infinity();
    reducedCosts.assign(n + 1, 0.0);
    for (int j = 0; j < n; ++j) {
        if (basic[j]) {
            continue;
        }
        Enclosed d;
        d.hi = sums.value(j);
        d.error = raisedPastRounding(sums.bound(j) + carriedError[j], terms[j] + 1.0);
        reducedCosts[j + 1] = d.hi;
        if (!leastTerm(d.low(), d.high(), w.callerLower[j + 1], w.callerUpper[j + 1], add)) {
            return lowest;
        }
    }
    for (int i = 0; i < m; ++i) {
        if (!basic[n + i] &&
            !leastTerm(y[i].low(), y[i].high(), w.callerRowLower[i + 1], w.callerRowUpper[i + 1], add)) {
            return lowest;
        }
    }
    return outward(bound.value() - bound.errorBound(), -1.0);
}

// The value a nonbasic row variable is held at: the bound nearest to the row's value at the point.
double heldAt(double value, double lower, double upper) {
    if (infinite(lower) || infinite(upper)) {
        return infinite(lower) ? (infinite(upper) ? 0.0 : upper) : lower;
    }
    return std::fabs(value - lower) <= std::fabs(upper - value) ? lower : upper;
}

// The basic solution of the basis with its nonbasic variables where the point holds them, enclosed; empty
// where a nonbasic column lies outside its bounds.
std::vector<Enclosed> basicSolution(const RefinedBasis& basis) {
    const LinearWorkspace& w = basis.w;
    std::vector<double> start(basis.n, 0.0);
    for (int j = 0; j < basis.n; ++j) {
        const double value = w.point[j + 1];
        if (!basis.basic[j] && !(value >= w.callerLower[j + 1] && value <= w.callerUpper[j + 1])) {
            return {};
        }
        start[j] = value;
    }
    std::vector<Enclosed> atPoint(basis.n);
    for (int j = 0; j < basis.n; ++j) {
        atPoint[j].hi = w.point[j + 1];
    }
    const std::vector<Enclosed> rows = basis.activities(atPoint);
    std::vector<double> target(basis.m, 0.0);
    for (int i = 0; i < basis.m; ++i) {
        target[i] = heldAt(rows[i].hi, w.callerRowLower[i + 1], w.callerRowUpper[i + 1]);
    }
    return basis.primal(target, start);
}

// Every column and row surely inside its bounds at every point of the enclosure.
bool surelyFeasible(const RefinedBasis& basis, const std::vector<Enclosed>& x) {
    const LinearWorkspace& w = basis.w;
    for (int j = 0; j < basis.n; ++j) {
        if (!x[j].within(w.callerLower[j + 1], w.callerUpper[j + 1])) {
            return false;
        }
    }
    const std::vector<Enclosed> rows = basis.activities(x);
    for (int i = 0; i < basis.m; ++i) {
        if (basis.basic[basis.n + i] && !rows[i].within(w.callerRowLower[i + 1], w.callerRowUpper[i + 1])) {
            return false;
        }
    }
    return true;
}

// Every row and bound allows the ray d exactly, and the objective falls along it exactly, anywhere in its
// enclosure. A direction is allowed where it never moves toward a finite bound: 0 then, if both are finite.
bool rayHolds(const RefinedBasis& basis, const std::vector<Enclosed>& d) {
    const LinearWorkspace& w = basis.w;
    const auto allowed = [](const Enclosed& rate, double lower, double upper) {
        return (infinite(lower) || rate.low() >= 0.0) && (infinite(upper) || rate.high() <= 0.0);
    };
    for (int j = 0; j < basis.n; ++j) {
        if (basis.basic[j] && !allowed(d[j], w.callerLower[j + 1], w.callerUpper[j + 1])) {
            return false;
        }
    }
    const std::vector<Enclosed> rows = basis.activities(d);
    for (int i = 0; i < basis.m; ++i) {
        if (basis.basic[basis.n + i] && !allowed(rows[i], w.callerRowLower[i + 1], w.callerRowUpper[i + 1])) {
            return false;
        }
    }
    return rows[basis.m].high() < 0.0;
}

// The ray of the phases' unbounded end moving variable q by `way`, where it holds exactly. A ray moves
// few basic columns most often, and the others' rates, exactly 0, are enclosed only within the rounding
// that the whole basis spreads over them, of either sign: where that leaves the ray open, it is tried
// again on its support alone, the basic columns whose rates are not negligible in the rows they and q
// meet, each other rate held at exactly 0.
bool surelyRay(const RefinedBasis& basis, int q, double way) {
    const int n = basis.n;
    std::vector<double> target(basis.m, 0.0);
    std::vector<double> start(n, 0.0);
    (q < n ? start[q] : target[q - n]) = way;
    const std::vector<Enclosed> d = basis.primal(target, start);
    if (rayHolds(basis, d)) {
        return true;
    }
    double largest = 0.0;
    for (int j = 0; j < n; ++j) {
        largest = basis.basic[j] ? std::max(largest, std::fabs(d[j].hi)) : largest;
    }
    std::vector<char> columns(n, 0);
    std::vector<char> rows(basis.m, 0);
    for (int j = 0; j < n; ++j) {
        columns[j] = basis.basic[j] && std::fabs(d[j].hi) > NegligibleRate * largest;
    }
    if (q >= n) {
        rows[q - n] = 1;
    }
    for (const Nonzero& e : basis.nonzeros) {
        if (e.row < basis.m && !basis.basic[basis.n + e.row] && (columns[e.column] || e.column == q)) {
            rows[e.row] = 1;
        }
    }
    const BasisPart support(rows, columns, basis.nonzeros, basis.poll);
    return support.factored && rayHolds(basis, basis.primal(target, start, &support));
}

ExactOutcome unboundedVerdict(const RefinedBasis& basis) {
    const LinearWorkspace& w = basis.w;
    ExactOutcome outcome;
    outcome.verdict = ExactVerdict::Open;
    if (w.rayColumn <= 0) {
        return outcome;
    }
    const int q = w.colVar[w.rayColumn] - 1;
    const double lower = q < basis.n ? w.callerLower[q + 1] : w.callerRowLower[q - basis.n + 1];
    const double upper = q < basis.n ? w.callerUpper[q + 1] : w.callerRowUpper[q - basis.n + 1];
    const bool ray =
        (infinite(upper) && surelyRay(basis, q, 1.0)) || (infinite(lower) && surelyRay(basis, q, -1.0));
    if (!ray) {
        return outcome;
    }
    const std::vector<Enclosed> x = basicSolution(basis);
    if (x.empty() || !surelyFeasible(basis, x)) {
        return outcome;
    }
    outcome.verdict = ExactVerdict::Unbounded;
    outcome.x.assign(basis.n + 1, 0.0);
    for (int j = 0; j < basis.n; ++j) {
        outcome.x[j + 1] = x[j].hi;
    }
    return outcome;
}

// Duals exactly 0 are enclosed only within the rounding that the whole basis spreads over them, of either
// sign, which leaves a reduced cost of 0 on a column without a bound on one side unproved. The duals again
// on their support alone where that is square: the rows whose duals are not negligible, and the basic
// columns that meet them or have a cost. Empty where it is not square or not factored.
std::vector<Enclosed> dualsOnSupport(const RefinedBasis& basis, const std::vector<Enclosed>& y) {
    double largest = 0.0;
    for (const Enclosed& dual : y) {
        largest = std::max(largest, std::fabs(dual.hi));
    }
    std::vector<char> rows(basis.m, 0);
    std::vector<char> columns(basis.n, 0);
    for (int i = 0; i < basis.m; ++i) {
        rows[i] = !basis.basic[basis.n + i] && std::fabs(y[i].hi) > NegligibleRate * largest;
    }
    for (const Nonzero& e : basis.nonzeros) {
        if (basis.basic[e.column] && (e.row == basis.m || rows[e.row])) {
            columns[e.column] = 1;
        }
    }
    const BasisPart support(rows, columns, basis.nonzeros, basis.poll);
    return support.factored ? basis.duals(&support) : std::vector<Enclosed>();
}

// The objective c x at the point, x in twice the precision where given, summed exactly and rounded to the
// nearest double.
double exactObjective(const RefinedBasis& basis, const std::vector<Enclosed>& refined) {
    ExactSum objective;
    for (const Nonzero& e : basis.nonzeros) {
        if (e.row != basis.m) {
            continue;
        }
        if (refined.empty()) {
            objective.addProduct(e.value, basis.w.point[e.column + 1]);
        } else {
            objective.addProduct(e.value, refined[e.column].hi);
            objective.addProduct(e.value, refined[e.column].lo);
        }
    }
    return objective.nearest();
}

// The point is the phases' where it lies within the tolerance, as the exact stage keeps it, else the
// refined basic solution; its objective is rounded from the exact one, as the exact stage's is.
ExactOutcome optimalVerdict(EngineRun& run, const RefinedBasis& basis) {
    LinearWorkspace& w = workspaceOf(run);
    ExactOutcome outcome;
    outcome.verdict = ExactVerdict::Open;
    std::vector<Enclosed> x;
    if (!pointHoldsAt(run)) {
        x = basicSolution(basis);
        if (x.empty()) {
            return outcome;
        }
        for (int j = 0; j < basis.n; ++j) {
            w.point[j + 1] = x[j].hi;
        }
        if (!pointHoldsAt(run)) {
            return outcome;
        }
    }
    std::vector<Enclosed> y = basis.duals();
    std::vector<double> reducedCosts;
    double bound = basis.dualBound(y, reducedCosts);
    if (infinite(bound)) {
        y = dualsOnSupport(basis, y);
        bound = y.empty() ? bound : basis.dualBound(y, reducedCosts);
    }
    const SumTable& rows = w.proofRowSums;
    const double objective = (w.maximise ? -1.0 : 1.0) * rows.value(basis.m);
    const double gap = objective - bound;
    const double allowed = GapTolerance * std::max(1.0, std::fabs(objective));
    if (!(gap + rows.bound(basis.m) + roundingGrowth(2.0) * std::fabs(gap) <= allowed)) {
        return outcome;
    }
    outcome.verdict = ExactVerdict::Optimal;
    outcome.x.assign(w.point.begin(), w.point.begin() + basis.n + 1);
    outcome.objective = exactObjective(basis, x);
    outcome.duals.assign(basis.m + 1, 0.0);
    for (int i = 0; i < basis.m; ++i) {
        outcome.duals[i + 1] = y[i].hi;
    }
    outcome.reducedCosts = std::move(reducedCosts);
    return outcome;
}

} // namespace

ExactOutcome refinedEvidence(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    ExactOutcome open;
    open.verdict = ExactVerdict::Open;
    if (run.result != ResultSolved && run.result != ResultUnbounded) {
        return open;
    }
    callerColumns(w);
    ExactReports reports(run);
    try {
        const RefinedBasis basis(run, reports);
        if (!basis.whole.factored) {
            return open;
        }
        return run.result == ResultSolved ? optimalVerdict(run, basis) : unboundedVerdict(basis);
    } catch (const ExactStopped& stopped) {
        ExactOutcome outcome;
        outcome.verdict = stopped.verdict;
        return outcome;
    }
}

} // namespace lindral
