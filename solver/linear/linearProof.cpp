#include "solver/linear/linearWorkspace.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lindral {
namespace {

// A sum that carries the rounding error of each step, as if in twice the precision: what is left of a
// combination of rows whose large terms cancel is kept.
class CompensatedSum {
public:
    void add(double value) {
        const double sum = high_ + value;
        const double part = sum - high_;
        low_ += (high_ - (sum - part)) + (value - part);
        high_ = sum;
    }
    void addProduct(double a, double b) {
        const double product = a * b;
        low_ += std::fma(a, b, -product);
        add(product);
    }
    double value() const { return high_ + low_; }
    double high() const { return high_; }
    double low() const { return low_; }

private:
    double high_ = 0.0;
    double low_ = 0.0;
};

// A multiplier or a ray's entry of this size or less, in the tableau's units where entries are about 1,
// is what rounding left of a zero: dropped, the combination or the ray is checked without its noise.
constexpr double MultiplierNoise = 1e-12;

// The share of a fixed column's term that the evidence allows a row: a few roundings of the sums it
// goes through, far below the tolerance's share of a variable column's term.
constexpr double FixedTermRounding = 64.0 * std::numeric_limits<double>::epsilon();

bool infinite(double bound) {
    return std::fabs(bound) >= Infinity;
}

// Column j's value or bound in the caller's units, from the tableau's.
double callerColumn(const LinearWorkspace& w, double value, int j) {
    return scaled(value, w.columnExponent(j));
}

double rowLowerOf(const LinearWorkspace& w, int i) {
    return scaled(w.rowLower[i], w.rowExponent(i));
}

double rowUpperOf(const LinearWorkspace& w, int i) {
    return scaled(w.rowUpper[i], w.rowExponent(i));
}

// The duals of the final tableau in the caller's units and minimising form, per row (0-based): the
// objective row's entry of a nonbasic row variable, through the signs that the set-up's negation and an
// artificial's retirement gave the row variable's column. Basic row variables have none. Entry m, the
// objective's, is -1 (or 1 when maximising), so that c - pi A sums over every nonzero alike.
void duals(LinearWorkspace& w, std::vector<double>& pi) {
    pi.assign(w.m + 1, 0.0);
    for (int i = 1; i <= w.m; ++i) {
        const int column = w.columnOf[w.n + i];
        if (column == w.zeroColumn()) {
            continue;
        }
        // An equality's or a '>' row's variable left the basis as its artificial and was negated then.
        const double retired = w.senses[i].sense == '<' ? 1.0 : -1.0;
        const double negated = (w.senses[i].negations & 1) != 0 ? -1.0 : 1.0;
        pi[i - 1] = scaled(w.t(0, column) * retired * negated, w.objectiveExponent() - w.rowExponent(i));
    }
    pi[w.m] = w.maximise ? 1.0 : -1.0;
}

// One pass over the nonzeros at the point: per row its value and what the tolerance allows it (a fixed
// column's term is a constant that only the rounding of the sums can blur, a variable one counts in
// full), per column its reduced cost with the duals and the size of the terms that make it.
void sumAtPoint(LinearWorkspace& w) {
    const double tolerance = w.feasibilityTolerance;
    std::vector<double>& point = w.point;
    std::vector<double>& weight = w.proofWeights;
    point.assign(w.x.begin(), w.x.end());
    weight.assign(w.n + 1, tolerance);
    for (const int j : w.scaledColumns) {
        multiplyFinite(point[j], w.columnGrow[j]);
    }
    for (int j = 1; j <= w.n; ++j) {
        weight[j] = w.lower[j] == w.upper[j] ? FixedTermRounding : tolerance;
    }
    duals(w, w.proofDuals);
    std::vector<double>& activity = w.proofRows;
    std::vector<double>& allowed = w.proofRowSizes;
    std::vector<double>& reduced = w.proofColumns;
    std::vector<double>& sizes = w.proofColumnSizes;
    activity.assign(w.m + 1, 0.0);
    allowed.assign(w.m + 1, 0.0);
    reduced.assign(w.n + 1, 0.0);
    sizes.assign(w.n + 1, 0.0);
    const double* pi = w.proofDuals.data();
    const std::size_t count = w.entryValues.size();
    for (std::size_t k = 0; k < count; ++k) {
        const int i = w.entryRows[k];
        const int j = w.entryColumns[k] + 1;
        const double value = w.entryValues[k];
        const double term = value * point[j];
        activity[i] += term;
        allowed[i] += std::fabs(term) * weight[j];
        const double priced = -value * pi[i];
        reduced[j] += priced;
        sizes[j] += std::fabs(priced);
    }
}

// Every column inside its bounds and every row inside its own, to the tolerance relative to the bound's
// size and the row's terms, from sumAtPoint. A column's unit beside its bound is 1, or its scale where
// that is smaller: a column whose values are small is not let off by a unit larger than they are.
const char* primalEvidence(const LinearWorkspace& w) {
    const double tolerance = w.feasibilityTolerance;
    for (int j = 1; j <= w.n; ++j) {
        const double value = w.point[j];
        const double lo = callerColumn(w, w.lower[j], j);
        const double up = callerColumn(w, w.upper[j], j);
        const double unit = std::min(1.0, callerColumn(w, 1.0, j));
        if (value < lo - tolerance * (std::fabs(lo) + unit) ||
            value > up + tolerance * (std::fabs(up) + unit)) {
            return "a column lies outside its bounds";
        }
    }
    for (int i = 1; i <= w.m; ++i) {
        const double value = w.proofRows[i - 1];
        const double bound = std::clamp(value, rowLowerOf(w, i), rowUpperOf(w, i));
        if (std::fabs(value - bound) > w.proofRowSizes[i - 1] + tolerance * (std::fabs(bound) + 1.0)) {
            return "a row lies outside its bounds";
        }
    }
    return nullptr;
}

// Reduced costs of the right sign to the pricing tolerance (not finer than the feasibility tolerance),
// from sumAtPoint: a column's recomputed from
// the problem's costs and nonzeros with the duals, relative to the size of its terms (the tolerance's own
// unit in the tableau counts as one of them); a row variable's as the tableau prices it, in the row's own
// units.
const char* dualEvidence(const LinearWorkspace& w) {
    // A pricing tolerance finer than the feasibility tolerance asks more of the phases than of the
    // evidence: a reduced cost that small is within the rounding of the tableau's objective row.
    const double tolerance = std::max(w.pricingTolerance, w.feasibilityTolerance);
    for (int j = 1; j <= w.activeColumns; ++j) {
        if (w.isRowVariable(w.colVar[j]) && w.t(0, j) * w.gainSign[j] > tolerance) {
            return "a row's dual has the wrong sign";
        }
    }
    for (int j = 1; j <= w.n; ++j) {
        const int column = w.columnOf[j];
        const char status = column == w.zeroColumn() ? 'B' : w.colStatus[column];
        const double d = w.proofColumns[j];
        const double allowed =
            tolerance * (w.proofColumnSizes[j] + scaled(1.0, w.objectiveExponent() - w.columnExponent(j)));
        const bool wrong = (status != 'U' && status != 'F' && d < -allowed) ||
                           (status != 'L' && status != 'F' && d > allowed);
        if (wrong) {
            return "a reduced cost has the wrong sign";
        }
    }
    return nullptr;
}

// The Farkas multipliers of phase 1's end, per row (0-based) in the caller's units, for the row's value
// a x. The phase-1 row is the sum of the artificials it still counts (equalities' and pending '>' rows'),
// written in the nonbasic variables; moving the nonbasic row variables to the left gives a combination of
// the rows' variables s = sign (b - a x) that no point of the columns' box brings below phase 1's sum.
void farkasMultipliers(LinearWorkspace& w, std::vector<double>& y) {
    y.assign(w.m, 0.0);
    for (int i = 1; i <= w.m; ++i) {
        const char sense = w.senses[i].sense;
        double u = sense == '=' || (sense == '>' && w.pendingArtificial[i]) ? 1.0 : 0.0;
        if (const int column = w.columnOf[w.n + i]; column != w.zeroColumn()) {
            u += w.t(w.m + 1, column) * (sense == '<' ? 1.0 : -1.0);
        }
        const double negated = (w.senses[i].negations & 1) != 0 ? -1.0 : 1.0;
        y[i - 1] = std::fabs(u) <= MultiplierNoise ? 0.0 : scaled(-u * negated, -w.rowExponent(i));
    }
}

// The rows combined with multipliers y bound y A x from above (a positive multiplier takes the row's
// upper bound, a negative one its lower); the columns' box bounds it from below. Infeasible when the box's
// least value exceeds the rows' bound by more than the tolerance relative to the terms of both, a fixed
// column's term counting only for the rounding of its sum: it is a constant, however large.
const char* infeasibilityEvidence(LinearWorkspace& w) {
    std::vector<double>& y = w.proofRows;
    farkasMultipliers(w, y);
    CompensatedSum bound;
    double size = 0.0;
    for (int i = 1; i <= w.m; ++i) {
        double& multiplier = y[i - 1];
        const double limit = multiplier > 0.0 ? rowUpperOf(w, i) : rowLowerOf(w, i);
        // A multiplier of the wrong sign for the row's bounds is dropped: the others still combine soundly.
        if (multiplier == 0.0 || infinite(limit)) {
            // Only what the pricing of phase 1 let pass: a larger one leaves no combination.
            if (std::fabs(scaled(multiplier, w.rowExponent(i))) > w.pricingTolerance) {
                return "a multiplier has the wrong sign for its row";
            }
            multiplier = 0.0;
            continue;
        }
        bound.addProduct(multiplier, limit);
        size += std::fabs(multiplier) * (std::fabs(limit) + 1.0);
    }
    if (size == 0.0) {
        return "phase 1 left no combination of rows";
    }
    // The combination's coefficients in plain sums: their rounding, a few units in the last place of the
    // terms they sum, is allowed for below with the terms.
    std::vector<double>& combined = w.proofColumns;
    std::vector<double>& terms = w.proofColumnSizes;
    combined.assign(w.n + 1, 0.0);
    terms.assign(w.n + 1, 0.0);
    for (std::size_t k = 0; k < w.entryValues.size(); ++k) {
        const int i = w.entryRows[k];
        if (i < w.m) {
            const double term = y[i] * w.entryValues[k];
            combined[w.entryColumns[k] + 1] += term;
            terms[w.entryColumns[k] + 1] += std::fabs(term);
        }
    }
    const double roundingShare = FixedTermRounding / w.feasibilityTolerance;
    CompensatedSum least;
    for (int j = 1; j <= w.n; ++j) {
        const double coefficient = combined[j];
        if (coefficient == 0.0) {
            continue;
        }
        const double lo = callerColumn(w, w.lower[j], j);
        const double up = callerColumn(w, w.upper[j], j);
        const double at = lo == up ? lo : coefficient > 0.0 ? lo : up;
        if (infinite(at)) {
            // In the tableau's units the coefficient is phase 1's price of the column: one that its pricing
            // let pass counts as nothing; more makes the box unbounded.
            if (std::fabs(scaled(coefficient, w.columnExponent(j))) <=
                w.pricingTolerance * (scaled(terms[j], w.columnExponent(j)) + 1.0)) {
                continue;
            }
            return "the rows' combination is unbounded on a column";
        }
        least.addProduct(coefficient, at);
        size += (lo == up ? 0.0 : std::fabs(coefficient * at)) + terms[j] * std::fabs(at) * roundingShare;
    }
    least.add(-bound.high());
    least.add(-bound.low());
    if (!(least.value() > w.feasibilityTolerance * size)) {
        return "the rows' combination is met within the tolerance";
    }
    return nullptr;
}

// A feasible point and the direction of the column that no row stopped, in the caller's units.
const char* unboundednessEvidence(LinearWorkspace& w) {
    if (w.phaseOneUnbounded) {
        return "phase 1, whose sum is bounded, ended unbounded";
    }
    sumAtPoint(w);
    if (const char* failed = primalEvidence(w)) {
        return failed;
    }
    const int q = w.rayColumn;
    const double direction = w.rayDirection;
    std::vector<double>& d = w.proofColumns;
    d.assign(w.n + 1, 0.0);
    if (const int entering = w.colVar[q]; !w.isRowVariable(entering)) {
        d[entering] = callerColumn(w, direction, entering);
    }
    for (int r = 1; r <= w.m; ++r) {
        if (const int k = w.rowVar[r]; !w.isRowVariable(k) && std::fabs(w.t(r, q)) > MultiplierNoise) {
            d[k] = callerColumn(w, -w.t(r, q) * direction, k);
        }
    }
    const double tolerance = w.feasibilityTolerance;
    double largest = 0.0;
    for (int j = 1; j <= w.n; ++j) {
        largest = std::max(largest, std::fabs(d[j]));
    }
    for (int j = 1; j <= w.n; ++j) {
        if ((d[j] < -tolerance * largest && !infinite(w.lower[j])) ||
            (d[j] > tolerance * largest && !infinite(w.upper[j]))) {
            return "the ray leaves a column's bound";
        }
    }
    // A row's change along the ray, and the size of its coefficients times the ray's largest entry: the
    // scale of what rounding leaves of a change that cancels.
    std::vector<double>& change = w.proofRows;
    std::vector<double>& terms = w.proofRowSizes;
    change.assign(w.m + 1, 0.0);
    terms.assign(w.m + 1, 0.0);
    for (std::size_t k = 0; k < w.entryValues.size(); ++k) {
        const double value = w.entryValues[k];
        const double term = value * d[w.entryColumns[k] + 1];
        change[w.entryRows[k]] += term;
        terms[w.entryRows[k]] += std::fabs(term) + std::fabs(value) * largest;
    }
    for (int i = 1; i <= w.m; ++i) {
        const double c = change[i - 1];
        const double allowed = tolerance * terms[i - 1];
        if ((c < -allowed && !infinite(rowLowerOf(w, i))) || (c > allowed && !infinite(rowUpperOf(w, i)))) {
            return "the ray leaves a row's bound";
        }
    }
    const double objective = w.maximise ? -change[w.m] : change[w.m];
    if (!(objective < -tolerance * terms[w.m])) {
        return "the ray does not lower the objective";
    }
    return nullptr;
}

} // namespace

const char* lpevidence(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    switch (run.result) {
    case ResultSolved:
        sumAtPoint(w);
        if (const char* failed = primalEvidence(w)) {
            return failed;
        }
        return dualEvidence(w);
    case ResultInfeasible:
        return infeasibilityEvidence(w);
    case ResultUnbounded:
        return unboundednessEvidence(w);
    default:
        return nullptr;
    }
}

} // namespace lindral
