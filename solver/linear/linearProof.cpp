#include "solver/linear/linearWorkspace.h"
#include "solver/problemAccess.h"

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

// A multiplier of this size or less, in the tableau's units where entries are about 1, is what rounding
// left of a zero: dropped, the combination is checked without its noise.
constexpr double MultiplierNoise = 1e-12;

// The share of a fixed column's term that the evidence allows a row: a few roundings of the sums it
// goes through, far below the tolerance's share of a variable column's term.
constexpr double FixedTermRounding = 64.0 * std::numeric_limits<double>::epsilon();

// What rounding leaves of a ray's zero, relative to the ray's size or to a row's terms along it.
constexpr double RayRounding = 64.0 * std::numeric_limits<double>::epsilon();

bool infinite(double bound) {
    return std::fabs(bound) >= Infinity;
}

// A column's value or bound in the caller's units, from the tableau's and the column's factor.
double callerColumn(double value, double factor) {
    return infinite(value) ? value : value * factor;
}

// The columns in the caller's units: per column its factor 2^cs_j (1 where it is not scaled), its value at
// the point and its bounds. Only the scaled columns differ from the tableau's.
void callerColumns(LinearWorkspace& w) {
    const std::size_t count = w.n + 1;
    w.proofFactors.assign(count, 1.0);
    w.point.assign(w.x.begin(), w.x.begin() + count);
    w.callerLower.assign(w.lower.begin(), w.lower.begin() + count);
    w.callerUpper.assign(w.upper.begin(), w.upper.begin() + count);
    for (const int j : w.scaledColumns) {
        const double factor = w.columnGrow[j];
        w.proofFactors[j] = factor;
        w.point[j] = callerColumn(w.point[j], factor);
        w.callerLower[j] = callerColumn(w.callerLower[j], factor);
        w.callerUpper[j] = callerColumn(w.callerUpper[j], factor);
    }
}

// The objective row's entry of tableau column j, with what refining the duals added to it (refined).
double priceOf(const LinearWorkspace& w, int j, bool refined) {
    return refined ? w.t(0, j) + w.proofRefinement[j] : w.t(0, j);
}

// The sign of row i's variable against the row's value: an equality's or a '>' row's variable left the
// basis as its artificial and was negated then, and the set-up may have negated the row.
double rowVariableSign(const LinearWorkspace& w, int i) {
    const double retired = w.senses[i].sense == '<' ? 1.0 : -1.0;
    const double negated = (w.senses[i].negations & 1) != 0 ? -1.0 : 1.0;
    return retired * negated;
}

// The duals of the final tableau in the caller's units and minimising form, per row (0-based): the
// objective row's entry of a nonbasic row variable, through the signs that the set-up's negation and an
// artificial's retirement gave the row variable's column. Basic row variables have none. Entry m, the
// objective's, is -1 (or 1 when maximising), so that c - pi A sums over every nonzero alike.
void duals(LinearWorkspace& w, bool refined) {
    std::vector<double>& pi = w.proofDuals;
    pi.assign(w.m + 1, 0.0);
    for (int i = 1; i <= w.m; ++i) {
        const int column = w.columnOf[w.n + i];
        if (column == w.zeroColumn()) {
            continue;
        }
        pi[i - 1] = scaled(priceOf(w, column, refined) * rowVariableSign(w, i),
                           w.objectiveExponent() - w.rowExponent(i));
    }
    pi[w.m] = w.maximise ? 1.0 : -1.0;
}

// One pass over the problem's nonzeros at the point: per column its reduced cost with the duals, and per
// row its value, unless Rows is false.
template <bool Rows> void sumAtPoint(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    std::vector<double>& activity = w.proofRows;
    std::vector<double>& reduced = w.proofColumns;
    reduced.assign(w.n + 1, 0.0);
    const double* point = w.point.data();
    const double* pi = w.proofDuals.data();
    // The nonzeros come column by column (the objective's after the rest): a column's terms are summed in
    // a register and added to its reduced cost where its run ends.
    int current = 0;
    double sum = 0.0;
    enumnonzeros(*run.control, [&](int i, int column, double value) {
        const int j = column + 1;
        if (j != current) {
            reduced[current] += sum;
            current = j;
            sum = 0.0;
        }
        if constexpr (Rows) {
            activity[i] += value * point[j];
        }
        sum += -value * pi[i];
        return 1;
    });
    reduced[current] += sum;
}

// The rows' values and the columns' reduced costs at the point. The rows' values are the problem's own
// where the first check evaluated it at this point: a problem of a linear type evaluates to the sums of
// its nonzeros column by column, the sums taken here, to the bit (the terms of columns at 0 that the
// evaluation leaves out are zeros). In IIS mode the evaluation adds the elastic columns to their rows
// another way, and the pass sums the rows itself.
void valuesAtPoint(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    if (w.valuesAtSolution && getprobkind(*run.control) == 1 && elasticCount(*run.control) == 0) {
        w.proofRows.assign(w.values.begin(), w.values.begin() + w.m + 1);
        sumAtPoint<false>(run);
    } else {
        w.proofRows.assign(w.m + 1, 0.0);
        sumAtPoint<true>(run);
    }
}

// The sizes that the tolerance allows beside a plain share, summed only for a check that the plain share
// does not settle: per row its terms at the point (a fixed column's term is a constant that only the
// rounding of the sums can blur, a variable one counts in full), per column the terms of its reduced cost.
class TermSizes {
public:
    explicit TermSizes(EngineRun& run) : run_(run) {}

    const std::vector<double>& rows() { return read().proofRowSizes; }
    const std::vector<double>& columns() { return read().proofColumnSizes; }

private:
    LinearWorkspace& read() {
        LinearWorkspace& w = workspaceOf(run_);
        if (read_) {
            return w;
        }
        read_ = true;
        const double tolerance = w.feasibilityTolerance;
        std::vector<double>& allowed = w.proofRowSizes;
        std::vector<double>& sizes = w.proofColumnSizes;
        allowed.assign(w.m + 1, 0.0);
        sizes.assign(w.n + 1, 0.0);
        const double* point = w.point.data();
        const double* pi = w.proofDuals.data();
        enumnonzeros(*run_.control, [&](int i, int column, double value) {
            const int j = column + 1;
            const double weight = w.lower[j] == w.upper[j] ? FixedTermRounding : tolerance;
            allowed[i] += std::fabs(value * point[j]) * weight;
            sizes[j] += std::fabs(-value * pi[i]);
            return 1;
        });
        return w;
    }

    EngineRun& run_;
    bool read_ = false;
};

// Every column inside its bounds and every row inside its own, to the tolerance relative to the bound's
// size and the row's terms, from sumAtPoint. A column's unit beside its bound is 1, or its scale where
// that is smaller: a column whose values are small is not let off by a unit larger than they are.
const char* primalEvidence(const LinearWorkspace& w, TermSizes& sizes) {
    const double tolerance = w.feasibilityTolerance;
    for (int j = 1; j <= w.n; ++j) {
        const double value = w.point[j];
        const double lo = w.callerLower[j];
        const double up = w.callerUpper[j];
        const double unit = std::min(1.0, w.proofFactors[j]);
        if (value < lo - tolerance * (std::fabs(lo) + unit) ||
            value > up + tolerance * (std::fabs(up) + unit)) {
            return "a column lies outside its bounds";
        }
    }
    for (int i = 1; i <= w.m; ++i) {
        const double value = w.proofRows[i - 1];
        const double bound = std::clamp(value, w.callerRowLower[i], w.callerRowUpper[i]);
        const double off = std::fabs(value - bound);
        const double share = tolerance * (std::fabs(bound) + 1.0);
        if (off > share && off > sizes.rows()[i - 1] + share) {
            return "a row lies outside its bounds";
        }
    }
    return nullptr;
}

// Reduced costs of the right sign to the pricing tolerance (not finer than the feasibility tolerance),
// from sumAtPoint: a column's recomputed from the problem's costs and nonzeros with the duals, relative
// to the size of its terms (the tolerance's own unit in the tableau counts as one of them); a row
// variable's as the tableau prices it, in the row's own units.
const char* dualEvidence(const LinearWorkspace& w, TermSizes& sizes, bool refined) {
    // A pricing tolerance finer than the feasibility tolerance asks more of the phases than of the
    // evidence: a reduced cost that small is within the rounding of the tableau's objective row.
    const double tolerance = std::max(w.pricingTolerance, w.feasibilityTolerance);
    for (int j = 1; j <= w.activeColumns; ++j) {
        if (w.isRowVariable(w.colVar[j]) && priceOf(w, j, refined) * w.gainSign[j] > tolerance) {
            return "a row's dual has the wrong sign";
        }
    }
    // 2^(os - cs_j), exactly: a quotient of powers of two.
    const double objectiveUnit = scaled(1.0, w.objectiveExponent());
    for (int j = 1; j <= w.n; ++j) {
        const int column = w.columnOf[j];
        const char status = column == w.zeroColumn() ? 'B' : w.colStatus[column];
        const double d = w.proofColumns[j];
        const double unit = objectiveUnit / w.proofFactors[j];
        const auto wrong = [&](double allowed) {
            return (d < -allowed && status != 'U' && status != 'F') ||
                   (d > allowed && status != 'L' && status != 'F');
        };
        if (wrong(tolerance * unit) && wrong(tolerance * (sizes.columns()[j] + unit))) {
            return "a reduced cost has the wrong sign";
        }
    }
    return nullptr;
}

// One step of refinement of the duals. A basic column's reduced cost is 0 with the exact duals of the
// final basis; what the recomputed one shows is the rounding that the objective row gathered over the
// pivots. Raising each basic column's cost by it changes the objective row by that much of the column's
// tableau row, and so gives the duals whose reduced costs of the basic columns are 0 but for the rounding
// of this step. Any duals whose reduced costs pass prove the optimum; the tolerances stay as they are.
void refineDuals(LinearWorkspace& w) {
    std::vector<double>& refinement = w.proofRefinement;
    refinement.assign(w.n + 2, 0.0);
    const int os = w.objectiveExponent();
    for (int r = 1; r <= w.m; ++r) {
        const int k = w.rowVar[r];
        const double residual = w.isRowVariable(k) ? 0.0 : w.proofColumns[k];
        if (residual == 0.0) {
            continue;
        }
        const double raise = scaled(residual, w.columnExponent(k) - os);
        for (int i = 1; i <= w.m; ++i) {
            if (const int column = w.columnOf[w.n + i]; column != w.zeroColumn()) {
                refinement[column] += raise * w.t(r, column);
            }
        }
    }
}

// The final point in the caller's units within every bound and row (primalEvidence), with the columns
// priced by the duals of the final tableau on the way.
const char* pointEvidence(EngineRun& run, TermSizes& sizes) {
    LinearWorkspace& w = workspaceOf(run);
    callerColumns(w);
    duals(w, false);
    valuesAtPoint(run);
    return primalEvidence(w, sizes);
}

// The evidence of an optimum: the point within every bound and row, and duals whose reduced costs have
// the right signs, refined once when those of the tableau's objective row do not prove it.
const char* optimalityEvidence(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    TermSizes sizes(run);
    if (const char* failed = pointEvidence(run, sizes)) {
        return failed;
    }
    if (dualEvidence(w, sizes, false) == nullptr) {
        return nullptr;
    }
    refineDuals(w);
    duals(w, true);
    sumAtPoint<false>(run);
    TermSizes refinedSizes(run);
    return dualEvidence(w, refinedSizes, true);
}

// What one nonzero adds to a sum of sumNonzeros: the index of the sum (-1 for none), the term and its size.
struct NonzeroTerm {
    int index;
    double term;
    double size;
};

// Sums over the problem's nonzeros into one value per row or column, with the size of its terms: term
// gives the NonzeroTerm of a nonzero (row, column, value).
template <typename Term>
void sumNonzeros(EngineRun& run, std::size_t count, std::vector<double>& sums, std::vector<double>& sizes,
                 Term term) {
    sums.assign(count, 0.0);
    sizes.assign(count, 0.0);
    enumnonzeros(*run.control, [&](int row, int column, double value) {
        const auto [index, sum, size] = term(row, column, value);
        if (index >= 0) {
            sums[index] += sum;
            sizes[index] += size;
        }
        return 1;
    });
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
const char* infeasibilityEvidence(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    callerColumns(w);
    std::vector<double>& y = w.proofRows;
    farkasMultipliers(w, y);
    CompensatedSum bound;
    double size = 0.0;
    for (int i = 1; i <= w.m; ++i) {
        double& multiplier = y[i - 1];
        const double limit = multiplier > 0.0 ? w.callerRowUpper[i] : w.callerRowLower[i];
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
    sumNonzeros(run, w.n + 1, combined, terms, [&](int row, int column, double value) {
        const double term = row < w.m ? y[row] * value : 0.0;
        return NonzeroTerm{row < w.m ? column + 1 : -1, term, std::fabs(term)};
    });
    const double roundingShare = FixedTermRounding / w.feasibilityTolerance;
    CompensatedSum least;
    for (int j = 1; j <= w.n; ++j) {
        const double coefficient = combined[j];
        if (coefficient == 0.0) {
            continue;
        }
        const double lo = w.callerLower[j];
        const double up = w.callerUpper[j];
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

// The ray of entering column q from the tableau, its basic entries then corrected against the problem's
// own rows: a row whose variable is nonbasic (the entering one aside) keeps its value along the ray, and
// what the tableau's rounding left of a change there is taken back through that variable's column. Twice:
// the second pass takes back what the first one's rounding left. The rows' changes are left in proofRows.
void rayOf(EngineRun& run, std::vector<double>& d, int q, double direction) {
    LinearWorkspace& w = workspaceOf(run);
    d.assign(w.n + 1, 0.0);
    if (const int entering = w.colVar[q]; !w.isRowVariable(entering)) {
        d[entering] = callerColumn(direction, w.proofFactors[entering]);
    }
    for (int r = 1; r <= w.m; ++r) {
        if (const int k = w.rowVar[r]; !w.isRowVariable(k)) {
            d[k] = callerColumn(-w.t(r, q) * direction, w.proofFactors[k]);
        }
    }
    std::vector<double>& correction = w.proofCorrection;
    for (int pass = 0; pass < 2; ++pass) {
        sumNonzeros(run, w.m + 1, w.proofRows, w.proofRowSizes, [&](int row, int column, double value) {
            return NonzeroTerm{row, value * d[column + 1], 0.0};
        });
        correction.assign(w.n + 1, 0.0);
        for (int i = 1; i <= w.m; ++i) {
            const int column = w.columnOf[w.n + i];
            const double left = w.proofRows[i - 1];
            if (column == w.zeroColumn() || column == q || left == 0.0) {
                continue;
            }
            // A unit of the row variable moves the row's value by minus its sign times the row's scale:
            // moved by -units, it takes back what is left.
            const double units = -left / scaled(rowVariableSign(w, i), w.rowExponent(i));
            for (int r = 1; r <= w.m; ++r) {
                if (const int k = w.rowVar[r]; !w.isRowVariable(k)) {
                    correction[k] += callerColumn(units * w.t(r, column), w.proofFactors[k]);
                }
            }
        }
        for (int j = 1; j <= w.n; ++j) {
            d[j] += correction[j];
        }
    }
}

// A feasible point and a ray: the direction of the column that no row stopped, in the caller's units,
// that keeps every bound and row to within the rounding of its sums, not to the feasibility tolerance: a
// direction that leaves a bound at any rate, however small, leaves it far enough along, and a problem with
// such a near-ray can have an optimum.
const char* unboundednessEvidence(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    if (w.phaseOneUnbounded) {
        return "phase 1, whose sum is bounded, ended unbounded";
    }
    // Of the pass over the nonzeros, only the rows' values count here.
    TermSizes sizes(run);
    if (const char* failed = pointEvidence(run, sizes)) {
        return failed;
    }
    std::vector<double>& d = w.proofColumns;
    rayOf(run, d, w.rayColumn, w.rayDirection);
    double largest = 0.0;
    for (int j = 1; j <= w.n; ++j) {
        largest = std::max(largest, std::fabs(d[j]));
    }
    // An entry within rounding of zero is zero: dropped, it changes no row by more than its rounding.
    for (int j = 1; j <= w.n; ++j) {
        if (std::fabs(d[j]) <= RayRounding * largest) {
            d[j] = 0.0;
        } else if ((d[j] < 0.0 && !infinite(w.lower[j])) || (d[j] > 0.0 && !infinite(w.upper[j]))) {
            return "the ray leaves a column's bound";
        }
    }
    // A row's change along the ray, and the size of its terms and of its coefficients times the ray's
    // largest entry: the scale of what rounding leaves of a change that cancels.
    std::vector<double>& change = w.proofRows;
    std::vector<double>& terms = w.proofRowSizes;
    sumNonzeros(run, w.m + 1, change, terms, [&](int row, int column, double value) {
        const double term = value * d[column + 1];
        return NonzeroTerm{row, term, std::fabs(term) + std::fabs(value) * largest};
    });
    for (int i = 1; i <= w.m; ++i) {
        const double c = change[i - 1];
        const double allowed = RayRounding * terms[i - 1];
        if ((c < -allowed && !infinite(w.callerRowLower[i])) ||
            (c > allowed && !infinite(w.callerRowUpper[i]))) {
            return "the ray leaves a row's bound";
        }
    }
    const double objective = w.maximise ? -change[w.m] : change[w.m];
    if (!(objective < -RayRounding * terms[w.m])) {
        return "the ray does not lower the objective";
    }
    return nullptr;
}

} // namespace

const char* lpevidence(EngineRun& run) {
    switch (run.result) {
    case ResultSolved:
        return optimalityEvidence(run);
    case ResultInfeasible:
        return infeasibilityEvidence(run);
    case ResultUnbounded:
        return unboundednessEvidence(run);
    default:
        return nullptr;
    }
}

} // namespace lindral
