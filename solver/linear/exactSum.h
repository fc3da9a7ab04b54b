#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

namespace lindral {

// Exact sums of doubles and of their products, as expansions: a list of doubles whose exact sum is the value,
// none overlapping another, smallest first. No rounding anywhere, so the sign of a sum and its comparison
// with another are exact; the value read back as one double is rounded once at the end. Exact as long as no
// product's error falls below the smallest normal number.
class ExactSum {
public:
    ExactSum() = default;
    explicit ExactSum(double value) { add(value); }

    void add(double value) {
        // Each component in turn takes the running value's low part; the high part goes on up.
        std::vector<double> grown;
        grown.reserve(parts_.size() + 1);
        double carry = value;
        for (const double part : parts_) {
            const double sum = carry + part;
            const double virtualPart = sum - carry;
            const double error = (carry - (sum - virtualPart)) + (part - virtualPart);
            if (error != 0.0) {
                grown.push_back(error);
            }
            carry = sum;
        }
        if (carry != 0.0) {
            grown.push_back(carry);
        }
        parts_ = std::move(grown);
    }
    // a x b exactly: the rounded product and its error, which a fused multiply-add gives exactly.
    void addProduct(double a, double b) {
        const double product = a * b;
        add(std::fma(a, b, -product));
        add(product);
    }
    void add(const ExactSum& other) {
        for (const double part : other.parts_) {
            add(part);
        }
    }
    // The sum times b, added: every part's product exactly.
    void addTimes(const ExactSum& sum, double b) {
        for (const double part : sum.parts_) {
            addProduct(part, b);
        }
    }
    ExactSum negated() const {
        ExactSum result;
        for (const double part : parts_) {
            result.parts_.push_back(-part);
        }
        return result;
    }
    // The largest part carries the sign of the whole.
    int sign() const { return parts_.empty() ? 0 : parts_.back() > 0.0 ? 1 : -1; }
    double value() const {
        double sum = 0.0;
        for (const double part : parts_) {
            sum += part;
        }
        return sum;
    }
    // The double nearest to the exact sum: value() is within a unit of it, and of value() and its
    // neighbour on the side where the sum lies, the nearer one is told by the exact sign of
    // (s - v) - (w - s).
    double nearest() const {
        const double v = value();
        ExactSum off = *this;
        off.add(-v);
        const int side = off.sign();
        if (side == 0 || !std::isfinite(v)) {
            return v;
        }
        const double w = std::nextafter(v, side > 0 ? HUGE_VAL : -HUGE_VAL);
        ExactSum twice = off;
        twice.add(*this);
        twice.add(-w);
        // side * ((s - v) - (w - s)) > 0: w is nearer; a tie goes to the even one.
        const int nearer = side * twice.sign();
        const bool even = (std::bit_cast<std::uint64_t>(w) & 1) == 0;
        return nearer > 0 || (nearer == 0 && even) ? w : v;
    }

private:
    std::vector<double> parts_;
};

} // namespace lindral
