#include "solver/linear/impliedBounds.h"

#include "solver/linear/linearWorkspace.h"
#include "solver/linear/proofSums.h"
#include "solver/problemAccess.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lindral {
namespace {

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

} // namespace

bool ImpliedBounds::narrow(int j, double& lower, double& upper) {
    if (!wanted_) {
        return false;
    }
    if (!derived_) {
        derive();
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

// Row i's a x <= U with every other term at least its least value gives a_ij x_j <= U - (the others'
// least); a x >= L with every other at most its greatest, a_ij x_j >= L - (the others' greatest). Each
// numerator is widened by the bound of its sums' rounding and the quotient rounded outward.
void ImpliedBounds::derive() {
    LinearWorkspace& w = workspaceOf(run_);
    const int rows = w.m;
    lower_.assign(w.n + 1, -Infinity);
    upper_.assign(w.n + 1, Infinity);
    std::vector<Activity> least(rows);
    std::vector<Activity> greatest(rows);
    const double* lo = w.callerLower.data();
    const double* up = w.callerUpper.data();
    enumnonzeros(*run_.control, [&](int i, int column, double entry) {
        if (i < rows && entry != 0.0) {
            const int j = column + 1;
            least[i].add(entry, boundFor(entry, true, lo[j], up[j]));
            greatest[i].add(entry, boundFor(entry, false, lo[j], up[j]));
        }
        return 1;
    });
    // The bound on a_ij x_j that a row bound gives with the other terms at their least (low) or greatest,
    // as an interval's upper (side 1) or lower (side -1) end; infinite where the others are.
    const auto rest = [&](const Activity& activity, double rowBound, double entry, double bound,
                          double side) {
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
    };
    enumnonzeros(*run_.control, [&](int i, int column, double entry) {
        const int j = column + 1;
        if (i >= rows || entry == 0.0 || lo[j] == up[j] || !(infinite(lo[j]) || infinite(up[j]))) {
            return 1;
        }
        const double rowLower = w.callerRowLower[i + 1];
        const double rowUpper = w.callerRowUpper[i + 1];
        // a_ij x_j within [low, high], each end infinite where its row bound or the others are.
        const double high = infinite(rowUpper)
                                ? Infinity
                                : rest(least[i], rowUpper, entry, boundFor(entry, true, lo[j], up[j]), 1.0);
        const double low = infinite(rowLower) ? -Infinity
                                              : rest(greatest[i], rowLower, entry,
                                                     boundFor(entry, false, lo[j], up[j]), -1.0);
        // Divided by the entry: a positive one keeps the ends, a negative one swaps them.
        const double towardUpper = entry > 0.0 ? high : low;
        const double towardLower = entry > 0.0 ? low : high;
        if (infinite(up[j]) && !infinite(towardUpper)) {
            upper_[j] = std::min(upper_[j], outward(towardUpper / entry, 1.0));
        }
        if (infinite(lo[j]) && !infinite(towardLower)) {
            lower_[j] = std::max(lower_[j], outward(towardLower / entry, -1.0));
        }
        return 1;
    });
}

} // namespace lindral
