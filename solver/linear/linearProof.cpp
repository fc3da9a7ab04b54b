#include "solver/linear/linearWorkspace.h"
#include "solver/linear/proofSums.h"
#include "solver/problemAccess.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lindral {
namespace {

// A multiplier of this size or less, in the tableau's units where entries are about 1, is what rounding
// left of a zero: dropped, the combination is checked without its noise.
constexpr double MultiplierNoise = 1e-12;

// The share of a fixed column's term that a row at the point may be off: a few roundings of the cancelling
// sums that gave the basic columns their values, far below the tolerance's share of a variable column's
// term. The fixed column's value itself is exact.
constexpr double FixedTermRounding = 64.0 * std::numeric_limits<double>::epsilon();

// How closely the objective at the point and the dual objective must agree, relative to the objective's
// terms at the point: an optimum's duals price its own point, and a gap wider than this is a point that
// can still be improved, or duals that prove nothing.
constexpr double GapTolerance = 1e-9;

// What a ray or a combination of rows, its entries taken back against the rows it must keep, may leave of
// a zero, relative to its own terms that move: a few roundings of the sums it was refined with. A
// direction that leaves a row at a larger rate, however small beside the row's other coefficients, leaves
// it far enough along, and a problem with such a near-ray can have an optimum.
constexpr double TermAccuracy = 64.0 * std::numeric_limits<double>::epsilon();

// What a row that the other rows determine may keep of a change along a refined ray, relative to its terms
// that move: the others' rounding, times the combination that makes it; far below any rate at which a
// near-ray leaves a row that it must keep.
constexpr double DependentRowAccuracy = 1e-13;

// What the entries that dropRayNoise set to zero changed of a row excuses that much of its change only
// beside terms that move far more: where they are all of a row's change, a tiny entry is the row's only
// way out, and a near-ray's.
constexpr double DroppedShare = 1e-3;

double excused(double dropped, double moving) {
    return dropped <= DroppedShare * moving ? dropped : 0.0;
}

// The steps of refinement of duals or of a ray: each takes back most of what the one before left, down to
// the rounding of their own entries, where the residuals are summed in twice the precision.
constexpr int RefinementPasses = 3;

// A ray's entry this small beside its largest, in the tableau's units, is what the refinement left of a
// zero: dropped, and the rows then judge the ray without it.
constexpr double RayEntryNoise = 1e-12;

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

// One pass over the problem's nonzeros at the point, every term counted: per row its value (the
// objective's at m), per column its reduced cost with the duals and its cost, each with the bound of its
// rounding; and per row the size of its terms in columns that are not fixed, the terms whose values carry
// the tableau's rounding (a fixed column's term is a constant).
template <Accuracy A> void sumAtPoint(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    SumTable& rows = w.proofRowSums;
    SumTable& columns = w.proofColumnSums;
    rows.reset(w.m + 1, A, w.n);
    columns.reset(w.n + 1, A, w.m + 1);
    w.proofRowMoving.assign(w.m + 1, 0.0);
    w.proofCosts.assign(w.n + 1, 0.0);
    double* moving = w.proofRowMoving.data();
    double* costs = w.proofCosts.data();
    const double* point = w.point.data();
    const double* pi = w.proofDuals.data();
    const double* lower = w.lower.data();
    const double* upper = w.upper.data();
    const int objectiveRow = w.m;
    const double costSign = w.maximise ? -1.0 : 1.0;
    // The common, plain pass sums in place: one product and one magnitude per sum and nonzero.
    double* rowValues = rows.values();
    double* rowSizes = rows.sizes();
    double* columnValues = columns.values();
    double* columnSizes = columns.sizes();
    enumnonzeros(*run.control, [&](int i, int column, double value) {
        const int j = column + 1;
        const double term = value * point[j];
        if constexpr (A == Accuracy::Plain) {
            const double price = value * pi[i];
            rowValues[i] += term;
            rowSizes[i] += std::fabs(term);
            columnValues[j] -= price;
            columnSizes[j] += std::fabs(price);
        } else {
            rows.addProduct(i, value, point[j]);
            columns.addProduct(j, -value, pi[i]);
        }
        moving[i] += lower[j] != upper[j] ? std::fabs(term) : 0.0;
        if (i == objectiveRow) {
            costs[j] = costSign * value;
        }
        return 1;
    });
    rows.finish();
    columns.finish();
}

void sumAtPoint(EngineRun& run, Accuracy accuracy) {
    if (accuracy == Accuracy::Plain) {
        sumAtPoint<Accuracy::Plain>(run);
    } else {
        sumAtPoint<Accuracy::Compensated>(run);
    }
}

// Every column inside its bounds and every row inside its own, to the tolerance relative to the bound's
// size and the row's terms in the columns that move (a fixed column's term counts for the rounding of the
// sums that gave the point), beyond the bound of the row's sum's rounding. A column's
// unit beside its bound is 1, or its scale where that is smaller: a column whose values are small is not
// let off by a unit larger than they are.
const char* primalEvidence(const LinearWorkspace& w) {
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
    const SumTable& rows = w.proofRowSums;
    for (int i = 1; i <= w.m; ++i) {
        const double value = rows.value(i - 1);
        const double bound = std::clamp(value, w.callerRowLower[i], w.callerRowUpper[i]);
        const double moving = w.proofRowMoving[i - 1];
        const double fixed = std::max(rows.size(i - 1) - moving, 0.0);
        const double off = std::fabs(value - bound) + rows.bound(i - 1);
        if (!(off <= tolerance * (std::fabs(bound) + 1.0 + moving) + FixedTermRounding * fixed)) {
            return "a row lies outside its bounds";
        }
    }
    return nullptr;
}

// Reduced costs of the right sign to the pricing tolerance (not finer than the feasibility tolerance), in
// the problem's units: a column's recomputed from the problem's costs and nonzeros with the duals, beyond
// the bound of its rounding, allowed the tolerance of the tableau's unit and of its cost, never of the
// duals' terms (duals so large that only their own size would excuse a reduced cost prove nothing); a row
// variable's as the tableau prices it, in the row's own units.
const char* dualEvidence(const LinearWorkspace& w, bool refined) {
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
    const SumTable& columns = w.proofColumnSums;
    for (int j = 1; j <= w.n; ++j) {
        const int column = w.columnOf[j];
        const char status = column == w.zeroColumn() ? 'B' : w.colStatus[column];
        const double d = columns.value(j);
        // A basic column's reduced cost is 0 with the basis's own duals: what is left is the duals' rounding,
        // not a gain that pricing let pass.
        const double share = status == 'B' ? w.feasibilityTolerance : tolerance;
        const double allowed =
            share * (objectiveUnit / w.proofFactors[j] + std::fabs(w.proofCosts[j])) - columns.bound(j);
        if ((d < -allowed && status != 'U' && status != 'F') ||
            (d > allowed && status != 'L' && status != 'F')) {
            return "a reduced cost has the wrong sign";
        }
    }
    return nullptr;
}

// The objective at the point against the dual objective, both in minimising form: the duals at the row
// bounds their signs call for and the reduced costs at the column bounds theirs call for, or, where that
// bound is infinite (a sign that the tolerance let pass), at the point's own value. Their difference is
// summed as what it is, the duals times the rows' distances from those bounds and the reduced costs times
// the columns' (c x = pi A x + d x), every product exactly: a fixed column or a row at its bound adds
// nothing, however large its terms. They agree to GapTolerance of the objective's terms at the point,
// beyond the bound of the sums' rounding and of the rows' values and the reduced costs they use.
const char* gapEvidence(const LinearWorkspace& w, Accuracy accuracy) {
    const SumTable& rows = w.proofRowSums;
    const SumTable& columns = w.proofColumnSums;
    // Plainly, each term is the factor times the distance, rounded twice; in twice the precision, both
    // products exactly. Most terms are zero: a basic row has no dual, a nonbasic column sits on its bound.
    CompensatedSum exact;
    double plain = 0.0;
    double plainSize = 0.0;
    double plainTerms = 0.0;
    const auto add = [&](double factor, double value, double limit) {
        if (accuracy == Accuracy::Compensated) {
            exact.addProduct(factor, value);
            exact.addProduct(-factor, limit);
            return;
        }
        const double term = factor * (value - limit);
        plain += term;
        plainSize += std::fabs(term);
        plainTerms += term != 0.0 ? 1.0 : 0.0;
    };
    double rounding = 0.0;
    for (int i = 1; i <= w.m; ++i) {
        const double pi = w.proofDuals[i - 1];
        const double limit = pi > 0.0 ? w.callerRowLower[i] : w.callerRowUpper[i];
        if (pi == 0.0 || infinite(limit)) {
            continue;
        }
        add(pi, rows.value(i - 1), limit);
        rounding += std::fabs(pi) * rows.bound(i - 1);
    }
    for (int j = 1; j <= w.n; ++j) {
        const double d = columns.value(j);
        const double limit = d > 0.0 ? w.callerLower[j] : w.callerUpper[j];
        if (d == 0.0 || infinite(limit) || w.point[j] == limit) {
            continue;
        }
        add(d, w.point[j], limit);
        rounding += columns.bound(j) * std::fabs(w.point[j] - limit) * (1.0 + 2.0 * UnitRoundoff);
    }
    const double gap = accuracy == Accuracy::Compensated ? exact.value() : plain;
    rounding +=
        accuracy == Accuracy::Compensated ? exact.errorBound() : roundingGrowth(plainTerms + 2.0) * plainSize;
    if (!(std::fabs(gap) + rounding <=
          GapTolerance * (rows.size(w.m) + std::numeric_limits<double>::min()))) {
        return "the objective and the dual objective differ";
    }
    return nullptr;
}

// How far tableau column q can move the way its price would lower the objective (direction 1 up, -1
// down) before a basic variable or its own range stops it: the step of a ratio test with every entry above
// the pivot tolerance, or infinity.
double stepOf(const LinearWorkspace& w, int q, double direction) {
    const int entering = w.colVar[q];
    double step =
        w.isRowVariable(entering) ? Infinity : w.variableUpper(entering) - w.variableLower(entering);
    for (int r = 1; r <= w.m; ++r) {
        const double entry = w.t(r, q) * direction;
        if (std::fabs(entry) <= w.pivotTolerance) {
            continue;
        }
        const int k = w.rowVar[r];
        const double value = w.t(r, 0);
        const double limit = entry > 0.0 ? value - w.variableLower(k) : w.variableUpper(k) - value;
        if (!infinite(limit)) {
            step = std::min(step, std::max(limit, 0.0) / std::fabs(entry));
        }
    }
    return step;
}

// A price of the wrong sign that the pricing tolerance let pass is a gain all the same: the tolerance
// bounds a price, not what the column's move gains. Where no row or bound stops the move, or its gain
// exceeds GapTolerance of the objective's terms, the point is not optimal however well its duals agree
// with it. A column's price is its reduced cost recomputed with the duals, beyond its rounding (the
// objective row's entries of the wrong sign were cleared when the phases ended); a row variable's is the
// refined duals' entry, or none before refinement.
const char* gainEvidence(const LinearWorkspace& w, bool refined) {
    const double allowed = GapTolerance * w.proofRowSums.size(w.m);
    const SumTable& columns = w.proofColumnSums;
    for (int q = 1; q <= w.activeColumns; ++q) {
        const char status = w.colStatus[q];
        const int variable = w.colVar[q];
        if (status == 'F') {
            continue;
        }
        // The gain per unit of the tableau's column in the caller's objective units, and the direction.
        double gain = 0.0;
        double direction = 0.0;
        if (w.isRowVariable(variable)) {
            const double price = priceOf(w, q, refined);
            gain = scaled(status == 'X' ? std::fabs(price) : price * w.gainSign[q], w.objectiveExponent());
            direction = status == 'U' || (status == 'X' && price < 0.0) ? -1.0 : 1.0;
        } else {
            const double d = columns.value(variable);
            const bool wrong = (status == 'L' && d < 0.0) || (status == 'U' && d > 0.0) || status == 'X';
            gain = wrong ? (std::fabs(d) - columns.bound(variable)) * w.proofFactors[variable] : 0.0;
            direction = d < 0.0 ? 1.0 : -1.0;
        }
        if (!(gain > 0.0)) {
            continue;
        }
        const double step = stepOf(w, q, direction);
        if (infinite(step) || gain * step > allowed) {
            return "a gain that pricing let pass lowers the objective";
        }
    }
    return nullptr;
}

// One step of refinement of a pricing row's entries for the row variables (the objective row's, whose
// exponent is os, or phase 1's, whose multipliers are read unscaled). A basic column's reduced cost, or its
// coefficient in a Farkas combination, is 0 with the exact prices of the final basis; what the recomputed
// one in proofColumnSums shows is the rounding that the row gathered over the pivots. Raising each basic
// column's cost by it changes the row by that much of the column's tableau row, and so gives prices whose
// basic columns read 0 but for the rounding of this step. The refinement adds up over the steps from the
// first; the tolerances stay as they are.
void refinePrices(LinearWorkspace& w, int rowExponent, bool first) {
    std::vector<double>& refinement = w.proofRefinement;
    if (first) {
        refinement.assign(w.n + 2, 0.0);
    }
    for (int r = 1; r <= w.m; ++r) {
        const int k = w.rowVar[r];
        const double residual = w.isRowVariable(k) ? 0.0 : w.proofColumnSums.value(k);
        if (residual == 0.0) {
            continue;
        }
        const double raise = scaled(residual, w.columnExponent(k) - rowExponent);
        for (int i = 1; i <= w.m; ++i) {
            if (const int column = w.columnOf[w.n + i]; column != w.zeroColumn()) {
                refinement[column] += raise * w.t(r, column);
            }
        }
    }
}

// The evidence of an optimum: the point within every bound and row, duals whose reduced costs have the
// right signs and whose dual objective meets the objective at the point; the duals refined once when
// those of the tableau's objective row do not prove it.
const char* optimalityEvidence(EngineRun& run, Accuracy accuracy) {
    LinearWorkspace& w = workspaceOf(run);
    callerColumns(w);
    duals(w, false);
    sumAtPoint(run, accuracy);
    if (const char* failed = primalEvidence(w)) {
        return failed;
    }
    if (dualEvidence(w, false) == nullptr && gapEvidence(w, accuracy) == nullptr &&
        gainEvidence(w, false) == nullptr) {
        return nullptr;
    }
    // Each step takes back most of what the one before left of the basic columns' reduced costs.
    const char* failed = nullptr;
    for (int step = 0; step < RefinementPasses; ++step) {
        refinePrices(w, w.objectiveExponent(), step == 0);
        duals(w, true);
        sumAtPoint(run, Accuracy::Compensated);
        failed = dualEvidence(w, true);
        if (failed == nullptr) {
            failed = gapEvidence(w, Accuracy::Compensated);
        }
        if (failed == nullptr) {
            failed = gainEvidence(w, true);
        }
        if (failed == nullptr) {
            return nullptr;
        }
    }
    return failed;
}

// The Farkas multipliers of phase 1's end, per row (0-based) in the caller's units, for the row's value
// a x. The phase-1 row is the sum of the artificials it still counts (equalities' and pending '>' rows'),
// written in the nonbasic variables; moving the nonbasic row variables to the left gives a combination of
// the rows' variables s = sign (b - a x) that no point of the columns' box brings below phase 1's sum.
void farkasMultipliers(LinearWorkspace& w, std::vector<double>& y, bool refined) {
    y.assign(w.m, 0.0);
    for (int i = 1; i <= w.m; ++i) {
        const char sense = w.senses[i].sense;
        double u = sense == '=' || (sense == '>' && w.pendingArtificial[i]) ? 1.0 : 0.0;
        if (const int column = w.columnOf[w.n + i]; column != w.zeroColumn()) {
            const double price = w.t(w.m + 1, column) + (refined ? w.proofRefinement[column] : 0.0);
            u += price * (sense == '<' ? 1.0 : -1.0);
        }
        const double negated = (w.senses[i].negations & 1) != 0 ? -1.0 : 1.0;
        y[i - 1] = std::fabs(u) <= MultiplierNoise ? 0.0 : scaled(-u * negated, -w.rowExponent(i));
    }
}

// The combination's coefficients y A per column (1-based), with their rounding, in proofColumnSums.
void combine(EngineRun& run, const std::vector<double>& y, Accuracy accuracy) {
    LinearWorkspace& w = workspaceOf(run);
    SumTable& combined = w.proofColumnSums;
    combined.reset(w.n + 1, accuracy, w.m);
    enumnonzeros(*run.control, [&](int row, int column, double value) {
        if (row < w.m) {
            combined.addProduct(column + 1, y[row], value);
        }
        return 1;
    });
    combined.finish();
}

// The rows combined with multipliers y bound y A x from above (a positive multiplier takes the row's
// upper bound, a negative one its lower); the columns' box bounds it from below. Infeasible when the box's
// least value exceeds the rows' bound beyond the bound of the sums' rounding, by more than the tolerance
// relative to the multipliers and to the terms of the columns that are not fixed: the rows' bounds and the
// fixed columns' values are constants, however large, and count only in the rounding.
// A column with an infinite bound on the side its coefficient calls for must have a coefficient of zero,
// within the accuracy of the combination's own terms: any more and the box has no least value.
const char* farkasEvidence(EngineRun& run, Accuracy accuracy) {
    LinearWorkspace& w = workspaceOf(run);
    std::vector<double>& y = w.proofDuals;
    CompensatedSum margin;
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
        margin.addProduct(-multiplier, limit);
        size += std::fabs(multiplier);
    }
    if (size == 0.0) {
        return "phase 1 left no combination of rows";
    }
    combine(run, y, accuracy);
    const SumTable& combined = w.proofColumnSums;
    // Per column the bound at which the box's least value of its term lies (0 for a term that counts as
    // nothing); where rounding could turn the coefficient's sign, the other bound is allowed for.
    std::vector<double>& at = w.proofRay;
    at.assign(w.n + 1, 0.0);
    double rounding = 0.0;
    for (int j = 1; j <= w.n; ++j) {
        const double coefficient = combined.value(j);
        const double error = combined.bound(j);
        const double lo = w.callerLower[j];
        const double up = w.callerUpper[j];
        const bool signKnown = std::fabs(coefficient) > error;
        const double bound = lo == up ? lo : coefficient > 0.0 ? lo : up;
        if (lo != up && (infinite(bound) || (!signKnown && (infinite(lo) || infinite(up))))) {
            if (std::fabs(coefficient) + error > TermAccuracy * combined.size(j)) {
                return "the rows' combination is unbounded on a column";
            }
            continue;
        }
        at[j] = bound;
        if (lo != up) {
            rounding += signKnown ? 0.0 : 2.0 * error * (up - lo);
            size += std::fabs(coefficient * bound);
        }
    }
    // The box's least value of y A x from the combined coefficients, with their rounding: it settles
    // most combinations at once.
    double plain = margin.value();
    double plainRounding = rounding + margin.errorBound();
    double plainSize = std::fabs(plain);
    for (int j = 1; j <= w.n; ++j) {
        if (at[j] != 0.0) {
            const double term = combined.value(j) * at[j];
            plain += term;
            plainSize += std::fabs(term);
            plainRounding += combined.bound(j) * std::fabs(at[j]);
        }
    }
    plainRounding += roundingGrowth(w.n + 2.0) * plainSize;
    if (plain - plainRounding > w.feasibilityTolerance * size) {
        return nullptr;
    }
    // Else every product y_i a_ij at_j exactly: the rows' bounds and the fixed columns' terms cancel
    // without a trace of their size.
    enumnonzeros(*run.control, [&](int row, int column, double value) {
        const double bound = at[column + 1];
        if (row < w.m && bound != 0.0 && y[row] != 0.0) {
            const double product = y[row] * value;
            margin.addProduct(product, bound);
            margin.addProduct(std::fma(y[row], value, -product), bound);
        }
        return 1;
    });
    rounding += margin.errorBound();
    if (!(margin.value() - rounding > w.feasibilityTolerance * size)) {
        return "the rows' combination is met within the tolerance";
    }
    return nullptr;
}

// The evidence of infeasibility: the multipliers of phase 1's end, refined once when they do not prove it.
const char* infeasibilityEvidence(EngineRun& run, Accuracy accuracy) {
    LinearWorkspace& w = workspaceOf(run);
    callerColumns(w);
    std::vector<double>& y = w.proofDuals;
    farkasMultipliers(w, y, false);
    if (farkasEvidence(run, accuracy) == nullptr) {
        return nullptr;
    }
    farkasMultipliers(w, y, false);
    combine(run, y, Accuracy::Compensated);
    refinePrices(w, 0, true);
    farkasMultipliers(w, y, true);
    return farkasEvidence(run, accuracy);
}

// Per row (0-based, the objective at m) the change of its value along a ray, with the bound of its
// rounding and the size of its terms that move.
void changeAlong(EngineRun& run, const std::vector<double>& d, Accuracy accuracy) {
    LinearWorkspace& w = workspaceOf(run);
    SumTable& change = w.proofRowSums;
    change.reset(w.m + 1, accuracy, w.n);
    enumnonzeros(*run.control, [&](int row, int column, double value) {
        change.addProduct(row, value, d[column + 1]);
        return 1;
    });
    change.finish();
}

// Entries of a ray within RayEntryNoise of its largest, in the tableau's units: what the refinement left
// of a zero. They are set to zero, and what they changed of each
// row (0-based) is kept in dropped: a row may change that much more.
void dropRayNoise(EngineRun& run, std::vector<double>& d, std::vector<double>& dropped) {
    LinearWorkspace& w = workspaceOf(run);
    double largest = 0.0;
    for (int j = 1; j <= w.n; ++j) {
        largest = std::max(largest, std::fabs(d[j] / w.proofFactors[j]));
    }
    std::vector<double>& noise = w.proofCorrection;
    noise.assign(w.n + 1, 0.0);
    bool any = false;
    for (int j = 1; j <= w.n; ++j) {
        if (d[j] != 0.0 && std::fabs(d[j] / w.proofFactors[j]) <= RayEntryNoise * largest) {
            noise[j] = std::fabs(d[j]);
            d[j] = 0.0;
            any = true;
        }
    }
    dropped.assign(w.m + 1, 0.0);
    if (any) {
        enumnonzeros(*run.control, [&](int row, int column, double value) {
            dropped[row] += std::fabs(value) * noise[column + 1];
            return 1;
        });
    }
}

// The ray of entering column q from the tableau, its basic entries then taken back against the problem's
// own rows: a row whose variable is nonbasic (the entering one aside) keeps its value along the ray, and
// what the tableau's rounding left of a change there, summed in twice the precision, is taken back
// through that variable's column. Twice: the second pass takes back what the first one's rounding left.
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
    for (int pass = 0; pass < RefinementPasses; ++pass) {
        changeAlong(run, d, Accuracy::Compensated);
        correction.assign(w.n + 1, 0.0);
        for (int i = 1; i <= w.m; ++i) {
            const int column = w.columnOf[w.n + i];
            const double left = w.proofRowSums.value(i - 1);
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
// that keeps every bound and row to the accuracy of its own terms that move, not to the feasibility
// tolerance, and lowers the objective by more than that.
const char* unboundednessEvidence(EngineRun& run, Accuracy accuracy) {
    LinearWorkspace& w = workspaceOf(run);
    if (w.phaseOneUnbounded) {
        return "phase 1, whose sum is bounded, ended unbounded";
    }
    callerColumns(w);
    duals(w, false);
    sumAtPoint(run, accuracy);
    if (const char* failed = primalEvidence(w)) {
        return failed;
    }
    std::vector<double>& d = w.proofRay;
    rayOf(run, d, w.rayColumn, w.rayDirection);
    std::vector<double>& dropped = w.proofRowMoving;
    dropRayNoise(run, d, dropped);
    for (int j = 1; j <= w.n; ++j) {
        if ((d[j] < 0.0 && !infinite(w.callerLower[j])) || (d[j] > 0.0 && !infinite(w.callerUpper[j]))) {
            return "the ray leaves a column's bound";
        }
    }
    changeAlong(run, d, accuracy);
    const SumTable& change = w.proofRowSums;
    for (int i = 1; i <= w.m; ++i) {
        const double c = change.value(i - 1);
        // A row whose variable is basic is free to change, unless it is an equality whose artificial phase 1
        // could not drive out: a row that the others determine, which the refinement cannot take back
        // through a variable of its own and which inherits their rounding.
        const bool dependent = w.senses[i].sense == '=' && w.columnOf[w.n + i] == w.zeroColumn();
        const double accuracy = dependent ? DependentRowAccuracy : TermAccuracy;
        const double allowed =
            accuracy * change.size(i - 1) + excused(dropped[i - 1], change.size(i - 1)) - change.bound(i - 1);
        if ((c < -allowed && !infinite(w.callerRowLower[i])) ||
            (c > allowed && !infinite(w.callerRowUpper[i]))) {
            return "the ray leaves a row's bound";
        }
    }
    const double objective = w.maximise ? -change.value(w.m) : change.value(w.m);
    if (!(objective <
          -(TermAccuracy * change.size(w.m) + excused(dropped[w.m], change.size(w.m)) + change.bound(w.m)))) {
        return "the ray does not lower the objective";
    }
    return nullptr;
}

const char* evidence(EngineRun& run, Accuracy accuracy) {
    switch (run.result) {
    case ResultSolved:
        return optimalityEvidence(run, accuracy);
    case ResultInfeasible:
        return infeasibilityEvidence(run, accuracy);
    case ResultUnbounded:
        return unboundednessEvidence(run, accuracy);
    default:
        return nullptr;
    }
}

} // namespace

// Plain sums with the bound of their rounding settle almost every check; where they leave one open or
// against the status, the sums are taken again in twice the precision, whose bound is far smaller.
const char* lpevidence(EngineRun& run) {
    if (evidence(run, Accuracy::Plain) == nullptr) {
        return nullptr;
    }
    return evidence(run, Accuracy::Compensated);
}

} // namespace lindral
