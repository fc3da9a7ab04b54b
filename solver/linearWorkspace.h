#pragma once

#include "solver/engineRun.h"
#include "solver/problemTypes.h"

#include <cmath>
#include <cstddef>
#include <vector>

// The private record of the linear engine: a dense condensed simplex tableau with one column per
// nonbasic variable and one row per basic variable. Vectors are 1-based; entry 0 holds nothing.
namespace lindral {

// Entries of this magnitude or less are skipped by the pivot, as if they were zero.
inline constexpr double NegligibleEntry = 1e-15;

struct RowSense {
    unsigned char negations = 0;
    // '<' only the upper bound is finite, '>' only the lower, '=' both equal.
    char sense = '=';
};

struct LinearWorkspace : EngineState {
    ~LinearWorkspace() override;

    int n = 0;
    int m = 0;
    bool maximise = false;
    // 1 when the probe found every row and the objective linear.
    int kind = 0;
    bool verified = false;
    double feasibilityTolerance = 1e-8;
    double pricingTolerance = 1e-5;
    double pivotTolerance = 1e-6;

    // Columns (n + 1).
    std::vector<double> lower;
    std::vector<double> upper;
    std::vector<double> start;
    std::vector<double> x;
    std::vector<double> cost;
    // Rows (m + 1).
    std::vector<double> rowLower;
    std::vector<double> rowUpper;
    std::vector<double> b;
    std::vector<RowSense> senses;
    // Function values of the last evaluation, 0-based: rows, then the objective at index m.
    std::vector<double> values;

    // The tableau: rows 0 (objective), 1..m (constraints), m + 1 (phase 1); columns 0 (values), 1..n.
    std::vector<double> tableau;
    std::size_t stride = 0;
    double& t(int row, int column) { return tableau[row * stride + column]; }
    double t(int row, int column) const { return tableau[row * stride + column]; }
    double* row(int r) { return tableau.data() + r * stride; }

    std::vector<int> colVar;
    std::vector<int> rowVar;
    // 'F' fixed, 'L' at lower, 'U' at upper, 'X' free at 0.
    std::vector<char> colStatus;
    std::vector<char> pendingArtificial;
    int activeColumns = 0;
    char leavingBound = 'L';
    int iterations = 0;

    // Power-of-two exponents; empty when all of a table's exponents are 0. rowScale holds the
    // objective's exponent at 0 and m + 1.
    std::vector<int> columnScale;
    std::vector<int> rowScale;

    // The tableau and senses as the set-up left them, for repeated solves.
    std::vector<double> backupTableau;
    std::vector<RowSense> backupSenses;

    bool isRowVariable(int variable) const { return variable > n; }
    double variableLower(int variable) const { return variable > n ? 0.0 : lower[variable]; }
    double variableUpper(int variable) const { return variable > n ? Infinity : upper[variable]; }
    int columnExponent(int j) const { return columnScale.empty() ? 0 : columnScale[j]; }
    int rowExponent(int i) const { return rowScale.empty() ? 0 : rowScale[i]; }
    int objectiveExponent() const { return rowExponent(0); }
};

// Multiplies by 2^exponent without touching the significand; infinite values stay as they are.
inline double scaled(double value, int exponent) {
    return exponent == 0 || std::fabs(value) >= Infinity ? value : std::ldexp(value, exponent);
}

LinearWorkspace& workspaceOf(EngineRun& run);

// Evaluates the problem at a 1-based point into the workspace's values; false when that failed.
bool evaluateAt(EngineRun& run, const std::vector<double>& point);

// Scales column values and bounds into the tableau's units (direction -1) or back (+1).
void scaleColumns(LinearWorkspace& w, int direction);

// The operations of the engine.
int linearinit(EngineRun& run);
int linearsolve(EngineRun& run);
int linearend(EngineRun& run);

// The solve's phases on the scaled tableau; they leave the run result in `run`.
void lpsolvephases(EngineRun& run);

// Checks a solution that the phases called optimal against the problem's own values.
int lpcheck(EngineRun& run, int result);

} // namespace lindral
