#pragma once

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

// How a check's sums are taken: plainly, with the bound of their rounding, or carried in twice the
// working precision where the plain bound leaves a verdict open.
enum class Accuracy { Plain, Compensated };

// A sum of products in twice the working precision: every product split exactly into its rounded value and
// its error by a fused multiply-add, every addition into its sum and its error; the errors are summed
// plainly and added at the end. Its value lies within errorBound() of the exact sum: one rounding of the
// result and the square of a plain sum's growth on the terms' magnitudes.
class CompensatedSum {
public:
    void add(double value) {
        const double sum = high_ + value;
        const double part = sum - high_;
        low_ += (high_ - (sum - part)) + (value - part);
        high_ = sum;
        size_ += std::fabs(value);
        ++terms_;
    }
    void addProduct(double a, double b) {
        const double product = a * b;
        low_ += std::fma(a, b, -product);
        add(product);
    }
    double value() const { return high_ + low_; }
    double size() const { return size_; }
    double errorBound() const {
        const double growth = roundingGrowth(2.0 * terms_ + 2.0);
        return 2.0 * UnitRoundoff * std::fabs(value()) + growth * growth * size_ +
               underflowBound(size_, terms_);
    }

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
        const double plainGrowth = roundingGrowth(terms + 1.0);
        const double compensatedGrowth = roundingGrowth(2.0 * terms + 2.0);
        growth_ = accuracy == Accuracy::Plain ? plainGrowth : compensatedGrowth * compensatedGrowth;
        value_.assign(count, 0.0);
        low_.assign(accuracy == Accuracy::Compensated ? count : 0, 0.0);
        size_.assign(count, 0.0);
    }
    void addProduct(std::size_t index, double a, double b) {
        const double product = a * b;
        size_[index] += std::fabs(product);
        if (accuracy_ == Accuracy::Plain) [[likely]] {
            value_[index] += product;
            return;
        }
        const double high = value_[index];
        const double sum = high + product;
        const double part = sum - high;
        low_[index] += std::fma(a, b, -product) + ((high - (sum - part)) + (product - part));
        value_[index] = sum;
    }
    // The values, once every term is in: compensated ones take their low parts.
    void finish() {
        for (std::size_t i = 0; i < low_.size(); ++i) {
            value_[i] += low_[i];
        }
    }
    // The sums and magnitudes themselves, for a plain pass that sums in place (terms negated as needed).
    double* values() { return value_.data(); }
    double* sizes() { return size_.data(); }
    double value(std::size_t i) const { return value_[i]; }
    double size(std::size_t i) const { return size_[i]; }
    // How far value(i) may lie from the exact sum: the growth of a plain sum's rounding on the terms'
    // magnitudes, or, compensated, one rounding of the result and the square of that growth.
    double bound(std::size_t i) const {
        const double rounded = accuracy_ == Accuracy::Plain ? 0.0 : 2.0 * UnitRoundoff * std::fabs(value_[i]);
        return rounded + growth_ * size_[i] + underflowBound(size_[i], 2.0 * terms_);
    }

private:
    Accuracy accuracy_ = Accuracy::Plain;
    double terms_ = 0.0;
    std::vector<double> value_;
    std::vector<double> low_;
    std::vector<double> size_;
    double growth_ = 0.0;
};

} // namespace lindral
