#pragma once

#include "solver/problemTypes.h"

#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

// Sums whose rounding is bounded, not guessed: the evidence decides a status only where the margin of a
// check exceeds what rounding can have moved the sums it compares.
namespace lindral {

// Half a unit in the last place of 1: the relative rounding of one operation.
inline constexpr double UnitRoundoff = 0x1p-53;

// k u / (1 - k u), the classical bound of the relative rounding of k operations in a row, held a little
// high so that the bound's own rounding keeps it a bound.
inline double roundingGrowth(double operations) {
    const double ku = operations * UnitRoundoff;
    return 1.01 * ku / (1.0 - ku);
}

// What underflow can add to a sum of that many products: each product and each error term loses less
// than the smallest subnormal, held here as the smallest normal number, so that the bound's own
// arithmetic never runs on subnormals (slow on common processors). Nothing where every product is zero: a
// check of exact zeros is settled.
inline double underflowBound(double size, double terms) {
    return size == 0.0 ? 0.0 : 4.0 * terms * std::numeric_limits<double>::min();
}

// The magnitude of a product a b = `product` as a rounding bound counts it: a product of nonzero factors
// that underflowed to 0 counts as the smallest normal number, so that a sum of such products is never taken
// for an exact zero (its bound then holds the underflow term).
inline double termSize(double product, double a, double b) {
    return product != 0.0 || a == 0.0 || b == 0.0 ? std::fabs(product) : std::numeric_limits<double>::min();
}
inline double termSize(double a, double b) {
    return termSize(a * b, a, b);
}

// A sum of `terms` nonnegative products rounded to nearest, raised past the exact one: its relative
// rounding and what underflow can have taken.
inline double raisedPastRounding(double sum, double terms) {
    return sum * (1.0 + roundingGrowth(terms + 1.0)) + underflowBound(sum, terms);
}

// How a check's sums are taken: plainly, with the bound of their rounding, or carried in twice the
// working precision where the plain bound leaves a verdict open.
enum class Accuracy { Plain, Compensated };

// One product a b added to a sum carried in twice the working precision (high + low): the product split
// exactly into its rounded value and its error by a fused multiply-add, the addition into its sum and its
// error; the errors go to the low part, summed plainly, and join the high part at the end.
inline void addCompensated(double& high, double& low, double a, double b) {
    const double product = a * b;
    const double sum = high + product;
    const double part = sum - high;
    low += std::fma(a, b, -product) + ((high - (sum - part)) + (product - part));
    high = sum;
}

// How far a compensated sum of at most `terms` products, read back as `value`, may lie from the exact sum:
// one rounding of the result and the square of a plain sum's growth on the terms' magnitudes.
inline double compensatedBound(double value, double size, double terms) {
    const double growth = roundingGrowth(2.0 * terms + 2.0);
    return 2.0 * UnitRoundoff * std::fabs(value) + growth * growth * size + underflowBound(size, 2.0 * terms);
}

// A single compensated sum of products, with its bound.
class CompensatedSum {
public:
    void addProduct(double a, double b) {
        addCompensated(high_, low_, a, b);
        size_ += termSize(a, b);
        ++terms_;
    }
    double value() const { return high_ + low_; }
    double size() const { return size_; }
    double errorBound() const { return compensatedBound(value(), size_, terms_); }

private:
    double high_ = 0.0;
    double low_ = 0.0;
    double size_ = 0.0;
    double terms_ = 0.0;
};

// Sums of products into many entries at once (one per row or per column), plainly or compensated, each
// with the magnitude of its terms and, once finished, the bound of its rounding. The storage is kept
// between uses.
class SumTable {
public:
    // `terms` is the most terms any one entry sums: its bound grows with them.
    void reset(std::size_t count, Accuracy accuracy, double terms) {
        accuracy_ = accuracy;
        terms_ = terms;
        plainGrowth_ = roundingGrowth(terms + 1.0);
        plainUnderflow_ = underflowBound(1.0, terms);
        value_.assign(count, 0.0);
        low_.assign(accuracy == Accuracy::Compensated ? count : 0, 0.0);
        size_.assign(count, 0.0);
    }
    void addProduct(std::size_t index, double a, double b) {
        if (accuracy_ == Accuracy::Plain) [[likely]] {
            const double product = a * b;
            value_[index] += product;
            size_[index] += termSize(product, a, b);
            return;
        }
        addCompensated(value_[index], low_[index], a, b);
        size_[index] += termSize(a, b);
    }
    // The values, once every term is in: compensated ones take their low parts.
    void finish() {
        for (std::size_t i = 0; i < low_.size(); ++i) {
            value_[i] += low_[i];
        }
    }
    // The sums and magnitudes themselves, for a plain pass that sums in place (terms negated as needed,
    // magnitudes as termSize counts them).
    double* values() { return value_.data(); }
    double* sizes() { return size_.data(); }
    double value(std::size_t i) const { return value_[i]; }
    double size(std::size_t i) const { return size_[i]; }
    // How far value(i) may lie from the exact sum.
    double bound(std::size_t i) const {
        if (accuracy_ == Accuracy::Compensated) {
            return compensatedBound(value_[i], size_[i], terms_);
        }
        const double size = size_[i];
        return size == 0.0 ? 0.0 : plainGrowth_ * size + plainUnderflow_;
    }

private:
    Accuracy accuracy_ = Accuracy::Plain;
    double terms_ = 0.0;
    std::vector<double> value_;
    std::vector<double> low_;
    std::vector<double> size_;
    double plainGrowth_ = 0.0;
    // The underflow term of a plain sum's bound, the same for every nonzero sum.
    double plainUnderflow_ = 0.0;
};

inline bool infinite(double bound) {
    return std::fabs(bound) >= Infinity;
}

// A value rounded once, moved outward (side -1 down, 1 up) past where the exact one can lie: two units of
// its rounding and the smallest normal number, cheaper than a library call per value.
inline double outward(double rounded, double side) {
    return rounded + side * (std::fabs(rounded) * (2.0 * UnitRoundoff) + std::numeric_limits<double>::min());
}

// The least of d x over x in [lo, up] for d anywhere in [dLow, dHigh], as the products that bound it from
// below, each handed to add(d, x); false where it has none: a side that the sign of d calls for has no
// bound. Min over d of d x is concave in x, so its least lies at a bound: at the lower one for a d that is
// surely positive, the upper one for a negative one; for a d whose sign rounding hides, both bounds' values
// are at most 0 and their sum lies below either.
template <typename Add>
[[gnu::always_inline]] inline bool leastTerm(double dLow, double dHigh, double lo, double up, Add&& add) {
    const auto at = [&](double x) {
        if (infinite(x)) {
            return false;
        }
        add(x >= 0.0 ? dLow : dHigh, x);
        return true;
    };
    if (lo == up) {
        return at(lo);
    }
    if (dLow >= 0.0) {
        return dHigh == 0.0 || at(lo);
    }
    if (dHigh <= 0.0) {
        return at(up);
    }
    return at(lo) && at(up);
}

} // namespace lindral
