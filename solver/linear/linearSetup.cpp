#include "solver/linear/linearEngine.h"
#include "solver/linear/linearWorkspace.h"
#include "solver/messages.h"
#include "solver/problemAccess.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

namespace lindral {
namespace {

thread_local std::unique_ptr<LinearWorkspace> spareWorkspace;

// The probe's test that a function is linear along the diagonal through 0, 4 and 8, relative to the
// values it compares: their rounding grows with them.
bool passesProbe(double f0, double f4, double f8, double tolerance) {
    const double magnitude = std::fabs(f0) + std::fabs(f4) + std::fabs(f8) + 1.0;
    return magnitude * tolerance >= std::fabs((f8 - f0) * 0.125 - (f4 - f0) * 0.25);
}

// The values at a point whose columns are all 0 (entry 0 aside); false when the evaluation failed. A
// problem of a linear type evaluates to sums of products, every one of them 0 there, added to +0: all its
// values are +0 without an evaluation.
bool evaluateAtZero(EngineRun& run, const std::vector<double>& zeros) {
    if (getprobkind(*run.control) == 1) {
        std::vector<double>& values = workspaceOf(run).values;
        std::fill(values.begin(), values.end(), 0.0);
        return true;
    }
    return evaluateAt(run, zeros);
}

// 1 when every row and the objective are linear, else 0 (a quadratic objective counts as 0, since no
// problem of the library can have one). For a problem that is not of a linear type.
int lpprobe(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    std::vector<double>& point = w.point;
    point.assign(w.n + 1, 0.0);
    if (!evaluateAt(run, point)) {
        return 0;
    }
    w.probeAtZero = w.values;
    std::fill(point.begin() + 1, point.end(), 8.0);
    if (!evaluateAt(run, point)) {
        return 0;
    }
    w.probeAtEight = w.values;
    std::fill(point.begin() + 1, point.end(), 4.0);
    if (!evaluateAt(run, point)) {
        return 0;
    }
    for (int i = 0; i <= w.m; ++i) {
        if (!passesProbe(w.probeAtZero[i], w.values[i], w.probeAtEight[i], w.feasibilityTolerance)) {
            return 0;
        }
    }
    return 1;
}

// Some lower bound of entries 1..count lies above its upper bound; one test for all, not one per entry.
bool anyCross(const std::vector<double>& lower, const std::vector<double>& upper, int count) {
    bool cross = false;
    for (int k = 1; k <= count; ++k) {
        cross |= lower[k] > upper[k];
    }
    return cross;
}

bool rowBoundsCross(const LinearWorkspace& w) {
    return anyCross(w.rowLower, w.rowUpper, w.m);
}

bool boundsCross(const LinearWorkspace& w) {
    return columnBoundsCross(w) || rowBoundsCross(w);
}

// The sense that makes each row's finite bound binding; false for a row with two different finite
// bounds or none.
bool lpsetsenses(LinearWorkspace& w) {
    for (int i = 1; i <= w.m; ++i) {
        const double lo = w.rowLower[i];
        const double up = w.rowUpper[i];
        RowSense& s = w.senses[i];
        s.negations = 0;
        if (lo == up) {
            s.sense = '=';
            w.b[i] = lo;
        } else if (lo > -Infinity && up >= Infinity) {
            s.sense = '>';
            w.b[i] = lo;
        } else if (lo <= -Infinity && up < Infinity) {
            s.sense = '<';
            w.b[i] = up;
        } else {
            return false;
        }
    }
    return true;
}

// The failure of a row that lpsetsenses could give no sense, with its reason: both bounds infinite (a
// right-hand side at the infinity bound or beyond is no bound), or two different finite ones.
int rowWithoutSense(const LinearWorkspace& w) {
    for (int i = 1; i <= w.m; ++i) {
        const double lo = w.rowLower[i];
        const double up = w.rowUpper[i];
        const bool unbounded = lo <= -Infinity && up >= Infinity;
        if (unbounded || (lo != up && lo > -Infinity && up < Infinity)) {
            char text[160];
            std::snprintf(
                text, sizeof text,
                unbounded ? "row %d has no finite bound: a right-hand side of 1e30 or more is no bound"
                          : "row %d has two different finite bounds, which the linear engine does not take",
                i - 1);
            showMessage("optimize", text, LINDRAL_MB_OK);
            break;
        }
    }
    return ResultFailure;
}

// Room for more cells: at least twice as many as the last room, which `cells` had.
[[gnu::noinline]] int* growCells(std::vector<int>& cells) {
    cells.resize(std::max<std::size_t>(2 * cells.size(), 64));
    return cells.data();
}

// The pattern from the cells as enumerated: the columns' rows are the cells themselves, sorted within
// each column where the matrix did not list them in increasing order; the rows' columns follow by
// taking the columns in increasing order.
void buildPattern(LinearWorkspace& w) {
    const int m = w.m;
    const int n = w.n;
    std::vector<int>& start = w.patternStart;
    for (int i = 1; i <= m + 1; ++i) {
        start[i] += start[i - 1];
    }
    std::vector<int>& columnStart = w.columnPatternStart;
    for (int j = 1; j <= n + 1; ++j) {
        columnStart[j] += columnStart[j - 1];
    }
    std::vector<int>& next = w.rowScratch;
    std::copy(start.begin(), start.begin() + m + 1, next.begin());
    if (w.patternColumns.size() < static_cast<std::size_t>(start[m + 1])) {
        w.patternColumns.resize(start[m + 1]);
    }
    int* columns = w.patternColumns.data();
    int* rows = w.columnPatternRows.data();
    for (int j = 1; j <= n; ++j) {
        const int begin = columnStart[j];
        const int end = columnStart[j + 1];
        // Rows are 1 or more, and a column holds each at most once.
        int previous = 0;
        bool unsorted = false;
        for (int k = begin; k < end; ++k) {
            const int r = rows[k];
            columns[next[r]++] = j;
            unsorted |= r < previous;
            previous = r;
        }
        if (unsorted) {
            std::sort(rows + begin, rows + end);
        }
    }
}

// Fills the tableau from the problem's coefficients; the run result of a failure, or -1.
int lpbuildtableau(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    const int n = w.n;
    const int m = w.m;
    std::fill(w.x.begin(), w.x.end(), 0.0);
    if (!evaluateAtZero(run, w.x)) {
        return ResultEvaluationFailed;
    }
    for (int i = 1; i <= m; ++i) {
        w.t(i, 0) = w.values[i - 1];
    }
    w.t(m + 1, 0) = w.values[m];
    w.rowScratch.assign(m + 1, 0);
    w.patternStart.assign(m + 2, 0);
    w.columnPatternStart.assign(n + 2, 0);
    // What storetableau writes into, held here so that the store keeps it at hand: per row the column of
    // its last cell, the cells per row (at row + 1) and per column (at column + 1) for the prefix sums,
    // and the rows of the cells column by column.
    double* const tableau = w.tableau.data();
    const std::size_t stride = w.stride;
    int* const lastColumn = w.rowScratch.data();
    int* const rowCells = w.patternStart.data();
    int* const columnCells = w.columnPatternStart.data();
    std::vector<int>& cellRows = w.columnPatternRows;
    int* cells = cellRows.data();
    std::size_t count = 0;
    // Entry (row, column) of the matrix, 0-based, into T[row + 1][column + 1]; the objective's row lands
    // in row m + 1.
    const auto storetableau = [&](int row, int column, double value) {
        const int r = row + 1;
        const int j = column + 1;
        // Repeated entries of a sparse column add up, as they do when the problem is evaluated.
        tableau[r * stride + j] += value;
        // The matrix comes column by column, so a cell seen before is one whose row last saw this column.
        if (r <= m && lastColumn[r] != j) {
            lastColumn[r] = j;
            ++rowCells[r + 1];
            ++columnCells[j + 1];
            if (count == cellRows.size()) [[unlikely]] {
                cells = growCells(cellRows);
            }
            cells[count++] = r;
        }
        return 1;
    };
    if (enumnonzeros(*run.control, storetableau) == 0) {
        return reportprogress(*run.control, 0, 0, 0.0) == StopCallback ? ResultCallbackStop
                                                                       : ResultEvaluationFailed;
    }
    buildPattern(w);
    std::copy(w.row(m + 1), w.row(m + 1) + n + 1, w.row(0));
    for (int j = 1; j <= n; ++j) {
        w.cost[j] = w.t(0, j);
        w.t(0, j) = -w.cost[j];
    }
    for (int i = 1; i <= m; ++i) {
        w.t(i, 0) = w.b[i] - w.t(i, 0);
    }
    if (w.maximise) {
        for (int j = 0; j <= n; ++j) {
            w.t(0, j) = -w.t(0, j);
        }
    }
    return -1;
}

// Exponents of no entry: the midpoint of an empty range is 0.
inline constexpr int NoLowExponent = INT_MAX;
inline constexpr int NoHighExponent = INT_MIN;
// What an insignificant entry has in place of an exponent.
inline constexpr int NoExponent = INT_MIN;

// Midpoint of an exponent range, truncated toward zero; 0 when the range is empty.
int middle(int low, int high) {
    return low > high ? 0 : (low + high) / 2;
}

// The binary exponent of a value above 1e-20 in magnitude, or NoExponent, read from the value's exponent
// field: every value of a higher field is above 1e-20, every value of a lower one below, and only those of
// 1e-20's own field need the comparison. Non-finite values never reach here (the loads refuse them); were
// one to, it would get no exponent rather than one that overflows the range arithmetic.
int significantExponent(double value) {
    constexpr int smallest = static_cast<int>((std::bit_cast<std::uint64_t>(1e-20) >> 52) & 0x7ff);
    const int field = static_cast<int>((std::bit_cast<std::uint64_t>(value) >> 52) & 0x7ff);
    const bool significant =
        (field > smallest && field != 0x7ff) || (field == smallest && std::fabs(value) > 1e-20);
    return significant ? field - 1023 : NoExponent;
}

// The least scale exponent that keeps a row's or column's finite bounds finite in the tableau's units,
// where they are divided by 2^exponent: a bound carried to the infinity bound or beyond would be no bound,
// and the phases and their proofs would solve another problem. INT_MIN where no bound is finite and not 0.
int leastExponentForBounds(double lower, double upper) {
    int least = INT_MIN;
    for (const double bound : {lower, upper}) {
        const double size = std::fabs(bound);
        if (size > 0.0 && size < Infinity) {
            int exponent = 0;
            std::frexp(size / Infinity, &exponent);
            least = std::max(least, exponent + 1);
        }
    }
    return least;
}

void dropIfAllZero(std::vector<int>& exponents) {
    if (std::all_of(exponents.begin(), exponents.end(), [](int e) { return e == 0; })) {
        exponents.clear();
    }
}

// The factors of scaleColumns. Every one is a normal power of two: an entry's exponent differs from its row's
// midpoint by less than 550 (only entries above 1e-20 have one), and so does a column's midpoint from 0.
void setColumnFactors(LinearWorkspace& w) {
    w.scaledColumns.clear();
    w.proofFactors.clear();
    if (w.columnScale.empty()) {
        return;
    }
    w.columnShrink.resize(w.n + 1);
    w.columnGrow.resize(w.n + 1);
    for (int j = 1; j <= w.n; ++j) {
        if (w.columnScale[j] != 0) {
            assert(w.columnScale[j] >= -1022 && w.columnScale[j] <= 1022);
            w.scaledColumns.push_back(j);
            w.columnShrink[j] = timesPowerOfTwo(1.0, -w.columnScale[j]);
            w.columnGrow[j] = timesPowerOfTwo(1.0, w.columnScale[j]);
        }
    }
}

// Each pattern entry's exponent, or NoExponent for one too small to count, into patternExponents.
void entryExponents(LinearWorkspace& w) {
    std::vector<int>& exponents = w.patternExponents;
    if (exponents.size() < w.patternColumns.size()) {
        exponents.resize(w.patternColumns.size());
    }
    const int* columns = w.patternColumns.data();
    for (int i = 1; i <= w.m; ++i) {
        const double* row = w.row(i);
        for (int p = w.patternStart[i]; p < w.patternStart[i + 1]; ++p) {
            exponents[p] = significantExponent(row[columns[p]]);
        }
    }
}

// The exponents of power-of-two scaling of rows and columns toward unit magnitudes.
void chooseScale(LinearWorkspace& w) {
    const int n = w.n;
    const int m = w.m;
    std::vector<int>& rowScale = w.rowScale;
    std::vector<int>& columnScale = w.columnScale;
    rowScale.assign(m + 2, 0);
    // The column ranges are gathered row by row, while each row is at hand.
    std::vector<int>& columnLow = w.lowestExponent;
    std::vector<int>& columnHigh = w.highestExponent;
    columnLow.assign(n + 1, NoLowExponent);
    columnHigh.assign(n + 1, NoHighExponent);
    // Each entry's exponent is read once, for the row's range and then the column ranges.
    entryExponents(w);
    const int* columns = w.patternColumns.data();
    const std::vector<int>& exponents = w.patternExponents;
    for (int i = 1; i <= m; ++i) {
        const int begin = w.patternStart[i];
        const int end = w.patternStart[i + 1];
        int low = NoLowExponent;
        int high = NoHighExponent;
        for (int p = begin; p < end; ++p) {
            if (const int e = exponents[p]; e != NoExponent) {
                low = std::min(low, e);
                high = std::max(high, e);
            }
        }
        rowScale[i] = std::max(middle(low, high), leastExponentForBounds(w.rowLower[i], w.rowUpper[i]));
        for (int p = begin; p < end; ++p) {
            if (exponents[p] != NoExponent) {
                const int j = columns[p];
                const int e = exponents[p] - rowScale[i];
                columnLow[j] = std::min(columnLow[j], e);
                columnHigh[j] = std::max(columnHigh[j], e);
            }
        }
    }
    columnScale.assign(n + 1, 0);
    for (int j = 1; j <= n; ++j) {
        columnScale[j] =
            std::max(-middle(columnLow[j], columnHigh[j]), leastExponentForBounds(w.lower[j], w.upper[j]));
    }
    int objectiveLow = NoLowExponent;
    int objectiveHigh = NoHighExponent;
    for (int j = 1; j <= n; ++j) {
        if (const int exponent = significantExponent(w.cost[j]); exponent != NoExponent) {
            const int e = exponent + columnScale[j];
            objectiveLow = std::min(objectiveLow, e);
            objectiveHigh = std::max(objectiveHigh, e);
        }
    }
    rowScale[0] = rowScale[m + 1] = middle(objectiveLow, objectiveHigh);
}

// Scales rows 0..m of the tableau by the chosen exponents, with patternExponents current.
void scaleTableau(LinearWorkspace& w) {
    // Entries too small to scale become zero. Outside row 0, column 0 and the pattern every entry is
    // zero already.
    const auto scaleEntry = [](double& entry, int exponent) {
        entry = std::fabs(entry) >= 1e-20 ? timesPowerOfTwo(entry, exponent) : 0.0;
    };
    const int* columns = w.patternColumns.data();
    const std::vector<int>& exponents = w.patternExponents;
    double* objective = w.row(0);
    const int os = w.objectiveExponent();
    scaleEntry(objective[0], -os);
    for (int j = 1; j <= w.n; ++j) {
        scaleEntry(objective[j], w.columnExponent(j) - os);
    }
    // An entry with an exponent is normal and so is its scaled value (within 2^±550, see setColumnFactors):
    // the product with the power of two is the entry with that much added to its exponent field.
    for (int i = 1; i <= w.m; ++i) {
        double* row = w.row(i);
        const int shift = -w.rowExponent(i);
        scaleEntry(row[0], shift);
        for (int p = w.patternStart[i]; p < w.patternStart[i + 1]; ++p) {
            double& entry = row[columns[p]];
            const int exponent = w.columnExponent(columns[p]) + shift;
            if (exponents[p] != NoExponent) {
                const std::uint64_t bits = std::bit_cast<std::uint64_t>(entry);
                // The scaled value stays a normal double: its exponent field within 1..2046.
                assert(exponents[p] + exponent >= -1022 && exponents[p] + exponent <= 1023);
                entry = std::bit_cast<double>(bits + (static_cast<std::uint64_t>(exponent) << 52));
            } else {
                scaleEntry(entry, exponent);
            }
        }
    }
}

// Power-of-two scaling of rows and columns toward unit magnitudes: the tableau, and the start point, costs
// and row bounds with it.
void lpscale(LinearWorkspace& w) {
    chooseScale(w);
    scaleTableau(w);
    dropIfAllZero(w.columnScale);
    dropIfAllZero(w.rowScale);
    setColumnFactors(w);
    for (const int j : w.scaledColumns) {
        multiplyFinite(w.start[j], w.columnShrink[j]);
    }
    const int os = w.objectiveExponent();
    for (int j = 1; j <= w.n; ++j) {
        w.cost[j] = scaled(w.cost[j], w.columnExponent(j) - os);
    }
    for (int i = 1; i <= w.m; ++i) {
        const int e = -w.rowExponent(i);
        w.rowLower[i] = scaled(w.rowLower[i], e);
        w.rowUpper[i] = scaled(w.rowUpper[i], e);
        w.b[i] = scaled(w.b[i], e);
    }
}

// Every vector of the workspace but the tableau.
void allocateVectors(LinearWorkspace& w) {
    const std::size_t columns = w.n + 1;
    const std::size_t rows = w.m + 1;
    for (auto* v : {&w.lower, &w.upper, &w.start, &w.x, &w.cost}) {
        v->assign(columns, 0.0);
    }
    for (auto* v : {&w.rowLower, &w.rowUpper, &w.b}) {
        v->assign(rows, 0.0);
    }
    w.senses.assign(rows, RowSense{});
    w.values.assign(rows, 0.0);
    w.colVar.assign(columns, 0);
    w.rowVar.assign(rows, 0);
    w.columnOf.assign(columns + rows - 1, 0);
    w.colStatus.assign(columns, 'L');
    w.gainSign.assign(columns, 1.0);
    w.pendingArtificial.assign(rows, 0);
    w.artificialScale.assign(rows, 1.0);
    w.enteringColumn.assign(rows + 1, 0.0);
    w.enteringRows.assign(rows + 1, 0);
    w.enteringSupport.assign(rows + 1, 0);
    // The ratio test's rows of each sign and its candidates, with their ratios and bounds.
    w.ratioRows.assign(3 * rows, 0);
    w.ratioValues.assign(rows, 0.0);
    w.ratioBounds.assign(rows, 'L');
    w.chunkLargest.assign(columns / PricingChunk + 1, 0.0);
    w.staleChunks.assign(columns / PricingChunk / 64 + 1, 0);
    w.pivotColumns.assign(columns, 0);
    w.pivotValues.assign(columns, 0.0);
}

// The tableau, all zero: (m + 2) x (n + 2) doubles.
void allocateTableau(LinearWorkspace& w) {
    const std::size_t rows = w.m + 1;
    w.stride = w.n + 2;
    if (w.trackedRows == static_cast<int>(rows + 1) && w.trackedStride == w.stride) {
        // The last run's tableau had this shape: only where it may hold a nonzero is cleared, a stretch of
        // 64 entries at once where most of them may.
        const int words = w.rowNonzeros.words();
        for (int r = 0; r < w.trackedRows; ++r) {
            double* row = w.row(r);
            row[0] = 0.0;
            const std::uint64_t* bits = w.rowNonzeros.line(r);
            for (int k = 0; k < words; ++k) {
                const int first = k * 64;
                if (std::popcount(bits[k]) > DenseClearingCutoff) {
                    const int last = std::min<int>(first + 64, static_cast<int>(w.stride));
                    std::fill(row + first, row + last, 0.0);
                    continue;
                }
                for (std::uint64_t b = bits[k]; b != 0; b &= b - 1) {
                    row[first + std::countr_zero(b)] = 0.0;
                }
            }
        }
    } else {
        // +0.0 is all zero bits.
        w.tableau.resize((rows + 1) * w.stride);
        std::memset(w.tableau.data(), 0, w.tableau.size() * sizeof(double));
    }
    w.trackedRows = 0;
}

// The set-up of linearinit after the workspace exists; the run result of a failure, or -1.
int setUp(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    SolverControl& control = *run.control;
    allocateVectors(w);
    getbounds(control, w.lower.data() + 1, w.upper.data() + 1, w.rowLower.data() + 1, w.rowUpper.data() + 1);
    getstartpoint(control, w.start.data() + 1);
    w.callerRowLower.assign(w.rowLower.begin(), w.rowLower.end());
    w.callerRowUpper.assign(w.rowUpper.begin(), w.rowUpper.end());
    // A problem of a linear type is linear by its declaration: no probe, whose values at 8 may overflow
    // or round where the problem is plain. It never fails to evaluate either, which is all that the
    // evaluation at the start point looks for.
    const bool linearType = getprobkind(control) == 1;
    w.kind = linearType ? 1 : lpprobe(run);
    w.x.assign(w.start.begin(), w.start.end());
    if (!linearType && !evaluateAt(run, w.x)) {
        w.kind = 0;
    }
    // Refused before the tableau, which grows with the columns times the rows, is allocated.
    if (w.n > MaxColumns) {
        return ResultFailure;
    }
    allocateTableau(w);
    if (boundsCross(w)) {
        return ResultInfeasible;
    }
    if (!lpsetsenses(w)) {
        return rowWithoutSense(w);
    }
    if (const int failure = lpbuildtableau(run); failure >= 0) {
        return failure;
    }
    w.scaling = getprobinfo(control, probinfo::Scaling) != 0;
    if (w.scaling) {
        lpscale(w);
    }
    // The rows are checked as the solves see them, scaled.
    w.rowBoundsCross = rowBoundsCross(w);
    return w.kind == 1 ? -1 : ResultNotLinear;
}

} // namespace

void LinearWorkspace::reset() {
    n = 0;
    m = 0;
    maximise = false;
    kind = 0;
    verified = false;
    feasibilityTolerance = 1e-8;
    pricingTolerance = 1e-5;
    pivotTolerance = 1e-6;
    finePricingTolerance = 1e-8;
    scaling = false;
    // The tableau keeps its size as well: allocate clears it in one pass.
    for (auto* v : {&lower,          &upper,
                    &start,          &x,
                    &cost,           &rowLower,
                    &rowUpper,       &b,
                    &values,         &point,
                    &probeAtZero,    &probeAtEight,
                    &gainSign,       &enteringColumn,
                    &chunkLargest,   &pivotValues,
                    &backupTableau,  &columnShrink,
                    &columnGrow,     &ratioValues,
                    &termMagnitudes, &artificialScale,
                    &proofFactors,   &proofRowMoving,
                    &proofCosts,     &proofDuals,
                    &proofRay,       &proofRefinement,
                    &exactDuals,     &exactReducedCosts}) {
        v->clear();
    }
    proofHiddenSigns.clear();
    proofExactReducedCosts.clear();
    // The bounds in the caller's units that the evidence checks against.
    for (auto* v : {&callerRowLower, &callerRowUpper, &callerLower, &callerUpper}) {
        v->clear();
    }
    // The pattern's cells and exponents keep their size too: the starts say how many of them count.
    for (auto* v : {&patternStart, &columnPatternStart, &colVar, &rowVar, &columnOf, &enteringRows,
                    &enteringSupport, &pivotColumns, &columnScale, &rowScale, &rowScratch, &lowestExponent,
                    &highestExponent, &scaledColumns, &ratioRows}) {
        v->clear();
    }
    staleChunks.clear();
    pricedRow = -1;
    senses.clear();
    backupSenses.clear();
    readback.clear();
    colStatus.clear();
    ratioBounds.clear();
    freeColumns = false;
    pendingArtificial.clear();
    stride = 0;
    activeColumns = 0;
    enteringCount = 0;
    supportCount = 0;
    leavingBound = 'L';
    iterations = 0;
    antiCycling = false;
    rayColumn = 0;
    rayDirection = 1.0;
    rowBoundsCross = false;
    valuesAtSolution = false;
    setUpSetsSaved = false;
}

LinearWorkspace& workspaceOf(EngineRun& run) {
    return static_cast<LinearWorkspace&>(*run.engine);
}

std::unique_ptr<LinearWorkspace> newWorkspace() {
    if (!spareWorkspace) {
        return std::make_unique<LinearWorkspace>();
    }
    std::unique_ptr<LinearWorkspace> workspace = std::move(spareWorkspace);
    workspace->reset();
    return workspace;
}

std::unique_ptr<LinearWorkspace> takeWorkspace(EngineRun& run) {
    return std::unique_ptr<LinearWorkspace>(static_cast<LinearWorkspace*>(run.engine.release()));
}

void recycleWorkspace(std::unique_ptr<LinearWorkspace> workspace) {
    spareWorkspace = std::move(workspace);
}

bool evaluateAt(EngineRun& run, const std::vector<double>& point) {
    return evalfuncs(*run.control, workspaceOf(run).values.data(), point.data() + 1) != 0;
}

void scaleColumns(LinearWorkspace& w, int direction) {
    const std::vector<double>& factors = direction < 0 ? w.columnShrink : w.columnGrow;
    for (const int j : w.scaledColumns) {
        multiplyFinite(w.x[j], factors[j]);
        multiplyFinite(w.lower[j], factors[j]);
        multiplyFinite(w.upper[j], factors[j]);
    }
}

bool restoreSetUpTableau(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    if (!w.backupTableau.empty()) {
        std::copy(w.backupTableau.begin(), w.backupTableau.end(), w.tableau.begin());
        std::copy(w.backupSenses.begin(), w.backupSenses.end(), w.senses.begin());
        return true;
    }
    // Built as linearinit built it: the right-hand sides in the caller's units for the build, the
    // tableau scaled by the same exponents, which changes no significand bit; the vectors that the build
    // or the solve changed are put back.
    const std::vector<double> x = w.x;
    const std::vector<double> cost = w.cost;
    for (int i = 1; i <= w.m; ++i) {
        w.b[i] = scaled(w.b[i], w.rowExponent(i));
    }
    std::fill(w.tableau.begin(), w.tableau.end(), 0.0);
    const int failure = lpbuildtableau(run);
    if (failure < 0 && w.scaling) {
        entryExponents(w);
        scaleTableau(w);
    }
    w.x = x;
    w.cost = cost;
    // The senses and right-hand sides from the scaled row bounds, as before the first solve's set-up.
    lpsetsenses(w);
    return failure < 0;
}

bool columnBoundsCross(const LinearWorkspace& w) {
    return anyCross(w.lower, w.upper, w.n);
}

int linearinit(EngineRun& run) {
    SolverControl& control = *run.control;
    std::unique_ptr<LinearWorkspace> workspace = newWorkspace();
    LinearWorkspace& w = *workspace;
    run.engine = std::move(workspace);
    w.n = getprobinfo(control, probinfo::Columns);
    w.m = getprobinfo(control, probinfo::RowsWithObjective) -
          (getprobinfo(control, probinfo::ObjectiveInRows) != 0 ? 1 : 0);
    w.maximise = getprobinfo(control, probinfo::Maximises) != 0;
    gettolerance(control, w.feasibilityTolerance, tolerance::Feasibility);
    gettolerance(control, w.pricingTolerance, tolerance::Pricing);
    gettolerance(control, w.pivotTolerance, tolerance::Pivot);
    w.finePricingTolerance = std::min(w.pricingTolerance, w.feasibilityTolerance);
    if (w.n <= 0 || w.m < 0) {
        run.result = ResultFailure;
        return 0;
    }
    int failure;
    try {
        failure = setUp(run);
    } catch (const std::bad_alloc&) {
        failure = ResultOutOfMemory;
    }
    if (failure >= 0) {
        run.result = failure;
        return 0;
    }
    run.count = w.n;
    run.lower = w.lower.data() + 1;
    run.upper = w.upper.data() + 1;
    run.x = w.x.data() + 1;
    run.result = ResultSolved;
    return 1;
}

} // namespace lindral
