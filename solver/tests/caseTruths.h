#pragma once

#include <vector>

// The status of a MIP that branch and bound solved to optimality.
inline constexpr int MipOptimal = 101;

// A case file of the test data with its truth: the status and optimum of the problem as stored, in rational
// arithmetic over its doubles.
struct CaseTruth {
    const char* file;
    int status;
    // The optimum of an optimal case, rounded to a double.
    double optimum = 0.0;
    // Infeasible exactly, but unbounded within the feasibility tolerance: never optimal.
    bool unboundedWithinTolerance = false;
    // Too large for the rational oracle, which leaves it out: the truth is another exact solver's (glpsol
    // --exact).
    bool exact = true;
};

const std::vector<CaseTruth>& caseTruths();
