#include "solver/linear/impliedBounds.h"

#include "solver/linear/linearWorkspace.h"
#include "solver/linear/proofSums.h"
#include "solver/problemAccess.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lindral {
namespace {

// How often the rows are passed over: a bound found in one pass may bound another column in the next,
// along chains such as the start times of a schedule; a few passes reach most of them.
constexpr int Passes = 16;

// One side of a row's activity over the columns' box: the sum of the finite terms, the size and number of
// those terms, and how many terms are infinite.
struct Activity {
    double sum = 0.0;
    double size = 0.0;
    double terms = 0.0;
    int infinite = 0;

    void add(double entry, double bound) {
        const double term = entry * bound;
        if (lindral::infinite(bound) || !std::isfinite(term)) {
            ++infinite;
            return;
        }
        sum += term;
        size += std::fabs(term);
        ++terms;
    }
};

// The column bound that gives an entry's term its least (low) or greatest value.
double boundFor(double entry, bool low, double lower, double upper) {
    return (entry > 0.0) == low ? lower : upper;
}

// The bound on an entry's term a_ij x_j that a row bound gives with the other terms at their least (for
// the row's upper bound, side 1) or greatest (its lower bound, side -1): an interval's end, widened by the
// bound of the sums' rounding; infinite where the others are.
double termBound(const Activity& activity, double rowBound, double entry, double bound, double side) {
    const double own = entry * bound;
    const bool ownInfinite = infinite(bound) || !std::isfinite(own);
    if (activity.infinite != (ownInfinite ? 1 : 0)) {
        return side * Infinity;
    }
    const double others = ownInfinite ? activity.sum : activity.sum - own;
    const double size = activity.size + std::fabs(others);
    const double spread = roundingGrowth(activity.terms + 4.0) * size +
                          roundingGrowth(4.0) * (std::fabs(rowBound) + std::fabs(others)) +
                          4.0 * (activity.terms + 2.0) * std::numeric_limits<double>::min();
    return outward(rowBound - others + side * spread, side);
}

} // namespace

bool ImpliedBounds::narrow(int j, double& lower, double& upper) {
    if (!wanted_) {
        return false;
    }
    if (!derived_) {
        LinearWorkspace& w = workspaceOf(run_);
        lower_.assign(w.callerLower.begin(), w.callerLower.end());
        upper_.assign(w.callerUpper.begin(), w.callerUpper.end());
        for (int pass = 0; pass < Passes && derive(); ++pass) {
        }
        derived_ = true;
    }
    bool narrowed = false;
    if (infinite(lower) && !infinite(lower_[j])) {
        lower = lower_[j];
        narrowed = true;
    }
    if (infinite(upper) && !infinite(upper_[j])) {
        upper = upper_[j];
        narrowed = true;
    }
    return narrowed;
}

// One pass over the rows, and the objective's row below the cutoff: a x <= U with every other term at
// least its least value gives a_ij x_j <= U - (the others' least); a x >= L with every other at most its
// greatest, a_ij x_j >= L - (the others' greatest). Each quotient is rounded outward. True when a bound
// became finite.
bool ImpliedBounds::derive() {
    LinearWorkspace& w = workspaceOf(run_);
    const int rows = w.m;
    const double cutoff = run_.branching->cutoff;
    const double costSign = w.maximise ? -1.0 : 1.0;
    std::vector<Activity> least(rows + 1);
    std::vector<Activity> greatest(rows + 1);
    const double* lo = lower_.data();
    const double* up = upper_.data();
    // Row i's entry as the bounds above take it: the objective's in minimising form, and only below a
    // cutoff.
    const auto entryOf = [&](int i, double value) {
        return i < rows ? value : infinite(cutoff) ? 0.0 : costSign * value;
    };
    enumnonzeros(*run_.control, [&](int i, int column, double value) {
        const int j = column + 1;
        if (const double entry = entryOf(i, value); entry != 0.0) {
            least[i].add(entry, boundFor(entry, true, lo[j], up[j]));
            greatest[i].add(entry, boundFor(entry, false, lo[j], up[j]));
        }
        return 1;
    });
    std::vector<double> newLower = lower_;
    std::vector<double> newUpper = upper_;
    bool found = false;
    enumnonzeros(*run_.control, [&](int i, int column, double value) {
        const int j = column + 1;
        const double entry = entryOf(i, value);
        if (entry == 0.0 || lo[j] == up[j] || !(infinite(lo[j]) || infinite(up[j]))) {
            return 1;
        }
        const double rowLower = i < rows ? w.callerRowLower[i + 1] : -Infinity;
        const double rowUpper = i < rows ? w.callerRowUpper[i + 1] : cutoff;
        // a_ij x_j within [low, high], each end infinite where its row bound or the others are.
        const double high = infinite(rowUpper) ? Infinity
                                               : termBound(least[i], rowUpper, entry,
                                                           boundFor(entry, true, lo[j], up[j]), 1.0);
        const double low = infinite(rowLower) ? -Infinity
                                              : termBound(greatest[i], rowLower, entry,
                                                          boundFor(entry, false, lo[j], up[j]), -1.0);
        // Divided by the entry: a positive one keeps the ends, a negative one swaps them.
        const double towardUpper = entry > 0.0 ? high : low;
        const double towardLower = entry > 0.0 ? low : high;
        if (infinite(up[j]) && !infinite(towardUpper)) {
            const double bound = outward(towardUpper / entry, 1.0);
            found = found || (infinite(newUpper[j]) && !infinite(bound));
            newUpper[j] = std::min(newUpper[j], bound);
        }
        if (infinite(lo[j]) && !infinite(towardLower)) {
            const double bound = outward(towardLower / entry, -1.0);
            found = found || (infinite(newLower[j]) && !infinite(bound));
            newLower[j] = std::max(newLower[j], bound);
        }
        return 1;
    });
    lower_ = std::move(newLower);
    upper_ = std::move(newUpper);
    return found;
}

} // namespace lindral
