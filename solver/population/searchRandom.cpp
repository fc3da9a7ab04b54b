#include "solver/population/searchRandom.h"

#include <algorithm>
#include <cmath>

namespace lindral {
namespace {

constexpr std::int32_t Multiplier = 16807;
constexpr std::int32_t Modulus = 2147483647;
constexpr std::int32_t Quotient = 127773;
constexpr std::int32_t Remainder = 2836;
constexpr std::int32_t Divisor = 1 + (Modulus - 1) / 32;
constexpr double Largest = 1.0 - 1.2e-7;

} // namespace

std::int32_t SearchRandom::next(std::int32_t state) const {
    // Schrage's factorisation keeps 16807 * state within 32 bits.
    const std::int32_t k = state / Quotient;
    std::int32_t result = Multiplier * (state - k * Quotient) - Remainder * k;
    if (result < 0) {
        result += Modulus;
    }
    return result;
}

SearchRandom::SearchRandom(std::int32_t seed) {
    state_ = seed == INT32_MIN ? Modulus : std::max(seed < 0 ? -seed : seed, 1);
    for (int j = static_cast<int>(table_.size()) + 7; j >= 0; --j) {
        state_ = next(state_);
        if (j < static_cast<int>(table_.size())) {
            table_[j] = state_;
        }
    }
    last_ = table_[0];
}

double SearchRandom::uniform() {
    state_ = next(state_);
    const int j = last_ / Divisor;
    last_ = table_[j];
    table_[j] = state_;
    return std::min(last_ * (1.0 / Modulus), Largest);
}

double SearchRandom::exponential() {
    return -std::log(uniform());
}

double SearchRandom::gamma(double shape) {
    if (shape == 1.0) {
        return exponential();
    }
    if (shape < 1.0) {
        // Johnk's method.
        for (;;) {
            const double first = std::pow(uniform(), 1.0 / (1.0 - shape));
            const double second = std::pow(uniform(), 1.0 / shape);
            const double sum = first + second;
            if (sum <= 1.0 && sum > 0.0) {
                return second * exponential() / sum;
            }
        }
    }
    // Rejection from a Cauchy proposal.
    const double am = shape - 1.0;
    const double s = std::sqrt(2.0 * shape - 1.0);
    for (;;) {
        double y;
        double x;
        do {
            double v1;
            double v2;
            do {
                v1 = uniform();
                v2 = 2.0 * uniform() - 1.0;
            } while (v1 * v1 + v2 * v2 > 1.0);
            y = v2 / v1;
            x = s * y + am;
        } while (x <= 0.0);
        const double e = (1.0 + y * y) * std::exp(am * std::log(x / am) - s * y);
        if (uniform() <= e) {
            return x;
        }
    }
}

double SearchRandom::beta(double a, double b) {
    const double x = gamma(a);
    const double y = gamma(b);
    return x + y > 0.0 ? x / (x + y) : 0.5;
}

} // namespace lindral
