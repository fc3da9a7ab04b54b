#include "tslib/specialFunctions.h"

#include "tslib/errors.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace tslib {

namespace {

// These constants are part of the published formulas; results are compared against them.
constexpr double kKsPi = 3.141592654;
constexpr double kKsTwoPi = 6.283185308;
constexpr double kPi = 3.14159265358979323846;

// Number of factors that shift x above 10 for Stirling's series; the shift must fit 32 bits.
int StirlingShift(double x) {
    const double shift = 10.0 - std::trunc(x);
    if (!(shift <= std::numeric_limits<std::int32_t>::max() &&
          shift >= std::numeric_limits<std::int32_t>::min()))
        throw EMathError(platform::EInvalidOp().what());
    return shift > 0 ? static_cast<int>(shift) : 0;
}

} // namespace

double GammaFunction(double x) {
    if (std::fabs(x) < 1e-10 || (x < 0 && std::fabs(x - std::trunc(x)) < 1e-10))
        throw EInvalidArgument("Invalid argument (Gamma function)");
    const int m = StirlingShift(x);
    const double y = x + m;
    double g = std::sqrt(2 * kPi / y) * std::exp(y * std::log(y) - y + (1 - 1 / (30 * y * y)) / (12 * y));
    if (std::isinf(g))
        throw platform::EOverflow();
    for (int i = 0; i < m; ++i)
        g /= x + i;
    return g;
}

double Erf(double x) {
    if (!(x >= 0))
        throw EInvalidArgument("Invalid argument (Error function - Erf)");
    if (x < 1e-10)
        return 0;
    if (x > 1.5)
        return 1 - Erfc(x);
    const double q = x * x;
    double t = x;
    double s = x;
    for (int i = 1;; ++i) {
        t = t * 2 * q / (2 * i + 1);
        s += t;
        if (t < s * 1e-10)
            break;
    }
    return 2 * s * std::exp(-q) / std::sqrt(kPi);
}

double Erfc(double x) {
    if (x > 1.5) {
        const double c = 0.5 / (x * x);
        double d = 1 + 13 * c;
        for (int j = 12; j >= 1; --j)
            d = 1 + j * c / d;
        return std::exp(-x * x) / (x * d * std::sqrt(kPi));
    }
    return 1 - Erf(x);
}

double KSSignificance(int n, double d) {
    const double b = n < 50 ? (50.0 - n) / 500.0 : 0.0;
    const double c = std::sqrt(static_cast<double>(n)) * d + b;
    // A NaN passes both tests below and would keep the series from ever reaching its stopping term.
    if (std::isnan(c))
        throw platform::EInvalidOp();
    if (c < 0.3)
        return 1;
    if (c > 8.5)
        return 0;
    double sum = 0;
    for (int i = 1;; ++i) {
        const double a = (2 * i - 1) * kKsPi / c;
        const double t = std::exp(-a * a / 8);
        sum += t;
        if (t < 1e-12)
            break;
    }
    return 1 - std::sqrt(kKsTwoPi) * sum / c;
}

} // namespace tslib
