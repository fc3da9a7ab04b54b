#include "solver/linear/linearInvariants.h"
#include "solver/linear/linearWorkspace.h"
#include "solver/problemAccess.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <utility>

namespace lindral {
namespace {

bool negligible(double value) {
    return std::fabs(value) <= NegligibleEntry;
}

// Two doubles, which every target's vector registers hold.
using Lanes = double __attribute__((vector_size(2 * sizeof(double))));

Lanes lanesAt(const double* values) {
    Lanes lanes;
    std::memcpy(&lanes, values, sizeof lanes);
    return lanes;
}

// The larger lane by lane as std::max(a, b) takes it: a NaN in b is never the larger.
Lanes larger(Lanes a, Lanes b) {
    return b > a ? b : a;
}

// -value, except that a zero stays +0: the sign of a zero is no result, and a zero is left as it is.
double negated(double value) {
    return 0.0 - value;
}

// Where the tableau as linearinit left it may hold a nonzero outside column 0: row 0 where it is not zero,
// and the pattern.
void markSetUpNonzeros(LinearWorkspace& w) {
    w.rowNonzeros.reset(w.m + 2, w.n + 1);
    w.columnNonzeros.reset(w.n + 1, w.m + 2);
    for (int j = 1; j <= w.n; ++j) {
        if (w.t(0, j) != 0.0) {
            w.markNonzero(0, j);
        }
    }
    for (int i = 1; i <= w.m; ++i) {
        for (const int j : w.patternOf(i)) {
            w.markNonzero(i, j);
        }
    }
}

// Places every column at its starting bound and makes every row's value non-negative.
void lpsetup(LinearWorkspace& w) {
    const int n = w.n;
    const int m = w.m;
    for (int j = 1; j <= n; ++j) {
        const double lo = w.lower[j];
        const double up = w.upper[j];
        const bool finiteLower = lo > -Infinity;
        const bool finiteUpper = up < Infinity;
        char status;
        double value;
        if (lo == up) {
            status = 'F';
            value = lo;
        } else if (finiteLower && finiteUpper) {
            const bool atUpper = 2.0 * w.x[j] > lo + up;
            status = atUpper ? 'U' : 'L';
            value = atUpper ? up : lo;
        } else if (finiteUpper) {
            status = 'U';
            value = up;
        } else if (finiteLower) {
            status = 'L';
            value = lo;
        } else {
            status = 'X';
            value = 0.0;
        }
        w.setStatus(j, status);
        w.x[j] = value;
    }
    w.freeColumns = std::find(w.colStatus.begin() + 1, w.colStatus.end(), 'X') != w.colStatus.end();
    // Each row's value at the starting point, the columns taken in increasing order; a column at zero
    // changes no row, and a column changes only the rows where it may hold a nonzero.
    double* objective = w.row(0);
    for (int j = 1; j <= n; ++j) {
        const double value = w.x[j];
        if (std::fabs(value) <= NegligibleEntry) {
            continue;
        }
        if (std::fabs(objective[j]) > NegligibleEntry) {
            objective[0] -= value * objective[j];
        }
        for (const int i : w.columnPatternOf(j)) {
            double* row = w.row(i);
            if (std::fabs(row[j]) > NegligibleEntry) {
                row[0] -= value * row[j];
            }
        }
    }
    if (w.setUpSetsSaved) {
        w.rowNonzeros = w.setUpRowNonzeros;
        w.columnNonzeros = w.setUpColumnNonzeros;
    } else {
        markSetUpNonzeros(w);
        // The tableau is backed up for repeated solves: so are its sets.
        if (!w.backupTableau.empty()) {
            w.setUpRowNonzeros = w.rowNonzeros;
            w.setUpColumnNonzeros = w.columnNonzeros;
            w.setUpSetsSaved = true;
        }
    }
    w.trackedRows = m + 2;
    w.trackedStride = w.stride;
    for (int i = 1; i <= m; ++i) {
        if (w.t(i, 0) < 0.0) {
            double* row = w.row(i);
            row[0] = negated(row[0]);
            for (const int j : w.patternOf(i)) {
                row[j] = negated(row[j]);
            }
            RowSense& s = w.senses[i];
            if (s.sense == '<') {
                s.sense = '>';
            } else if (s.sense == '>') {
                s.sense = '<';
            }
            ++s.negations;
        }
    }
    // A sum that starts at +0 is the same whether or not the zero entries outside the pattern are added.
    double* phase1 = w.row(m + 1);
    std::fill(phase1, phase1 + n + 1, 0.0);
    w.artificialScaleSum = 0.0;
    for (int i = 1; i <= m; ++i) {
        if (w.senses[i].sense != '<') {
            const double* row = w.row(i);
            phase1[0] += row[0];
            w.artificialScale[i] = 1.0 + row[0] + std::fabs(w.b[i]);
            w.artificialScaleSum += w.artificialScale[i];
            for (const int j : w.patternOf(i)) {
                phase1[j] += row[j];
            }
            w.rowNonzeros.unite(m + 1, w.rowNonzeros.line(i));
        }
    }
    w.rowNonzeros.forEach(m + 1, [&](int j) { w.columnNonzeros.set(j, m + 1); });
    for (int j = 1; j <= n; ++j) {
        w.colVar[j] = j;
        w.columnOf[j] = j;
    }
    for (int i = 1; i <= m; ++i) {
        w.rowVar[i] = n + i;
        w.columnOf[n + i] = w.zeroColumn();
    }
    w.activeColumns = n;
    w.pricedRow = -1;
    std::fill(w.pendingArtificial.begin(), w.pendingArtificial.end(), 1);
    assert(nonzeroSetsCover(w, m + 1));
}

// Bland's rule: the candidate column whose variable has the lowest index, or 0 when none improves. It
// leaves the chunks' stale marks as they are, for the largest-gain pricing that follows.
int lowestIndexCandidate(const LinearWorkspace& w, int p) {
    const double* row = w.row(p);
    int chosen = 0;
    for (int j = 1; j <= w.activeColumns; ++j) {
        const bool candidate = w.colStatus[j] == 'X' ? std::fabs(row[j]) > w.pricingTolerance
                                                     : row[j] * w.gainSign[j] > w.pricingTolerance;
        if (candidate && (chosen == 0 || w.colVar[j] < w.colVar[chosen])) {
            chosen = j;
        }
    }
    return chosen;
}

// The entering column for pricing row p, or 0 when none improves.
int lpprice(LinearWorkspace& w, int p) {
    if (w.antiCycling) {
        return lowestIndexCandidate(w, p);
    }
    const double* row = w.row(p);
    // A free column that would improve enters at once, the first one first.
    if (w.freeColumns) {
        for (int j = 1; j <= w.activeColumns; ++j) {
            if (w.colStatus[j] == 'X' && std::fabs(row[j]) > w.pricingTolerance) {
                return j;
            }
        }
    }
    // The gain is |e| for a candidate and never positive otherwise; the first column of the largest gain
    // wins. The largest gain of each chunk of columns is kept from the last pricing on this row and found
    // again, four columns at a time, only where a column changed; then the first chunk that holds the
    // largest of all is searched for its first column there.
    const double* sign = w.gainSign.data();
    const int active = w.activeColumns;
    const int chunks = (active + PricingChunk - 1) / PricingChunk;
    double* chunkLargest = w.chunkLargest.data();
    std::uint64_t* stale = w.staleChunks.data();
    const int staleWords = static_cast<int>(w.staleChunks.size());
    if (w.pricedRow != p) {
        w.pricedRow = p;
        w.touchAllColumns();
    }
    const auto gainAt = [&](int k) { return row[k] * sign[k]; };
    for (int word = 0; word < staleWords; ++word) {
        for (std::uint64_t bits = stale[word]; bits != 0; bits &= bits - 1) {
            const int c = word * 64 + std::countr_zero(bits);
            if (c >= chunks) {
                break;
            }
            const int first = 1 + c * PricingChunk;
            if (first + PricingChunk <= active + 1) {
                // Two independent runs of two lanes, so that no comparison waits for the one before it.
                Lanes low{};
                Lanes high{};
                for (int j = first; j < first + PricingChunk; j += 4) {
                    low = larger(low, lanesAt(row + j) * lanesAt(sign + j));
                    high = larger(high, lanesAt(row + j + 2) * lanesAt(sign + j + 2));
                }
                const Lanes both = larger(low, high);
                chunkLargest[c] = std::max(both[0], both[1]);
            } else {
                chunkLargest[c] = 0.0;
                for (int j = first; j <= active; ++j) {
                    chunkLargest[c] = std::max(chunkLargest[c], gainAt(j));
                }
            }
        }
        stale[word] = 0;
    }
    assert(pricingChunksCurrent(w, p));
    double gain = 0.0;
    for (int c = 0; c < chunks; ++c) {
        gain = std::max(gain, chunkLargest[c]);
    }
    if (!(gain > w.pricingTolerance)) {
        return 0;
    }
    // Both searches end at the gain they were given, which is some chunk's and some column's there.
    int c = 0;
    while (chunkLargest[c] != gain) {
        ++c;
        assert(c < chunks);
    }
    int j = 1 + c * PricingChunk;
    while (gainAt(j) != gain) {
        ++j;
        assert(j <= active && j < 1 + (c + 1) * PricingChunk);
    }
    return j;
}

// Reads the entering column q once for the ratio test and the pivot, from its nonzeros: its entries in
// rows 0..lastRow and the rows whose entry the pivot does not skip. Rows whose entry has become zero
// leave the column's set.
void gatherColumn(LinearWorkspace& w, int q, int lastRow) {
    double* column = w.enteringColumn.data();
    int* rows = w.enteringRows.data();
    int* support = w.enteringSupport.data();
    int count = 0;
    int supportCount = 0;
    const double* top = w.tableau.data() + q;
    const std::size_t stride = w.stride;
    w.columnNonzeros.retain(q, [&](int i) {
        const double entry = top[i * stride];
        column[i] = entry;
        support[supportCount] = i;
        supportCount += entry != 0.0 ? 1 : 0;
        rows[count] = i;
        count += negligible(entry) ? 0 : 1;
        return entry != 0.0;
    });
    // A row past lastRow can only be the last one, m + 1.
    if (supportCount > 0 && support[supportCount - 1] > lastRow) {
        --supportCount;
        count -= count > 0 && rows[count - 1] > lastRow ? 1 : 0;
    }
    w.enteringCount = count;
    w.supportCount = supportCount;
}

// Lexicographic choice between two rows with equal ratios; returns the row to keep. The rows' entries,
// each divided by the row's entry in column q, are compared column by column in the order of the columns'
// variables, from the lowest up to (not including) the lower of the two rows' variables; the first
// difference decides, and without one the rows' variables do.
int lptiebreak(const LinearWorkspace& w, int r1, int r2, int q, bool increasing) {
    const double* row1 = w.row(r1);
    const double* row2 = w.row(r2);
    const int* columnOf = w.columnOf.data();
    const int v1 = w.rowVar[r1];
    const int v2 = w.rowVar[r2];
    const int limit = std::min(v1, v2);
    // The row that column k decides for, or 0 when the column leaves the two rows equal.
    const std::uint64_t magnitude = ~(std::uint64_t{1} << 63);
    const std::uint64_t threshold = std::bit_cast<std::uint64_t>(NegligibleEntry);
    const auto decide = [&](int k) {
        // A basic variable reads the zero column. Two negligible entries both count as zero: equal,
        // whatever they divide by. Magnitudes order as their bits do, and the bits of two magnitudes
        // together are at least the larger's: when those are at most the threshold's, both are negligible
        // (the usual case, two zeros), and the exact test is not needed.
        std::uint64_t bits1;
        std::uint64_t bits2;
        std::memcpy(&bits1, row1 + k, sizeof bits1);
        std::memcpy(&bits2, row2 + k, sizeof bits2);
        if (((bits1 | bits2) & magnitude) <= threshold) {
            return 0;
        }
        if ((negligible(row1[k]) && negligible(row2[k])) || k == q) {
            return 0;
        }
        const double s1 = (negligible(row1[k]) ? 0.0 : row1[k]) / row1[q];
        const double s2 = (negligible(row2[k]) ? 0.0 : row2[k]) / row2[q];
        if (s1 == s2) {
            return 0;
        }
        if (increasing) {
            return s1 < s2 ? r1 : r2;
        }
        return s1 > s2 ? r1 : r2;
    };
    // Two variables per round, which halves the loop's own work on the many that leave the rows equal.
    int variable = 1;
    for (; variable + 1 < limit; variable += 2) {
        if (const int row = decide(columnOf[variable]); row != 0) {
            return row;
        }
        if (const int row = decide(columnOf[variable + 1]); row != 0) {
            return row;
        }
    }
    if (variable < limit) {
        if (const int row = decide(columnOf[variable]); row != 0) {
            return row;
        }
    }
    if (increasing) {
        return v2 < v1 ? r1 : r2;
    }
    return v2 < v1 ? r2 : r1;
}

bool basicOnBound(const LinearWorkspace& w) {
    for (int i = 1; i <= w.m; ++i) {
        const int variable = w.rowVar[i];
        const double value = w.t(i, 0);
        if (value == w.variableLower(variable) || value == w.variableUpper(variable)) {
            return true;
        }
    }
    return false;
}

enum class RatioOutcome { Pivot, Flip, Unbounded };

struct Ratio {
    RatioOutcome outcome;
    int row;
};

// Two-pass ratio test for entering column q on pricing row p, over the rows whose entry passes the
// tolerance.
Ratio lpratio(LinearWorkspace& w, int p, int q, double tolerance) {
    const bool increasing = w.t(p, q) > 0.0;
    // The rows in increasing order: row 0 first and row m + 1 last, where they hold a nonzero, are no
    // constraints.
    std::span<const int> rows = w.enteringNonzeros();
    if (!rows.empty() && rows.front() == 0) {
        rows = rows.subspan(1);
    }
    if (!rows.empty() && rows.back() > w.m) {
        rows = rows.first(rows.size() - 1);
    }
    const double* column = w.enteringColumn.data();
    const std::size_t size = rows.size();
    // The rows whose entry passes the tolerance, positive ones then negative ones, each in increasing
    // order, sorted in one pass. Rows the pivot skips are far below the tolerance. No branch here or
    // below depends on an entry until the ratios are compared.
    int* positive = w.ratioRows.data();
    int* negative = positive + size;
    std::size_t positives = 0;
    std::size_t negatives = 0;
    for (const int i : rows) {
        positive[positives] = i;
        negative[negatives] = i;
        positives += column[i] > tolerance ? 1 : 0;
        negatives += -column[i] > tolerance ? 1 : 0;
    }
    // The candidates in the order they are considered, each with its ratio and the bound its basic
    // variable meets: it falls toward its lower bound when the entry's sign agrees with the entering
    // variable's direction, else it rises toward its upper bound (a row variable has none). Rows whose
    // bound is infinite are no candidates.
    int* candidates = negative + size;
    double* ratios = w.ratioValues.data();
    char* letters = w.ratioBounds.data();
    std::size_t count = 0;
    const auto add = [&](std::span<const int> rowsOfSign, bool towardLower) {
        for (const int i : rowsOfSign) {
            const int variable = w.rowVar[i];
            const double bound = towardLower ? w.variableLower(variable) : w.variableUpper(variable);
            candidates[count] = i;
            ratios[count] = std::fabs((w.t(i, 0) - bound) / column[i]);
            letters[count] = towardLower ? 'L' : 'U';
            count += (towardLower ? bound > -Infinity : bound < Infinity) ? 1 : 0;
        }
    };
    add({positive, positives}, increasing);
    add({negative, negatives}, !increasing);
    // The smallest ratio as a walk that takes each candidate below the best so far finds it, and the
    // last candidate it took; the candidates after it with the same ratio then meet the tie-break in turn.
    int chosen = 0;
    double best = Infinity;
    if (count > 0) {
        std::size_t taken = 0;
        best = ratios[0];
        for (std::size_t k = 1; k < count; ++k) {
            const bool below = ratios[k] < best;
            taken = below ? k : taken;
            best = below ? ratios[k] : best;
        }
        std::size_t kept = taken;
        for (std::size_t k = taken + 1; k < count; ++k) {
            if (ratios[k] != best) {
                continue;
            }
            const bool replaces = w.antiCycling ? w.rowVar[candidates[k]] < w.rowVar[candidates[kept]]
                                                : lptiebreak(w, candidates[kept], candidates[k], q,
                                                             increasing) == candidates[k];
            kept = replaces ? k : kept;
        }
        chosen = candidates[kept];
        w.leavingBound = letters[kept];
    }
    const int entering = w.colVar[q];
    if (!w.isRowVariable(entering) && w.lower[entering] > -Infinity && w.upper[entering] < Infinity) {
        const double range = w.upper[entering] - w.lower[entering];
        if (range < best || (range == best && !basicOnBound(w))) {
            w.leavingBound = w.colStatus[q] == 'L' ? 'U' : 'L';
            return {RatioOutcome::Flip, 0};
        }
    }
    if (chosen == 0) {
        return {RatioOutcome::Unbounded, 0};
    }
    return {RatioOutcome::Pivot, chosen};
}

// Moves a nonbasic column to its other bound without a basis change.
void lpflip(LinearWorkspace& w, int q) {
    ++w.iterations;
    const int variable = w.colVar[q];
    const double target = w.leavingBound == 'U' ? w.upper[variable] : w.lower[variable];
    const double change = target - w.x[variable];
    w.x[variable] = target;
    w.setStatus(q, w.leavingBound);
    w.touchColumn(q);
    if (std::fabs(change) > NegligibleEntry) {
        for (const int i : w.enteringNonzeros()) {
            const double entry = w.enteringColumn[i];
            if (std::fabs(entry) > NegligibleEntry) {
                w.t(i, 0) -= change * entry;
            }
        }
    }
}

// Row `row` less `factor` times the pivot row, in the pivot row's columns (`count` of them, with their
// entries): two entries per lane pair, the same products and differences as one at a time, both read before
// either is written, which is safe because the columns differ.
void eliminate(double* row, double factor, const int* columns, const double* values, int count) {
    const Lanes factors = {factor, factor};
    int c = 0;
    for (; c + 4 <= count; c += 4) {
        const int k0 = columns[c];
        const int k1 = columns[c + 1];
        const int k2 = columns[c + 2];
        const int k3 = columns[c + 3];
        const Lanes low = Lanes{row[k0], row[k1]} - factors * lanesAt(values + c);
        const Lanes high = Lanes{row[k2], row[k3]} - factors * lanesAt(values + c + 2);
        row[k0] = low[0];
        row[k1] = low[1];
        row[k2] = high[0];
        row[k3] = high[1];
    }
    for (; c < count; ++c) {
        row[columns[c]] -= factor * values[c];
    }
}

// The same for two different rows at once.
void eliminateTwo(double* a, double factorA, double* b, double factorB, const int* columns,
                  const double* values, int count) {
    const Lanes factorsA = {factorA, factorA};
    const Lanes factorsB = {factorB, factorB};
    const auto pair = [&](int c) {
        const int k0 = columns[c];
        const int k1 = columns[c + 1];
        const Lanes pivot = lanesAt(values + c);
        const Lanes newA = Lanes{a[k0], a[k1]} - factorsA * pivot;
        const Lanes newB = Lanes{b[k0], b[k1]} - factorsB * pivot;
        a[k0] = newA[0];
        a[k1] = newA[1];
        b[k0] = newB[0];
        b[k1] = newB[1];
    };
    // Four columns per round, which halves the loop's own work.
    int c = 0;
    for (; c + 4 <= count; c += 4) {
        pair(c);
        pair(c + 2);
    }
    if (c + 2 <= count) {
        pair(c);
        c += 2;
    }
    if (c < count) {
        a[columns[c]] -= factorA * values[c];
        b[columns[c]] -= factorB * values[c];
    }
}

// Condensed pivot on row r and the entering column q, over the rows that the column was gathered from.
void lppivot(LinearWorkspace& w, int r, int q) {
    ++w.iterations;
    const double* column = w.enteringColumn.data();
    const int entering = w.colVar[q];
    if (!w.isRowVariable(entering) && w.colStatus[q] != 'X') {
        const double value = w.x[entering];
        if (std::fabs(value) > NegligibleEntry) {
            for (const int i : w.enteringRowsAll()) {
                w.t(i, 0) += value * column[i];
            }
        }
    }
    const int leaving = w.rowVar[r];
    char leavingStatus = 'L';
    if (!w.isRowVariable(leaving)) {
        const double value = w.leavingBound == 'U' ? w.upper[leaving] : w.lower[leaving];
        w.x[leaving] = value;
        w.t(r, 0) -= value;
        leavingStatus = w.leavingBound;
    }
    double* pivotRow = w.row(r);
    const double e = 1.0 / column[r];
    int* pivotColumns = w.pivotColumns.data();
    double* pivotValues = w.pivotValues.data();
    // Only the row's nonzeros are scaled; entry q is set to e last. Column 0 is read as it is, the others
    // through the row's set, which loses the entries that have become zero.
    int count = 0;
    // A zero entry is left as it is (e may be negative: the factor is 1 there) and not counted; entry q,
    // set to e last, counts as zero meanwhile. No branch depends on an entry.
    const double factors[2] = {e, 1.0};
    const auto scale = [&](int k) {
        const double entry = pivotRow[k];
        const double scaledEntry = entry * factors[entry == 0.0];
        pivotRow[k] = scaledEntry;
        pivotColumns[count] = k;
        pivotValues[count] = scaledEntry;
        count += static_cast<int>(!negligible(scaledEntry));
        return entry != 0.0;
    };
    pivotRow[q] = 0.0;
    scale(0);
    w.rowNonzeros.retain(r, scale);
    w.rowNonzeros.set(r, q);
    // The rows that the pivot changes may now hold a nonzero wherever the pivot row does.
    const std::uint64_t* pivotSet = w.rowNonzeros.line(r);
    const std::uint64_t* enteringSet = w.columnNonzeros.line(q);
    // Column 0, when the row holds it, comes first.
    const int firstColumn = count > 0 && pivotColumns[0] == 0 ? 1 : 0;
    w.columnNonzeros.uniteEach({pivotColumns + firstColumn, static_cast<std::size_t>(count - firstColumn)},
                               enteringSet);
    // Pricing finds the largest gain again where the row changed: in every chunk, when the row changed in
    // more columns than there are chunks.
    if (count - firstColumn < static_cast<int>(w.chunkLargest.size())) {
        for (int c = firstColumn; c < count; ++c) {
            w.touchColumn(pivotColumns[c]);
        }
        w.touchColumn(q);
    } else {
        w.touchAllColumns();
    }
    // The other rows two at a time, which reads each pivot entry once for both.
    int held = -1;
    for (const int i : w.enteringNonzeros()) {
        if (i == r) {
            continue;
        }
        if (held < 0) {
            held = i;
            continue;
        }
        eliminateTwo(w.row(held), column[held], w.row(i), column[i], pivotColumns, pivotValues, count);
        held = -1;
    }
    if (held >= 0) {
        eliminate(w.row(held), column[held], pivotColumns, pivotValues, count);
    }
    for (const int i : w.enteringNonzeros()) {
        if (i != r) {
            w.t(i, q) = -e * column[i];
            w.rowNonzeros.unite(i, pivotSet);
        }
    }
    pivotRow[q] = e;
    std::swap(w.colVar[q], w.rowVar[r]);
    w.columnOf[w.colVar[q]] = q;
    w.columnOf[w.rowVar[r]] = w.zeroColumn();
    w.setStatus(q, leavingStatus);
}

// After a row's own variable left the basis for the first time: an equality's artificial is retired
// behind the active columns, a '>' row's becomes its surplus.
void retireArtificial(LinearWorkspace& w, int q) {
    const int variable = w.colVar[q];
    if (!w.isRowVariable(variable)) {
        return;
    }
    const int i = variable - w.n;
    if (!w.pendingArtificial[i]) {
        return;
    }
    w.pendingArtificial[i] = 0;
    const int lastRow = w.m + 1;
    if (w.senses[i].sense == '=') {
        // Only the rows where either column holds a nonzero change; their sets keep both columns.
        const int last = w.activeColumns;
        w.columnNonzeros.forEachInEither(q, last, [&](int r) {
            double& moved = w.t(r, q);
            double& other = w.t(r, last);
            const double artificial = moved;
            moved = other;
            other = negated(artificial);
            w.rowNonzeros.set(r, q);
            w.rowNonzeros.set(r, last);
        });
        w.columnNonzeros.swapLines(q, last);
        std::swap(w.colVar[q], w.colVar[last]);
        w.columnOf[w.colVar[q]] = q;
        w.columnOf[w.colVar[last]] = last;
        std::swap(w.colStatus[q], w.colStatus[last]);
        std::swap(w.gainSign[q], w.gainSign[last]);
        w.touchColumn(q);
        w.touchColumn(last);
        --w.activeColumns;
    } else if (w.senses[i].sense == '>') {
        w.t(lastRow, q) += 1.0;
        w.markNonzero(lastRow, q);
        w.touchColumn(q);
        w.columnNonzeros.forEach(q, [&](int r) { w.t(r, q) = negated(w.t(r, q)); });
    }
}

// The current point in the caller's units: nonbasic columns at their values, basic ones from column 0.
std::vector<double> currentPoint(const LinearWorkspace& w) {
    std::vector<double> point = w.x;
    for (int i = 1; i <= w.m; ++i) {
        if (!w.isRowVariable(w.rowVar[i])) {
            point[w.rowVar[i]] = w.t(i, 0);
        }
    }
    for (int j = 1; j <= w.n; ++j) {
        point[j] = scaled(point[j], w.columnExponent(j));
    }
    return point;
}

// The point meets the rows that phase 1 sums: the sum is within the tolerance, or else every artificial
// still basic is within the tolerance relative to its own row's scale (its rounding grows with the row's
// values; one sum over all rows would let one small row off by the others' size).
bool phaseOneFeasible(const LinearWorkspace& w) {
    const double sum = w.t(w.m + 1, 0);
    if (sum <= w.feasibilityTolerance) {
        return true;
    }
    // Artificials within their rows' tolerances sum to no more than this: most of phase 1 stops here,
    // without a pass over the rows.
    if (sum > w.feasibilityTolerance * w.artificialScaleSum) {
        return false;
    }
    for (int r = 1; r <= w.m; ++r) {
        const int i = w.rowVar[r] - w.n;
        if (i > 0 && w.pendingArtificial[i] && w.senses[i].sense != '<' &&
            w.t(r, 0) > w.feasibilityTolerance * w.artificialScale[i]) {
            return false;
        }
    }
    return true;
}

// Reports progress; the run result that ends the solve, or -1 to go on.
int lpreport(EngineRun& run, bool actOnStop) {
    LinearWorkspace& w = workspaceOf(run);
    SolverControl& control = *run.control;
    const double infeasibility = w.t(w.m + 1, 0);
    int stop;
    // Feasible as the end of phase 1 judges it, so that a stopped solve's status says the same.
    if (phaseOneFeasible(w)) {
        const double objective = scaled(w.t(0, 0), w.objectiveExponent());
        stop = reportprogress(control, ReportIteration, w.iterations, w.maximise ? -objective : objective);
    } else {
        stop = reportprogress(control, ReportIteration | ReportInfeasibility, w.iterations, infeasibility);
    }
    if (stop == 0 || !actOnStop) {
        return -1;
    }
    evaluateAt(run, currentPoint(w));
    switch (reportprogress(control, 0, 0, 0.0)) {
    case StopIterationLimit:
        return ResultIterationLimit;
    case StopCallback:
        return ResultCallbackStop;
    case StopTimeLimit:
        return ResultTimeLimit;
    default:
        return -1;
    }
}

// The iterations of a phase on pricing row p; the run result that ended it early, or -1 when no column
// enters, or, with a stall limit, when that many iterations in a row have not lowered the value of the
// pricing row (the phase-1 sum, or the objective in minimising form). Without one, a stall of more than
// m + n iterations switches to Bland's rule, which cannot cycle, until the value falls again: the
// lexicographic tie-break compares entries that rounding has touched, and can circle among degenerate
// bases.
int lpiterate(EngineRun& run, int p, int lastRow, bool phaseOne, int stallLimit = -1) {
    LinearWorkspace& w = workspaceOf(run);
    // Bland's rule only for this phase's stall.
    const ScopedSetting scope(w.antiCycling, false);
    double lowestSum = w.t(p, 0);
    int stalled = 0;
    for (;;) {
        const int q = lpprice(w, p);
        if (q == 0) {
            return -1;
        }
        gatherColumn(w, q, lastRow);
        const Ratio ratio = lpratio(w, p, q, w.pivotTolerance);
        if (ratio.outcome == RatioOutcome::Unbounded) {
            w.rayColumn = q;
            w.rayDirection = w.t(p, q) > 0.0 ? 1.0 : -1.0;
            return ResultUnbounded;
        }
        if (ratio.outcome == RatioOutcome::Flip) {
            lpflip(w, q);
        } else {
            lppivot(w, ratio.row, q);
            if (phaseOne) {
                retireArtificial(w, q);
            }
        }
        if (const int stop = lpreport(run, true); stop >= 0) {
            return stop;
        }
        const double sum = w.t(p, 0);
        stalled = sum < lowestSum ? 0 : stalled + 1;
        lowestSum = std::min(lowestSum, sum);
        if (stallLimit >= 0 && stalled > stallLimit) {
            return -1;
        }
        w.antiCycling = stallLimit < 0 && stalled > w.m + w.n;
    }
}

// Phase 1: prices on the phase-1 row and keeps it updated; a row's artificial retires when it first
// leaves the basis.
int lpphase1(EngineRun& run) {
    const int phaseRow = workspaceOf(run).m + 1;
    return lpiterate(run, phaseRow, phaseRow, true);
}

// A phase again with the fine pricing tolerance, for as long as its value keeps falling: the pricing
// tolerance is absolute, and on a badly scaled problem columns whose entries lie below it can still carry
// the value down a long way. It ends when m + n iterations in a row have not lowered the value: as many as
// there are variables, enough for a degenerate stretch to pass every one of them once.
int lpcontinue(EngineRun& run, int p, int lastRow, bool phaseOne) {
    LinearWorkspace& w = workspaceOf(run);
    const ScopedSetting fine(w.pricingTolerance, w.finePricingTolerance);
    return lpiterate(run, p, lastRow, phaseOne, w.m + w.n);
}

// Phase 2: prices on the objective row; the phase-1 row is no longer updated. Once no column passes the
// pricing tolerance, the fine pricing goes on while the objective falls.
int lpphase2(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    const int result = lpiterate(run, 0, w.m, false);
    if (result >= 0) {
        return result;
    }
    return lpcontinue(run, 0, w.m, false);
}

// Takes the artificials of the rows that phase 1 left basic out of the basis where it can.
void lpdriveout(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    for (int i = 1; i <= w.m; ++i) {
        if (!w.pendingArtificial[i]) {
            continue;
        }
        const char sense = w.senses[i].sense;
        if (sense == '<') {
            w.pendingArtificial[i] = 0;
        } else if (sense == '=') {
            int best = 0;
            double magnitude = 0.0;
            w.rowNonzeros.forEach(i, [&](int k) {
                if (k <= w.activeColumns && std::fabs(w.t(i, k)) > magnitude) {
                    best = k;
                    magnitude = std::fabs(w.t(i, k));
                }
            });
            if (magnitude > w.pivotTolerance) {
                gatherColumn(w, best, w.m + 1);
                lppivot(w, i, best);
                retireArtificial(w, best);
                lpreport(run, false);
            }
        } else {
            double* row = w.row(i);
            row[0] = negated(row[0]);
            w.rowNonzeros.forEach(i, [&](int j) { row[j] = negated(row[j]); });
            w.pendingArtificial[i] = 0;
        }
    }
}

// Basic column values into x, and optimal-side rounding noise out of the objective row.
void lpfinish(LinearWorkspace& w) {
    for (int i = 1; i <= w.m; ++i) {
        if (!w.isRowVariable(w.rowVar[i])) {
            w.x[w.rowVar[i]] = w.t(i, 0);
        }
    }
    // An entry on the wrong side for its column's bound ('L' positive, 'U' negative) is noise: its gain
    // sign makes it positive; fixed and free columns have none.
    double* objective = w.row(0);
    const double* sign = w.gainSign.data();
    for (int j = 1; j <= w.activeColumns; ++j) {
        const double entry = objective[j];
        objective[j] = entry * sign[j] > 0.0 ? 0.0 : entry;
    }
}

// The end of phase 1: feasible when its sum is within the tolerance, or else when each artificial still
// basic is within the tolerance relative to its row's terms at the point, as the final check judges the
// row. The residues of a feasible end are taken into their rows' right-hand sides, so that driving an
// artificial out is a degenerate pivot that moves no variable past its bound.
bool lpphaseoneend(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    if (w.t(w.m + 1, 0) <= w.feasibilityTolerance) {
        return true;
    }
    if (!termMagnitudes(run, currentPoint(w))) {
        return false;
    }
    const auto artificialRow = [&](int r) {
        const int i = w.rowVar[r] - w.n;
        return i > 0 && w.pendingArtificial[i] && w.senses[i].sense != '<' ? i : 0;
    };
    bool within = true;
    for (int r = 1; r <= w.m; ++r) {
        if (const int i = artificialRow(r); i != 0) {
            const double scale = 1.0 + std::fabs(w.b[i]) + w.termMagnitudes[i - 1];
            within = within && w.t(r, 0) <= w.feasibilityTolerance * scale;
        }
    }
    if (!within) {
        return false;
    }
    for (int r = 1; r <= w.m; ++r) {
        if (artificialRow(r) != 0) {
            w.t(w.m + 1, 0) -= w.t(r, 0);
            w.t(r, 0) = 0.0;
        }
    }
    return true;
}

// The basic column furthest outside a bound beyond the feasibility tolerance, relative to the bound's
// size: its tableau row and the bound ('L' or 'U'), or row 0 when every basic column is within.
std::pair<int, char> worstBasicColumn(const LinearWorkspace& w) {
    int worstRow = 0;
    char bound = 'L';
    double worst = w.feasibilityTolerance;
    for (int r = 1; r <= w.m; ++r) {
        const int k = w.rowVar[r];
        if (w.isRowVariable(k)) {
            continue;
        }
        const double value = w.t(r, 0);
        // The unit beside a column's bound is the evidence's: 1 in the caller's units, or the column's
        // scale where that is smaller.
        const double unit = std::min(1.0, scaled(1.0, -w.columnExponent(k)));
        const double below = (w.lower[k] - value) / (std::fabs(w.lower[k]) + unit);
        const double above = (value - w.upper[k]) / (std::fabs(w.upper[k]) + unit);
        if (below > worst || above > worst) {
            worstRow = r;
            bound = below > above ? 'L' : 'U';
            worst = std::max(below, above);
        }
    }
    return {worstRow, bound};
}

// Dual simplex steps that take basic columns which lie outside their bounds back onto them: the column
// leaves at the bound it passed, and the column that enters is the one that moves it there at the least
// cost to the objective row, so that phase 2 starts again from a point inside the bounds. The ratio test
// passes over entries below the pivot tolerance, and on a badly scaled problem the basic variables of
// those rows can drift past their bounds over many steps.
void lprepairbounds(LinearWorkspace& w) {
    for (int step = 0; step < w.m + w.n; ++step) {
        const auto [r, bound] = worstBasicColumn(w);
        if (r == 0) {
            return;
        }
        const double* row = w.row(r);
        const double* objective = w.row(0);
        int q = 0;
        double best = Infinity;
        for (int j = 1; j <= w.activeColumns; ++j) {
            const double e = row[j];
            const char status = w.colStatus[j];
            if (std::fabs(e) <= w.pivotTolerance || status == 'F') {
                continue;
            }
            // The basic value moves by -e for each unit that the column rises.
            const bool rising = bound == 'L' ? e < 0.0 : e > 0.0;
            const bool allowed = status == 'X' || (status == 'L') == rising;
            const double ratio = std::fabs(objective[j] / e);
            if (allowed && ratio < best) {
                best = ratio;
                q = j;
            }
        }
        if (q == 0) {
            return;
        }
        gatherColumn(w, q, w.m);
        w.leavingBound = bound;
        lppivot(w, r, q);
    }
}

// The rounds of bound repair and phase 2 of a basis solved again.
constexpr int RepairRounds = 8;

// The phases from the basis that the tableau holds: phase 1 (continued with fine pricing while its sum
// falls), the drive-out, phase 2 and the finish; when solving a basis again, basic columns that phase 2
// leaves outside their bounds are taken back onto them and phase 2 goes on, for some rounds.
void lprunphases(EngineRun& run, bool solvingAgain = false) {
    LinearWorkspace& w = workspaceOf(run);
    const int phaseRow = w.m + 1;
    int result = lpphase1(run);
    if (result < 0 && !phaseOneFeasible(w)) {
        result = lpcontinue(run, phaseRow, phaseRow, true);
    }
    if (result < 0 && !lpphaseoneend(run)) {
        result = ResultInfeasible;
    }
    assert(nonzeroSetsCover(w, w.m + 1));
    if (result < 0) {
        lpdriveout(run);
        result = lpphase2(run);
        // Phase 2 may drift past a bound again where it passed over small entries: some rounds, the last
        // of which ends with the bounds repaired.
        int round = 0;
        while (solvingAgain && result < 0 && worstBasicColumn(w).first != 0) {
            lprepairbounds(w);
            if (++round == RepairRounds) {
                break;
            }
            result = lpphase2(run);
        }
    }
    assert(nonzeroSetsCover(w, w.m));
    lpfinish(w);
    run.result = result < 0 ? ResultSolved : result;
}

} // namespace

void lpsolvephases(EngineRun& run) {
    LinearWorkspace& w = workspaceOf(run);
    if (w.n <= 0) {
        run.result = ResultFailure;
        return;
    }
    lpsetup(w);
    lprunphases(run);
}

bool lpenterbasis(EngineRun& run, const std::vector<char>& basic, bool solve) {
    LinearWorkspace& w = workspaceOf(run);
    const int n = w.n;
    const int m = w.m;
    std::vector<int> basicColumns;
    for (int k = 1; k <= n; ++k) {
        if (basic[k] && w.lower[k] != w.upper[k]) {
            basicColumns.push_back(k);
        }
    }
    // The set-up's build evaluates the problem elsewhere: the values are no longer the checked point's.
    w.valuesAtSolution = false;
    if (!restoreSetUpTableau(run)) {
        return false;
    }
    lpsetup(w);
    // Each basic column enters in the row, among those whose row variable leaves, where its entry is
    // largest: a dense elimination with partial pivoting, on the columns as the set-up scaled them.
    for (const int k : basicColumns) {
        const int q = w.columnOf[k];
        gatherColumn(w, q, m + 1);
        int r = 0;
        double largest = w.pivotTolerance;
        for (int i = 1; i <= m; ++i) {
            const double entry = std::fabs(w.t(i, q));
            if (w.isRowVariable(w.rowVar[i]) && !basic[w.rowVar[i]] && entry > largest) {
                r = i;
                largest = entry;
            }
        }
        // A column that no such row takes stays nonbasic at its bound: the phases go on from the rest.
        if (r == 0) {
            continue;
        }
        w.leavingBound = 'L';
        lppivot(w, r, q);
        retireArtificial(w, q);
    }
    if (solve) {
        lprunphases(run, true);
    } else {
        lpfinish(w);
    }
    return true;
}

} // namespace lindral
