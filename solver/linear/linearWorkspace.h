#pragma once

#include "solver/engineRun.h"
#include "solver/linear/exactSum.h"
#include "solver/linear/linearEngine.h"
#include "solver/linear/nonzeroSets.h"
#include "solver/linear/proofSums.h"
#include "solver/problemTypes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// The private record of the linear engine: a dense condensed simplex tableau with one column per
// nonbasic variable and one row per basic variable. Vectors are 1-based; entry 0 holds nothing.
namespace lindral {

// Entries of this magnitude or less are skipped by the pivot, as if they were zero.
inline constexpr double NegligibleEntry = 1e-15;

// Pricing finds the first column of the largest gain through the largest gains of chunks of this many:
// a pivot changes few columns of the pricing row, so most chunks keep their largest gain, and 16 columns
// are four runs of two lanes, short enough to find again and few enough chunks to scan.
inline constexpr int PricingChunk = 16;

// A word of a row's nonzero set with more bits than this is cleared as a whole stretch of 64 entries, one
// with fewer entry by entry: past a quarter of the stretch, writing all of it costs less than the jumps.
inline constexpr int DenseClearingCutoff = 16;

// What the read-back hands to storeresults, 1-based like the workspace's vectors, with its scratch.
struct Readback {
    void clear();

    std::vector<double> reducedCosts;
    std::vector<double> duals;
    std::vector<double> costIncrease;
    std::vector<double> costDecrease;
    std::vector<double> rhsIncrease;
    std::vector<double> rhsDecrease;
    // Row activities at the final point, 0-based.
    std::vector<double> activities;
    // The tableau row of each basic variable and the tableau column of each nonbasic one (n + m + 1).
    std::vector<int> basicRow;
    std::vector<int> nonbasicColumn;
    // Per tableau column, how its entries limit the costs of the basic columns: 0 not at all, 1 a
    // positive entry limits the increase, -1 a positive entry limits the decrease.
    std::vector<signed char> costSide;
    // The tableau columns that hold row variables, and per row the two limits of its right-hand side
    // that the basic variables set.
    std::vector<int> tightColumns;
    std::vector<double> rhsLimitA;
    std::vector<double> rhsLimitB;
};

struct RowSense {
    unsigned char negations = 0;
    // '<' only the upper bound is finite, '>' only the lower, '=' both equal.
    char sense = '=';
};

// The workspace's storage outlives a run: linearend hands it back for the next run on the same thread, so
// a caller that loads, solves and unloads a problem per step does not allocate it again.
struct LinearWorkspace : EngineState {
    // The sizes and modes back at their defaults and every vector empty, its storage kept.
    void reset();

    int n = 0;
    int m = 0;
    bool maximise = false;
    // 1 when the probe found every row and the objective linear.
    int kind = 0;
    bool verified = false;
    // The tableau was scaled at set-up (integer parameter 1033 not -1).
    bool scaling = false;
    double feasibilityTolerance = 1e-8;
    double pricingTolerance = 1e-5;
    double pivotTolerance = 1e-6;
    // The pricing of a phase's continuation, once no column passes the pricing tolerance: as fine as the
    // feasibility tolerance, or the pricing tolerance where that is finer. A gain below the feasibility
    // tolerance changes no value that the phases judge by it.
    double finePricingTolerance = 1e-8;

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
    // Per row (0-based, the objective at m) the magnitude of the terms it sums at the checked point, in the
    // tableau's units.
    std::vector<double> termMagnitudes;
    // Scratch of the set-up: an evaluation point (n + 1) and the values at the probe's first two points.
    std::vector<double> point;
    std::vector<double> probeAtZero;
    std::vector<double> probeAtEight;

    // The tableau: rows 0 (objective), 1..m (constraints), m + 1 (phase 1); columns 0 (values), 1..n, and
    // n + 1, which stays zero: what a basic variable reads where a nonbasic one reads its column.
    std::vector<double> tableau;
    std::size_t stride = 0;
    int zeroColumn() const { return n + 1; }
    double& t(int row, int column) { return tableau[row * stride + column]; }
    double t(int row, int column) const { return tableau[row * stride + column]; }
    double* row(int r) { return tableau.data() + r * stride; }
    const double* row(int r) const { return tableau.data() + r * stride; }

    // Where rows 1..m of the tableau as set up may hold a nonzero in columns 1..n: the columns of row i are
    // patternColumns[patternStart[i]] up to patternStart[i + 1], in increasing order. Every other entry
    // there is zero, so the set-up's row work need not look at it.
    std::vector<int> patternStart;
    std::vector<int> patternColumns;
    std::span<const int> patternOf(int i) const {
        return {patternColumns.data() + patternStart[i], patternColumns.data() + patternStart[i + 1]};
    }
    // The same pattern by column: the rows of column j, in increasing order.
    std::vector<int> columnPatternStart;
    std::vector<int> columnPatternRows;
    std::span<const int> columnPatternOf(int j) const {
        return {columnPatternRows.data() + columnPatternStart[j],
                columnPatternRows.data() + columnPatternStart[j + 1]};
    }

    // Where columns 1..n of the tableau may hold nonzeros: per row (rows 0..m + 1, positions 1..n) and per
    // column (columns 1..n, positions 0..m + 1). The pivot reads its row and column through them; lpsetup
    // sets them from the pattern at every solve. Invariant: every nonzero of the rows that a phase updates
    // has its bit in both sets (a set bit may stand for a zero); a missed bit would make a pivot skip a row
    // or a column without a trace (nonzeroSetsCover).
    NonzeroSets rowNonzeros;
    NonzeroSets columnNonzeros;
    // For repeated solves, the sets of the tableau as linearinit left it (row 0 and the pattern), saved by
    // the first solve.
    NonzeroSets setUpRowNonzeros;
    NonzeroSets setUpColumnNonzeros;
    bool setUpSetsSaved = false;
    void markNonzero(int row, int column) {
        rowNonzeros.set(row, column);
        columnNonzeros.set(column, row);
    }
    // The rows and stride of the tableau whose nonzeros outside column 0 the row sets cover (0 when they
    // cover none): a run on a tableau of the same shape clears only those. Kept across runs.
    int trackedRows = 0;
    std::size_t trackedStride = 0;

    std::vector<int> colVar;
    std::vector<int> rowVar;
    // The inverse of colVar: per variable (n + m + 1) its tableau column, the zero column while it is basic.
    std::vector<int> columnOf;
    // 'F' fixed, 'L' at lower, 'U' at upper, 'X' free at 0; set through setStatus, which keeps gainSign.
    std::vector<char> colStatus;
    // Per column, the sign that turns a pricing entry into the gain of moving the column off its bound:
    // 1 at the lower bound, -1 at the upper, 0 for a fixed or free column.
    std::vector<double> gainSign;
    // Some column started the solve free.
    bool freeColumns = false;
    void setStatus(int j, char status) {
        colStatus[j] = status;
        gainSign[j] = status == 'L' ? 1.0 : status == 'U' ? -1.0 : 0.0;
    }
    std::vector<char> pendingArtificial;
    // Per row that phase 1 sums, 1 plus its starting value and its right-hand side: the scale of its
    // artificial's value.
    std::vector<double> artificialScale;
    double artificialScaleSum = 0.0;
    int activeColumns = 0;
    char leavingBound = 'L';
    int iterations = 0;
    // Pricing and the ratio test's ties by the lowest variable index (Bland's rule), after a stall.
    bool antiCycling = false;
    // The tableau column that no row stopped when the last solve ended unbounded, and the way it moved
    // (1 up, -1 down).
    int rayColumn = 0;
    double rayDirection = 1.0;

    // The entering column of the current iteration, read once: its nonzero entries in rows 0..m + 1, the
    // rows that hold them, and among those the rows whose entry the pivot does not skip, both in increasing
    // order. Entries of other rows are zero and are not written.
    std::vector<double> enteringColumn;
    std::vector<int> enteringRows;
    int enteringCount = 0;
    std::vector<int> enteringSupport;
    int supportCount = 0;
    std::span<const int> enteringNonzeros() const {
        return {enteringRows.data(), static_cast<std::size_t>(enteringCount)};
    }
    std::span<const int> enteringRowsAll() const {
        return {enteringSupport.data(), static_cast<std::size_t>(supportCount)};
    }
    // Pricing's largest gain per chunk of PricingChunk columns on row pricedRow (-1: none yet), one bit per
    // chunk whose largest gain may have changed since: a column's entry or status changed there. Invariant:
    // every chunk whose columns changed since its gain was found is marked stale; a missed mark would hide
    // a candidate and end a phase early (pricingChunksCurrent).
    std::vector<double> chunkLargest;
    std::vector<std::uint64_t> staleChunks;
    int pricedRow = -1;
    void touchColumn(int j) {
        const int c = (j - 1) / PricingChunk;
        staleChunks[c >> 6] |= std::uint64_t{1} << (c & 63);
    }
    void touchAllColumns() { std::fill(staleChunks.begin(), staleChunks.end(), ~std::uint64_t{0}); }
    // Scratch of the ratio test: its rows by the sign of their entry and its candidates, with their
    // ratios and the bounds they meet ('L' or 'U').
    std::vector<int> ratioRows;
    std::vector<double> ratioValues;
    std::vector<char> ratioBounds;
    // The columns of the pivot row whose entry the pivot does not skip, and those entries.
    std::vector<int> pivotColumns;
    std::vector<double> pivotValues;

    // Power-of-two exponents; empty when all of a table's exponents are 0. rowScale holds the
    // objective's exponent at 0 and m + 1.
    std::vector<int> columnScale;
    std::vector<int> rowScale;
    // Scratch of the set-up: one integer per row, and the lowest and highest exponent of each column.
    std::vector<int> rowScratch;
    std::vector<int> lowestExponent;
    std::vector<int> highestExponent;

    // The tableau and senses as the set-up left them, for repeated solves.
    std::vector<double> backupTableau;
    std::vector<RowSense> backupSenses;

    Readback readback;

    bool isRowVariable(int variable) const { return variable > n; }
    // A row variable reads entry 0 and then takes its own bound: no branch on which kind it is.
    double variableLower(int variable) const {
        const bool row = variable > n;
        const double bound = lower[row ? 0 : variable];
        return row ? 0.0 : bound;
    }
    double variableUpper(int variable) const {
        const bool row = variable > n;
        const double bound = upper[row ? 0 : variable];
        return row ? Infinity : bound;
    }
    int columnExponent(int j) const { return columnScale.empty() ? 0 : columnScale[j]; }
    int rowExponent(int i) const { return rowScale.empty() ? 0 : rowScale[i]; }
    int objectiveExponent() const { return rowExponent(0); }

    // The columns whose scale exponent is not 0, with their factors 2^-exponent (into the tableau's units)
    // and 2^exponent (back), set with the scale.
    std::vector<int> scaledColumns;
    std::vector<double> columnShrink;
    std::vector<double> columnGrow;
    // The row bounds as scaled cross somewhere; they do not change between solves.
    bool rowBoundsCross = false;
    // The values hold the evaluation at the last solve's point: the check of that solve evaluated there.
    bool valuesAtSolution = false;
    // Scratch of the evidence, which reads the problem's own nonzeros through enumnonzeros: per column
    // (1-based) and per row (0-based, the objective at m).
    SumTable proofColumnSums;
    SumTable proofRowSums;
    // Per row (0-based) the magnitude of its terms at the point in columns that are not fixed, and per
    // column (1-based) its cost in the caller's units and minimising form.
    std::vector<double> proofRowMoving;
    std::vector<double> proofCosts;
    // Per row (0-based) the duals, or a combination's multipliers; per column (1-based) the bound at which
    // a combination's term takes its least value.
    std::vector<double> proofDuals;
    std::vector<double> proofRay;
    // The row bounds as the caller gave them (m + 1), which the evidence checks rows against.
    std::vector<double> callerRowLower;
    std::vector<double> callerRowUpper;
    // Per column, 2^cs_j: a value or bound in the tableau's units times this is the caller's; and the
    // columns' bounds in the caller's units (their values are in point).
    std::vector<double> proofFactors;
    std::vector<double> callerLower;
    std::vector<double> callerUpper;
    // Per tableau column, what refining a Farkas combination adds to phase 1's row entry.
    std::vector<double> proofRefinement;
    // The columns whose reduced cost's sign its rounding hides, and their reduced costs summed exactly.
    std::vector<char> proofHiddenSigns;
    std::vector<ExactSum> proofExactReducedCosts;
    // Where the exact stage decided an optimum: its duals (per row, 1-based) and reduced costs (per column,
    // 1-based) in the caller's units and sense, which the read-back hands on in place of the tableau's.
    std::vector<double> exactDuals;
    std::vector<double> exactReducedCosts;
    // And its objective in the caller's sense, which the point's evaluation, a plain sum, may round far
    // off where large terms cancel.
    double exactObjective = 0.0;
    // Scratch of the scaling: the exponent of each pattern entry (as patternColumns), or INT_MIN for an entry
    // too small to count.
    std::vector<int> patternExponents;
};

// A setting of the workspace changed for as long as a scope lasts, and put back when it ends.
template <typename T> class ScopedSetting {
public:
    ScopedSetting(T& setting, T value) : setting_(setting), kept_(setting) { setting = value; }
    ~ScopedSetting() { setting_ = kept_; }
    ScopedSetting(const ScopedSetting&) = delete;
    ScopedSetting& operator=(const ScopedSetting&) = delete;

private:
    T& setting_;
    T kept_;
};

// value x 2^exponent, bit for bit what std::ldexp gives: a product with a power of two that is itself a
// normal double is rounded once, as ldexp rounds, and costs no library call.
inline double timesPowerOfTwo(double value, int exponent) {
    if (exponent < -1022 || exponent > 1023) {
        return std::ldexp(value, exponent);
    }
    return value * std::bit_cast<double>(static_cast<std::uint64_t>(exponent + 1023) << 52);
}

// Multiplies by 2^exponent without touching the significand; infinite values stay as they are.
inline double scaled(double value, int exponent) {
    return exponent == 0 || std::fabs(value) >= Infinity ? value : timesPowerOfTwo(value, exponent);
}

// scaled() with the power of two at hand: the same single rounded product.
inline void multiplyFinite(double& value, double factor) {
    if (!(std::fabs(value) >= Infinity)) {
        value *= factor;
    }
}

LinearWorkspace& workspaceOf(EngineRun& run);

// A workspace for a new run: the one the last run on this thread handed back, or a new one.
std::unique_ptr<LinearWorkspace> newWorkspace();
// Takes the workspace out of a run.
std::unique_ptr<LinearWorkspace> takeWorkspace(EngineRun& run);
// Keeps a finished workspace for the next run on this thread.
void recycleWorkspace(std::unique_ptr<LinearWorkspace> workspace);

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

// Enters a basis (per variable, 1-based: columns, then rows' variables, whether it is basic) into the
// tableau as the set-up left it, its nonbasic columns at the values that x gives them; with `solve`, runs
// the phases from there, taking basic columns that phase 2 leaves outside their bounds back onto them for
// some rounds. False when the set-up could not be had again.
bool lpenterbasis(EngineRun& run, const std::vector<char>& basic, bool solve);

// The tableau, row senses and right-hand sides as the set-up left them, from the repeated solves' backup
// or built again from the problem; x and the scaled vectors stay as they are. False when that failed.
bool restoreSetUpTableau(EngineRun& run);

// Per row (0-based, the objective at m) the sum of the magnitudes of its terms at a 1-based point of the
// caller's units, into termMagnitudes in the tableau's units; false when the nonzeros could not be read.
bool termMagnitudes(EngineRun& run, const std::vector<double>& point);

// The columns in the caller's units, for the evidence and the exact stage: per column its factor 2^cs_j
// (proofFactors), its value at the point (point) and its bounds (callerLower, callerUpper).
void callerColumns(LinearWorkspace& w);

// How far the objective at an optimal point may lie above a rigorous bound of the exact optimum, relative to
// max(1, |objective|): what an optimal answer may lose against the exact optimum.
constexpr double GapTolerance = 1e-9;

// The floating-point evidence of the status that the phases left in the run result (optimal, infeasible or
// unbounded), checked in the caller's units on the problem's own nonzeros and bounds, every sum with a
// rigorous bound of its rounding and a verdict only beyond it: nullptr when it proves the status, else the
// check that left it open. Optimal: every bound and row met to the feasibility tolerance relative to its
// size and its terms that move, and the objective at the point within 1e-9 of max(1, |objective|) of the
// duals' rigorous bound of the exact optimum. Infeasible: a combination of rows from the end of phase 1,
// refined once where it fails, that the rows' and columns' bounds cannot meet, short by more than the
// tolerance. Unbounded: never; a ray is proved only exactly.
const char* lpevidence(EngineRun& run);

// A rigorous lower bound of the exact optimum (minimising form) that the final basis's duals give over the
// columns' bounds, in compensated sums; -Infinity where they give none.
double dualBound(EngineRun& run);

// The first half of the evidence of an optimum alone, in compensated sums: the point meets every bound and
// row to the feasibility tolerance.
bool pointWithinTolerance(EngineRun& run);
// The same for the point already in `point` (the caller's units), with the objective's compensated sum at
// the point left in proofRowSums (entry m).
bool pointHoldsAt(EngineRun& run);

// What the check of a solution that the phases called optimal found.
enum class CheckOutcome {
    Passed,
    EvaluationFailed,
    // The problem's values at the point differ from the tableau's.
    Mismatch,
};

// Checks the solution against the problem's own values.
CheckOutcome lpcheck(EngineRun& run);

// The problem's values at the point of the last evaluation are those of its nonzeros, each row to the
// feasibility tolerance of its terms: a second look before a problem is called not linear.
bool evaluatesLinearly(EngineRun& run);

// Some column's lower bound lies above its upper bound.
bool columnBoundsCross(const LinearWorkspace& w);

} // namespace lindral
