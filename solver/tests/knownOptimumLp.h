#pragma once

#include "solver/tests/lindralTest.h"

#include <cstdint>
#include <vector>

// Linear programs built around a chosen optimal point and chosen duals, so that their optimum is known
// without another solver: the costs are made to satisfy the optimality conditions at that point. Every
// row and column can then be multiplied by its own power of ten, which keeps the problem and its optimal
// objective and moves only the point by the column factors.
struct KnownOptimumLp {
    LpArrays arrays;
    // The optimal objective in the caller's sense; the point is optimal (for an optimal problem).
    double objective = 0.0;
    std::vector<double> point;
    // The unit of each column in the scaled problem: 1 / its factor.
    std::vector<double> columnUnit;
    // An exact problem's chosen duals of its rows, for a minimisation: they and the point prove the optimum.
    std::vector<double> dual;
};

struct KnownOptimumShape {
    int columns = 0;
    int rows = 0;
    std::uint64_t seed = 0;
    // Rows and columns are multiplied by 10^u, u uniform in [-decades, decades].
    double decades = 0.0;
    int objsen = 1;
    // Before that, the columns' own sizes are 10^u, u uniform in [0, columnDecades], and the coefficients'
    // 10^u, u uniform in [-coefficientDecades, coefficientDecades].
    double columnDecades = 3.0;
    double coefficientDecades = 1.0;
    // Tight rows per basic column at the chosen point: above 1 the point is a degenerate vertex.
    double tightRatio = 1.5;
    // The truth holds in exact arithmetic over the data as stored, not only to their rounding (and the
    // duals are kept, below).
    bool exact = false;
};

// A feasible problem with a finite optimum.
KnownOptimumLp optimalLp(const KnownOptimumShape& shape);
// The same with two rows that contradict each other.
KnownOptimumLp infeasibleLp(const KnownOptimumShape& shape);
// The same with a column whose cost improves without end along a ray that every row allows.
KnownOptimumLp unboundedLp(const KnownOptimumShape& shape);
// The same with a column that improves the cost along a direction that every row allows but one, which
// it leaves at `rate` times the size of that row's other terms: bounded, with its optimum far along.
KnownOptimumLp nearRayLp(const KnownOptimumShape& shape, double rate);

// The largest violation of a row or a bound by x, each relative to its own scale: a row's to the sum of
// its coefficients' magnitudes times the columns' values and units, and its right-hand side's; a bound's
// to its magnitude and the column's unit.
double relativeViolation(const KnownOptimumLp& lp, const std::vector<double>& x);
