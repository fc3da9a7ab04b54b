#pragma once

#include "solver/tests/lindralTest.h"

#include <gmpxx.h>
#include <optional>
#include <string>
#include <vector>

// A linear program in exact rationals: minimise or maximise cost x subject to rowLower <= A x <= rowUpper and
// columnLower <= x <= columnUpper, a missing bound being none. Rows with both bounds are ranges (equal ones
// equalities).
struct ExactProblem {
    int objsen = 1;
    std::vector<mpq_class> cost;
    // Dense, row-major.
    std::vector<std::vector<mpq_class>> rows;
    std::vector<std::optional<mpq_class>> rowLower, rowUpper;
    std::vector<std::optional<mpq_class>> columnLower, columnUpper;

    int numcols() const { return static_cast<int>(cost.size()); }
    int numrows() const { return static_cast<int>(rows.size()); }
};

// The problem the arrays hold, every double taken exactly; a bound of 1e30 or beyond either way is none.
ExactProblem exactProblem(const LpArrays& lp);

// The exact status (LINDRAL_OPTIMAL, LINDRAL_INFEASIBLE or LINDRAL_UNBOUNDED) with its certificate.
struct ExactSolution {
    int status = 0;
    // Optimal: the optimum, in the problem's own sense.
    mpq_class objective;
    // Optimal or unbounded: a point that meets every row and bound exactly.
    std::vector<mpq_class> x;
    // Optimal: the rows' duals of the problem as a minimisation (of objsen times the cost).
    // Infeasible: multipliers whose combination of the rows no point inside the bounds can meet.
    std::vector<mpq_class> rowMultipliers;
    // Unbounded: a direction the rows and bounds allow along which the objective improves without end.
    std::vector<mpq_class> ray;
};

// A dense simplex in rational arithmetic: phase 1 on artificial columns, then phase 2, both with Bland's
// rule so that degenerate pivots cannot cycle.
ExactSolution solveExactly(const ExactProblem& problem);

// Why the certificate does not prove the status, checked exactly and apart from the simplex (weak duality,
// a Farkas combination, a feasible point with a ray); empty when it does.
std::string certificateFault(const ExactProblem& problem, const ExactSolution& solution);

// A rational rounded to the nearest double (mpq_class::get_d truncates).
double nearestDouble(const mpq_class& value);
