#include "solver/linear/exactSum.h"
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

// A column's value or bound in the caller's units, from the tableau's and the column's factor.
double callerColumn(double value, double factor) {
    return infinite(value) ? value : value * factor;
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
// objective's, is -1 (or 1 when maximising), so that c - pi A sums over every nonzero alike. A dual whose
// sign calls for a bound that the row does not have is set to 0: any duals bound the optimum, and these
// ones do it wherever the reduced costs allow.
void duals(LinearWorkspace& w) {
    std::vector<double>& pi = w.proofDuals;
    pi.assign(w.m + 1, 0.0);
    for (int i = 1; i <= w.m; ++i) {
        const int column = w.columnOf[w.n + i];
        if (column == w.zeroColumn()) {
            continue;
        }
        const double dual =
            scaled(w.t(0, column) * rowVariableSign(w, i), w.objectiveExponent() - w.rowExponent(i));
        const double limit = dual > 0.0 ? w.callerRowLower[i] : w.callerRowUpper[i];
        pi[i - 1] = infinite(limit) ? 0.0 : dual;
    }
    pi[w.m] = w.maximise ? 1.0 : -1.0;
}

// The plain pass of sumAtPoint over a sparse problem without elastic columns, in enumnonzeros' order and
// so to the same bits: its columns' entries read in place, each column's value and its reduced cost's sums
// held in registers, which a store per entry through a callback cannot be (the
// rows' stores might reach them). The pass runs at every solve of branch and bound.
void plainSumsOfColumns(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    const ProblemRecord& problem = *run.control->problem;
    const int numrows = problem.numrows;
    double* __restrict rowValues = w.proofRowSums.values();
    double* __restrict rowSizes = w.proofRowSums.sizes();
    double* __restrict columnValues = w.proofColumnSums.values();
    double* __restrict columnSizes = w.proofColumnSums.sizes();
    const double* __restrict point = w.point.data();
    const double* __restrict pi = w.proofDuals.data();
    double* __restrict costs = w.proofCosts.data();
    const double costSign = w.maximise ? -1.0 : 1.0;
    for (int column = 0; column < problem.numcols; ++column) {
        const int j = column + 1;
        const double x = point[j];
        double reduced = 0.0;
        double reducedSize = 0.0;
        // Row i's term of the entry; its price, which the column's sums take.
        const auto rowTerm = [&](int i, double entry) {
            const double term = entry * x;
            rowValues[i] += term;
            rowSizes[i] += termSize(term, entry, x);
            return entry * pi[i];
        };
        const int begin = problem.matbeg[column];
        const int end = begin + problem.matcnt[column];
        for (int k = begin; k < end; ++k) {
            const int i = problem.matind[k];
            // A slot that an LP text file left unused holds row -1.
            if (static_cast<unsigned>(i) >= static_cast<unsigned>(numrows)) {
                continue;
            }
            const double entry = problem.matval[k];
            const double price = rowTerm(i, entry);
            reduced -= price;
            reducedSize += termSize(price, entry, pi[i]);
        }
        // The objective's entry, which enumnonzeros hands over after every column's: the objective row
        // has no other, and the column's sums take it last either way.
        if (const double entry = problem.obj[column]; entry != 0.0) {
            const double price = rowTerm(numrows, entry);
            reduced -= price;
            reducedSize += termSize(price, entry, pi[numrows]);
            costs[j] = costSign * entry;
        }
        columnValues[j] = reduced;
        columnSizes[j] = reducedSize;
    }
}

// One pass over the problem's nonzeros at the point, every term counted: per row its value (the
// objective's at m), per column its reduced cost with the duals and its cost, each with the bound of its
// rounding.
template <Accuracy A> void sumAtPoint(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    SumTable& rows = w.proofRowSums;
    SumTable& columns = w.proofColumnSums;
    rows.reset(w.m + 1, A, w.n);
    columns.reset(w.n + 1, A, w.m + 1);
    w.proofCosts.assign(w.n + 1, 0.0);
    if constexpr (A == Accuracy::Plain) {
        if (!run.control->problem->dense() && elasticCount(*run.control) == 0) {
            plainSumsOfColumns(run);
            rows.finish();
            columns.finish();
            return;
        }
    }
    double* costs = w.proofCosts.data();
    const double* point = w.point.data();
    const double* pi = w.proofDuals.data();
    const int objectiveRow = w.m;
    const double costSign = w.maximise ? -1.0 : 1.0;
    enumnonzeros(*run.control, [&](int i, int column, double value) {
        const int j = column + 1;
        rows.addProduct(i, value, point[j]);
        columns.addProduct(j, -value, pi[i]);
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

// Per row (0-based, the objective's at m) the size of its terms at the point in the columns that are not
// fixed: the terms whose values carry the tableau's rounding (a fixed column's term is a constant).
void sumMovingTerms(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    w.proofRowMoving.assign(w.m + 1, 0.0);
    double* moving = w.proofRowMoving.data();
    const double* point = w.point.data();
    const double* lower = w.lower.data();
    const double* upper = w.upper.data();
    enumnonzeros(*run.control, [&](int i, int column, double value) {
        const int j = column + 1;
        moving[i] += lower[j] != upper[j] ? std::fabs(value * point[j]) : 0.0;
        return 1;
    });
}

// Every column inside its bounds and every row inside its own, to the tolerance relative to the bound's
// size and the row's terms in the columns that move (a fixed column's term counts for the rounding of the
// sums that gave the point), beyond the bound of the row's sum's rounding. A column's
// unit beside its bound is 1, or its scale where that is smaller: a column whose values are small is not
// let off by a unit larger than they are.
const char* primalEvidence(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    const double tolerance = w.feasibilityTolerance;
    for (int j = 1; j <= w.n; ++j) {
        const double value = w.point[j];
        const double lo = w.callerLower[j];
        const double up = w.callerUpper[j];
        if (value >= lo && value <= up) {
            continue;
        }
        const double unit = std::min(1.0, w.proofFactors[j]);
        if (value < lo - tolerance * (std::fabs(lo) + unit) ||
            value > up + tolerance * (std::fabs(up) + unit)) {
            return "a column lies outside its bounds";
        }
    }
    const SumTable& rows = w.proofRowSums;
    // The allowance grows with the moving terms (the tolerance being above a fixed term's rounding), which
    // most rows do not need: they pass with none, and the moving terms are summed only for a row that does
    // not.
    bool movingSummed = false;
    for (int i = 1; i <= w.m; ++i) {
        const double value = rows.value(i - 1);
        const double bound = std::clamp(value, w.callerRowLower[i], w.callerRowUpper[i]);
        const double off = std::fabs(value - bound) + rows.bound(i - 1);
        const auto within = [&](double moving) {
            const double fixed = std::max(rows.size(i - 1) - moving, 0.0);
            return off <= tolerance * (std::fabs(bound) + 1.0 + moving) + FixedTermRounding * fixed;
        };
        if (tolerance >= FixedTermRounding && within(0.0)) {
            continue;
        }
        if (!movingSummed) {
            sumMovingTerms(run);
            movingSummed = true;
        }
        if (!within(w.proofRowMoving[i - 1])) {
            return "a row lies outside its bounds";
        }
    }
    return nullptr;
}

// Products this small or less may have an error below the smallest normal number, which a fused
// multiply-add no longer gives exactly.
constexpr double SmallestExactProduct = 0x1p-960;

// The exact reduced costs c_j - pi A_j (minimising form) of the marked columns, as exact sums; false where
// a product is too small for its error to be exact.
bool exactReducedCosts(EngineRun& run, const std::vector<char>& marked, std::vector<ExactSum>& reduced) {
    LinearWorkspace& w = workspaceOf(run);
    reduced.assign(w.n + 1, ExactSum());
    const double costSign = w.maximise ? -1.0 : 1.0;
    bool exact = true;
    enumnonzeros(*run.control, [&](int row, int column, double value) {
        const int j = column + 1;
        if (!marked[j] || value == 0.0) {
            return 1;
        }
        if (row == w.m) {
            reduced[j].add(costSign * value);
            return 1;
        }
        const double pi = w.proofDuals[row];
        if (pi != 0.0) {
            const double product = std::fabs(pi * value);
            exact = exact && product > SmallestExactProduct;
            reduced[j].addProduct(-pi, value);
        }
        return 1;
    });
    return exact;
}

// The duals' bound of the exact optimum (the safe dual bound): c x = pi A x + d x for every x, so no
// point inside the rows' and columns' bounds lies below the rows' bounds that the duals' signs call for
// plus the least of d x over the columns' box, each reduced cost taken anywhere within the bound of its
// rounding. The objective at the point must not exceed it by more than GapTolerance of max(1,
// |objective|), beyond the bound of the sums' rounding. A reduced cost whose rounding hides its sign, on a
// column without a bound on one side (a basic column's, most often, which the basis's duals make 0), is
// summed exactly: exactly 0 it adds nothing. A reduced cost of the wrong sign on a column without a bound
// that side leaves no bound: only the exact stage can tell whether the point is optimal.
template <Accuracy A> const char* dualBoundEvidence(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    const SumTable& rows = w.proofRowSums;
    const SumTable& columns = w.proofColumnSums;
    constexpr Accuracy accuracy = A;
    CompensatedSum exact;
    double plain = 0.0;
    double size = 0.0;
    double terms = 0.0;
    // A bound of 0 adds an exact 0, which neither the sum nor its rounding need: most columns of branch
    // and bound lie at a lower bound of 0.
    const auto add = [&](double a, double b) {
        if (b == 0.0) {
            return;
        }
        if constexpr (accuracy == Accuracy::Compensated) {
            exact.addProduct(a, b);
        } else {
            plain += a * b;
        }
        size += termSize(a, b);
        ++terms;
    };
    for (int i = 1; i <= w.m; ++i) {
        if (const double pi = w.proofDuals[i - 1]; pi != 0.0) {
            add(pi, pi > 0.0 ? w.callerRowLower[i] : w.callerRowUpper[i]);
        }
    }
    std::vector<char>& hidden = w.proofHiddenSigns;
    hidden.assign(w.n + 1, 0);
    bool anyHidden = false;
    for (int j = 1; j <= w.n; ++j) {
        const double d = columns.value(j);
        const double error = columns.bound(j);
        const double lo = w.callerLower[j];
        const double up = w.callerUpper[j];
        // A reduced cost above twice its rounding's bound is surely positive: at a lower bound of 0 its least
        // is 0, which adds nothing (most columns of branch and bound).
        if (lo == 0.0 && up > 0.0 && d > 2.0 * error) {
            continue;
        }
        const double dLow = error == 0.0 ? d : outward(d - error, -1.0);
        // Most often the reduced cost is surely not negative and the least lies at a lower bound not below
        // 0, the product with the lower end of the reduced cost's range.
        if (dLow >= 0.0 && lo >= 0.0 && lo != up && !infinite(lo)) {
            add(dLow, lo);
            continue;
        }
        const double dHigh = error == 0.0 ? d : outward(d + error, 1.0);
        if (dLow < 0.0 && dHigh > 0.0 && lo != up && (infinite(lo) || infinite(up))) {
            hidden[j] = 1;
            anyHidden = true;
        } else if (!leastTerm(dLow, dHigh, lo, up, add)) {
            return "a reduced cost of the wrong sign meets no bound";
        }
    }
    if (anyHidden) {
        std::vector<ExactSum>& reduced = w.proofExactReducedCosts;
        if (!exactReducedCosts(run, hidden, reduced)) {
            return "a reduced cost's sign is hidden below the smallest normal number";
        }
        for (int j = 1; j <= w.n; ++j) {
            if (!hidden[j] || reduced[j].sign() == 0) {
                continue;
            }
            // Rounded once, the exact value keeps its sign.
            const double d = reduced[j].value();
            const double spread = 2.0 * UnitRoundoff * std::fabs(d);
            if (!leastTerm(d - spread, d + spread, w.callerLower[j], w.callerUpper[j], add)) {
                return "a reduced cost of the wrong sign meets no bound";
            }
        }
    }
    const double bound = accuracy == Accuracy::Compensated ? exact.value() : plain;
    const double boundRounding = accuracy == Accuracy::Compensated
                                     ? exact.errorBound()
                                     : roundingGrowth(terms + 2.0) * size + underflowBound(size, terms);
    const double objective = (w.maximise ? -1.0 : 1.0) * rows.value(w.m);
    const double gap = objective - bound;
    const double allowed = GapTolerance * std::max(1.0, std::fabs(objective));
    if (!(gap + rows.bound(w.m) + boundRounding + roundingGrowth(2.0) * std::fabs(gap) <= allowed)) {
        return "the objective lies above the duals' bound of the optimum";
    }
    // The objective that the solve reports is the tableau's: it must be the point's, as evaluated there
    // (with the problem's constant), to the same tolerance; large cancelling terms can leave it off.
    if (w.valuesAtSolution) {
        const double reported = scaled(w.t(0, 0), w.objectiveExponent());
        const double evaluated = w.maximise ? -w.values[w.m] : w.values[w.m];
        if (!(std::fabs(reported - evaluated) + rows.bound(w.m) <= allowed)) {
            return "the objective the tableau reports is not the point's";
        }
    }
    return nullptr;
}

// A step of refinement of phase 1's row entries for the row variables, whose multipliers are read
// unscaled. A basic column's coefficient in a Farkas combination is 0 with the exact prices of the final
// basis; what the recomputed one in proofColumnSums shows is the rounding that the row gathered over the
// pivots. Raising each basic column's cost by it changes the row by that much of the column's tableau row,
// and so gives multipliers whose basic columns read 0 but for the rounding of this step.
void refineMultipliers(LinearWorkspace& w) {
    std::vector<double>& refinement = w.proofRefinement;
    refinement.assign(w.n + 2, 0.0);
    for (int r = 1; r <= w.m; ++r) {
        const int k = w.rowVar[r];
        const double residual = w.isRowVariable(k) ? 0.0 : w.proofColumnSums.value(k);
        if (residual == 0.0) {
            continue;
        }
        const double raise = scaled(residual, w.columnExponent(k));
        for (int i = 1; i <= w.m; ++i) {
            if (const int column = w.columnOf[w.n + i]; column != w.zeroColumn()) {
                refinement[column] += raise * w.t(r, column);
            }
        }
    }
}

// The evidence of an optimum: the point within every bound and row, and its objective within the
// tolerance of the duals' bound of the exact optimum.
const char* optimalityEvidence(EngineRun& run, Accuracy accuracy) {
    LinearWorkspace& w = workspaceOf(run);
    callerColumns(w);
    duals(w);
    sumAtPoint(run, accuracy);
    if (const char* failed = primalEvidence(run)) {
        return failed;
    }
    return accuracy == Accuracy::Plain ? dualBoundEvidence<Accuracy::Plain>(run)
                                       : dualBoundEvidence<Accuracy::Compensated>(run);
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
    // A row without a multiplier adds exact zeros, which change no sum.
    enumnonzeros(*run.control, [&](int row, int column, double value) {
        if (row < w.m && y[row] != 0.0) {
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
// A column with an infinite bound on the side its coefficient calls for must have a coefficient of exactly
// zero: any other and the box has no least value.
const char* farkasEvidence(EngineRun& run, Accuracy accuracy) {
    LinearWorkspace& w = workspaceOf(run);
    std::vector<double>& y = w.proofDuals;
    CompensatedSum margin;
    double size = 0.0;
    for (int i = 1; i <= w.m; ++i) {
        double& multiplier = y[i - 1];
        const double limit = multiplier > 0.0 ? w.callerRowUpper[i] : w.callerRowLower[i];
        // A multiplier of the wrong sign for the row's bounds is dropped: any multipliers combine soundly,
        // and the margin below judges what the others prove.
        if (multiplier == 0.0 || infinite(limit)) {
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
            if (coefficient != 0.0 || error != 0.0) {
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
            plainSize += termSize(term, combined.value(j), at[j]);
            plainRounding += termSize(combined.bound(j), at[j]);
        }
    }
    plainRounding += roundingGrowth(w.n + 2.0) * plainSize + underflowBound(plainSize, w.n + 1.0);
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
    refineMultipliers(w);
    farkasMultipliers(w, y, true);
    return farkasEvidence(run, accuracy);
}

const char* evidence(EngineRun& run, Accuracy accuracy) {
    switch (run.result) {
    case ResultSolved:
        return optimalityEvidence(run, accuracy);
    case ResultInfeasible:
        return infeasibilityEvidence(run, accuracy);
    case ResultUnbounded:
        // A ray that holds to rounding proves nothing: a point and a ray are proved only exactly.
        return "a ray is proved only in exact arithmetic";
    default:
        return nullptr;
    }
}

} // namespace

// The columns in the caller's units: per column its factor 2^cs_j (1 where it is not scaled), its value at
// the point and its bounds. Only the scaled columns differ from the tableau's.
void callerColumns(LinearWorkspace& w) {
    const std::size_t count = w.n + 1;
    // The factors change only with the columns' scales, which empty them.
    if (w.proofFactors.size() != count) {
        w.proofFactors.assign(count, 1.0);
        for (const int j : w.scaledColumns) {
            w.proofFactors[j] = w.columnGrow[j];
        }
    }
    w.point.assign(w.x.begin(), w.x.begin() + count);
    w.callerLower.assign(w.lower.begin(), w.lower.begin() + count);
    w.callerUpper.assign(w.upper.begin(), w.upper.begin() + count);
    for (const int j : w.scaledColumns) {
        const double factor = w.columnGrow[j];
        w.point[j] = callerColumn(w.point[j], factor);
        w.callerLower[j] = callerColumn(w.callerLower[j], factor);
        w.callerUpper[j] = callerColumn(w.callerUpper[j], factor);
    }
}

bool pointHoldsAt(EngineRun& run) {
    duals(workspaceOf(run));
    sumAtPoint(run, Accuracy::Compensated);
    return primalEvidence(run) == nullptr;
}

bool pointWithinTolerance(EngineRun& run) {
    callerColumns(workspaceOf(run));
    return pointHoldsAt(run);
}

// Plain sums with the bound of their rounding settle almost every check; where they leave one open or
// against the status, the sums are taken again in twice the precision, whose bound is far smaller.
const char* lpevidence(EngineRun& run) {
    if (evidence(run, Accuracy::Plain) == nullptr) {
        return nullptr;
    }
    return evidence(run, Accuracy::Compensated);
}

} // namespace lindral
