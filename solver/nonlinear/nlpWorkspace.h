#pragma once

#include "solver/engineRun.h"

#include <vector>

// The private record of the reduced-gradient engine. Variables 0..n-1 are the columns and n+i is the
// value of function i (the rows, then the objective at i = m). While a solve runs, points, bounds,
// values and the Jacobian are scaled; between solves the published x and column bounds are not.
namespace lindral {

enum RowKind : int { RowFree = 0, RowEquality = 1, RowInequality = 2 };

struct NlpWorkspace : EngineState {
    int n = 0;
    int m = 0;
    bool maximise = false;

    // Settings.
    double eps = 1e-6;
    double fractionalTolerance = 1e-4;
    double differenceFactor = 1e-4;
    int derivatives = 0; // 0 forward, 1 central, 2 callback, 3 callback checked against forward differences
    bool quadraticEstimates = false;
    bool conjugateAlways = false;
    bool scaling = true;

    // The published point and column bounds (n each), and the row bounds as the problem gives them.
    std::vector<double> x;
    std::vector<double> columnLower;
    std::vector<double> columnUpper;
    std::vector<double> rowLower;
    std::vector<double> rowUpper;

    // The combined bounds of the n + m + 1 variables, the fixed flags of the columns, the row kinds.
    std::vector<double> lower;
    std::vector<double> upper;
    std::vector<char> fixed;
    std::vector<int> kind;
    std::vector<double> start;

    // Function values at x (m + 1), and the Jacobian: one row of n entries per function.
    std::vector<double> values;
    std::vector<float> jacobian;

    std::vector<double> columnScale;
    std::vector<double> functionScale;

    // What the method leaves for the results: each column's reduced gradient when it is nonbasic at a
    // bound (else 0) and each binding row's multiplier (else 0), both scaled.
    std::vector<double> reducedCosts;
    std::vector<double> duals;

    // The point of the last good solve, for the next solve of the same run.
    std::vector<double> savedPoint;

    int iterations = 0;
    int jacobianEvaluations = 0;
    int newtonRuns = 0;
    int newtonFailures = 0;
    int error = 0;

    float& entry(int function, int column) {
        return jacobian[static_cast<std::size_t>(function) * n + column];
    }
    float entry(int function, int column) const {
        return jacobian[static_cast<std::size_t>(function) * n + column];
    }
};

NlpWorkspace& nlpworkspace(EngineRun& run);

// Evaluates every function at the scaled point x into values (scaled, the objective in minimising
// form). False, with the error set, when the problem's evaluation failed.
bool nlpevaluate(EngineRun& run, const double* x, double* values);

// Fills the workspace's Jacobian at the scaled point x as the derivative setting says; false, with the
// error set, when an evaluation failed or a supplied derivative was refused.
bool nlpjacobian(EngineRun& run, const double* x);

// The reduced-gradient method on the scaled problem from w.x; returns its run result.
int nlpmethod(EngineRun& run);

// The progress report of the method; returns the stop reason.
int nlpreport(EngineRun& run, bool infeasible, double value);

} // namespace lindral
