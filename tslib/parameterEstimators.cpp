#include "tslib/parameterEstimators.h"

#include "tslib/errors.h"
#include "tslib/specialFunctions.h"

#include <cmath>

namespace tslib {

namespace {

// Published constants of the estimators.
constexpr double kEuler = 0.5772;
constexpr double kGumbelScale = 0.78;
constexpr double kSqrtPi = 1.77245385;
constexpr double kEV1Limit = 0.001;
const double kLn2 = std::log(2.0);
const double kLn3 = std::log(3.0);

double Sign(double k) {
    return k >= 0 ? 1 : -1;
}

// Bisection over [low, high] until the interval is `width` wide or 100 steps were made; `moveLow`
// tells from the midpoint whether the root lies above it. The last midpoint is the result.
template <typename MoveLow> double Bisect(double low, double high, double width, MoveLow moveLow) {
    double mid = (low + high) / 2;
    for (int step = 0; high - low > width && step < 100; ++step) {
        mid = (low + high) / 2;
        if (moveLow(mid))
            low = mid;
        else
            high = mid;
    }
    return mid;
}

void RequireKappa(double k) {
    if (!(k >= 0.001 && k <= 0.5))
        throw EInvalidArgument("Specified shape factor for GEV should be within a range of 0.001-0.5");
}

TTwoParameters Checked(double first, double second) {
    return {FiniteOrRaise(first), FiniteOrRaise(second)};
}

TThreeParameters Checked(double first, double second, double third) {
    return {FiniteOrRaise(first), FiniteOrRaise(second), FiniteOrRaise(third)};
}

// Gamma(1 + a), Gamma(1 + a) - 1 and Gamma(1 + 2a) - Gamma(1 + a)^2, with a = -k for maxima and k for
// minima. Near a = 0 the two differences vanish (as 0.58 a and 1.64 a^2): taken from log-gamma
// differences they keep their relative precision, where differences of Gamma values would keep only
// the absolute one. lgamma_r, unlike lgamma, writes no global sign, so refits may run in parallel.
struct TGammaDifferences {
    double G1 = 0;
    double G1MinusOne = 0;
    double Spread = 0;
};

TGammaDifferences GammaDifferences(double a) {
    if (!(1 + 2 * a > 0))
        GammaFunction(1 + 2 * a); // raises its message at the poles, overflows beyond them
    int sign = 0;
    const double lg1 = lgamma_r(1 + a, &sign);
    const double lg2 = lgamma_r(1 + 2 * a, &sign);
    const double g1 = std::exp(lg1);
    return {g1, std::expm1(lg1), g1 * g1 * std::expm1(lg2 - 2 * lg1)};
}

// Scale and psi of a GEV-Max with shape k (not at the Gumbel limit) from the mean and deviation.
TTwoParameters GEVMaxScaleFromMoments(double k, double mean, double stdDev) {
    const TGammaDifferences g = GammaDifferences(-k);
    const double l = stdDev * std::fabs(k) / std::sqrt(g.Spread);
    return Checked(l, mean / l - g.G1MinusOne / k);
}

TTwoParameters GEVMinScaleFromMoments(double k, double mean, double stdDev) {
    const TGammaDifferences g = GammaDifferences(k);
    const double l = stdDev * std::fabs(k) / std::sqrt(g.Spread);
    return Checked(l, -g.G1MinusOne / k + mean / l);
}

TThreeParameters GEVMaxFromShape(double k, double mean, double stdDev) {
    if (std::fabs(k) <= kEV1Limit) {
        const double l = kGumbelScale * stdDev;
        return Checked(k, l, mean / l - kEuler);
    }
    const TTwoParameters scale = GEVMaxScaleFromMoments(k, mean, stdDev);
    return {k, scale.First, scale.Second};
}

TThreeParameters GEVMinFromShape(double k, double mean, double stdDev) {
    if (std::fabs(k) <= kEV1Limit) {
        const double l = kGumbelScale * stdDev;
        return Checked(k, l, mean / l + kEuler);
    }
    const TTwoParameters scale = GEVMinScaleFromMoments(k, mean, stdDev);
    return {k, scale.First, scale.Second};
}

TTwoParameters GEVMaxScaleFromLMoments(double k, double l1, double l2) {
    const double g1 = GammaFunction(1 - k);
    const double l = l2 * k / ((std::pow(2, k) - 1) * g1);
    return Checked(l, l1 / l - (g1 - 1) / k);
}

TTwoParameters GEVMinScaleFromLMoments(double k, double l1, double l2) {
    const double g1 = GammaFunction(1 + k);
    const double l = l2 * k / ((1 - std::pow(2, -k)) * g1);
    return Checked(l, (1 - g1) / k + l1 / l);
}

// The raw skewness formula of the GEV family; `sign` is +1 for maxima and -1 for minima, which
// turns Gamma(1 - nk) into Gamma(1 + nk). Near k = 0 the numerator is a difference of order k^3
// between terms near 1, so it takes the standard library's Gamma, accurate to a few units in the
// last place: the 1e-8 relative error of GammaFunction would swamp it for |k| below about 0.02.
double GEVSkewnessFormula(double k, double sign) {
    const double g1 = FiniteOrRaise(std::tgamma(1 - sign * k));
    const double g2 = FiniteOrRaise(std::tgamma(1 - 2 * sign * k));
    const double g3 = FiniteOrRaise(std::tgamma(1 - 3 * sign * k));
    return Sign(k) * (g3 - 3 * g2 * g1 + 2 * g1 * g1 * g1) / std::pow(g2 - g1 * g1, 1.5);
}

// Near k = 0 the formula loses its digits, so the skewness is interpolated across the gap.
double GEVSkewness(double k, double sign) {
    if (k > -0.001 && k < 0.001)
        return (GEVSkewnessFormula(0.001001, sign) - GEVSkewnessFormula(-0.001001, sign)) * (k + 0.001) /
                   0.002 +
               GEVSkewnessFormula(-0.001, sign);
    return GEVSkewnessFormula(k, sign);
}

} // namespace

TTwoParameters NormalParamsFromLMoments(double l1, double l2, double) {
    return {l1, l2 * kSqrtPi};
}

// ln(1 + x) as log1p throughout: a narrow sample's coefficient of variation (or L2 / L1) is far below
// the precision of 1 + x, which would lose its digits or all of it (1e6 +- 1e-3 gave sigma 0).
TTwoParameters LogNormalParamsFromMoments(double mean, double stdDev) {
    const double sigma = std::sqrt(std::log1p((stdDev / mean) * (stdDev / mean)));
    return Checked(std::log(mean) - sigma * sigma / 2, sigma);
}

TThreeParameters GaltonParamsFromMoments(double mean, double stdDev, double skewness) {
    if (skewness < 0)
        throw EInvalidArgument("Skewness should be positive in order to calculate Galton parameters");
    if (skewness == 0)
        throw platform::EZeroDivide();
    const double w = (std::sqrt(skewness * skewness + 4) - skewness) / 2;
    const double eta = (1 - std::pow(w, 2.0 / 3)) / std::cbrt(w);
    const double sigma = std::sqrt(std::log1p(eta * eta));
    return Checked(mean - stdDev / eta, std::log(stdDev / eta) - sigma * sigma / 2, sigma);
}

TTwoParameters ExponentialParamsFromMoments(double mean, double stdDev) {
    return Checked(mean - stdDev, 1 / stdDev);
}

TTwoParameters ExponentialParamsFromLMoments(double l1, double l2, double) {
    return Checked(l1 - 2 * l2, 1 / (2 * l2));
}

double GammaShapeFromMoments(double mean, double variance) {
    return FiniteOrRaise(mean * mean / variance);
}

double GammaRateFromMoments(double mean, double variance) {
    return FiniteOrRaise(mean / variance);
}

TThreeParameters PearsonIIIParamsFromMoments(double mean, double stdDev, double skewness) {
    const double k = 4 / (skewness * skewness);
    const double l = Sign(skewness) * std::sqrt(k) / stdDev;
    return Checked(k, l, mean - k / l);
}

TTwoParameters EV1MaxParamsFromMoments(double mean, double stdDev) {
    const double l = kGumbelScale * stdDev;
    return Checked(l, mean / l - kEuler);
}

TTwoParameters EV1MinParamsFromMoments(double mean, double stdDev) {
    const double l = kGumbelScale * stdDev;
    return Checked(l, mean / l + kEuler);
}

TTwoParameters EV1MaxParamsFromLMoments(double l1, double l2, double) {
    const double l = l2 / kLn2;
    return Checked(l, kLn2 * l1 / l2 - kEuler);
}

TTwoParameters EV1MinParamsFromLMoments(double l1, double l2, double) {
    const double l = l2 / kLn2;
    return Checked(l, kLn2 * l1 / l2 + kEuler);
}

TTwoParameters EV2MaxParamsFromMoments(double mean, double variance) {
    const double q = variance / (mean * mean) + 1;
    const double k = Bisect(0, 0.4999, 0.0001, [q](double k) {
        const double g1 = GammaFunction(1 - k);
        return q - GammaFunction(1 - 2 * k) / (g1 * g1) > 0;
    });
    return Checked(k, mean * k / GammaFunction(1 - k));
}

TTwoParameters EV2MaxParamsFromMomentsApprox(double mean, double variance) {
    const double k = 0.5 - 1 / (std::exp(2.59 * std::pow(std::log1p(variance / (mean * mean)), 0.475)) + 1);
    return Checked(k, mean * k / GammaFunction(1 - k));
}

// The shape's logarithm leaves the reals when L1 is small against L2: it raises there rather than
// hand NaN to the Gamma function, whose message would not tell the fit that failed. For the same
// reason L2 / L1 of 1 (every value 0 but one), 3, 7, ..., which put 1 - k on a pole of the Gamma
// function, raise as a fit out of range: no EV2-Max has such L-moments.
TTwoParameters EV2MaxParamsFromLMoments(double l1, double l2, double) {
    const double k = FiniteOrRaise(std::log1p(l2 / l1) / kLn2);
    double g = 0;
    try {
        g = GammaFunction(1 - k);
    } catch (const EInvalidArgument&) {
        throw platform::EInvalidOp();
    }
    return Checked(k, l1 * k / g);
}

TTwoParameters WeibullParamsFromMomentsApprox(double mean, double variance) {
    const double k = 2.56 * std::expm1(0.41 * std::pow(std::log1p(variance / (mean * mean)), 0.58));
    return Checked(k, mean * k / GammaFunction(k + 1));
}

TTwoParameters WeibullParamsFromMoments(double mean, double variance) {
    const TTwoParameters approximation = WeibullParamsFromMomentsApprox(mean, variance);
    TTwoParameters result = approximation;
    // A fixed-point iteration on b = 1 / k; wherever it leaves the domain of Gamma the approximation stands.
    const bool iterated = CompletesWithoutMathError([&] {
        const double q = variance / (mean * mean) + 1;
        double b = 1 / approximation.First;
        for (int step = 0; step < 101; ++step) {
            const double d = b;
            const double g = GammaFunction(1 / d);
            const double h = g * g * q / (2 * GammaFunction(2 / d));
            b = (3 * d - h) / 2;
            if (b < 0)
                b = d / 2;
            if (std::fabs(b - d) < 0.001)
                break;
        }
        const double k = 1 / b;
        result = Checked(k, mean / GammaFunction(1 / b + 1) * k);
    });
    return iterated ? result : approximation;
}

// A shape outside the reals raises here, as for EV2-Max.
TTwoParameters WeibullParamsFromLMoments(double l1, double l2, double) {
    const double k = FiniteOrRaise(-std::log1p(-l2 / l1) / kLn2);
    return Checked(k, l1 * k / GammaFunction(k + 1));
}

double GEVMaxSkewness(double k) {
    return GEVSkewness(k, 1);
}

double GEVMinSkewness(double k) {
    return GEVSkewness(k, -1);
}

TThreeParameters GEVMaxParamsFromMoments(double mean, double stdDev, double skewness) {
    const double k =
        Bisect(-10, 0.33333, 0.0005, [skewness](double k) { return skewness - GEVMaxSkewness(k) > 0; });
    return GEVMaxFromShape(k, mean, stdDev);
}

TThreeParameters GEVMinParamsFromMoments(double mean, double stdDev, double skewness) {
    const double k =
        Bisect(-0.33333, 10, 0.0005, [skewness](double k) { return skewness - GEVMinSkewness(k) > 0; });
    return GEVMinFromShape(k, mean, stdDev);
}

TThreeParameters GEVMaxParamsFromMomentsApprox(double mean, double stdDev, double skewness) {
    const double k =
        1.0 / 3 - 1 / (0.31 + 0.91 * skewness + std::sqrt(0.91 * skewness * 0.91 * skewness + 1.8));
    return GEVMaxFromShape(k, mean, stdDev);
}

TThreeParameters GEVMinParamsFromMomentsApprox(double mean, double stdDev, double skewness) {
    const double k =
        1 / (0.998 * std::sqrt(0.9 * skewness * 0.9 * skewness + 1.93) + 0.28 - 0.9 * skewness) - 1.0 / 3;
    return GEVMinFromShape(k, mean, stdDev);
}

TTwoParameters GEVMaxParamsFromMomentsKappa(double k, double mean, double stdDev) {
    RequireKappa(k);
    return GEVMaxScaleFromMoments(k, mean, stdDev);
}

TTwoParameters GEVMinParamsFromMomentsKappa(double k, double mean, double stdDev) {
    RequireKappa(k);
    return GEVMinScaleFromMoments(k, mean, stdDev);
}

TThreeParameters GEVMaxParamsFromLMoments(double l1, double l2, double l3) {
    const double c = kLn2 / kLn3 - 2 / (3 + l3 / l2);
    const double k = 7.8 * c - 1.43 * c * c;
    if (std::fabs(k) < kEV1Limit) {
        const double l = l2 / kLn2;
        return Checked(k, l, l1 / l - kEuler);
    }
    const TTwoParameters scale = GEVMaxScaleFromLMoments(k, l1, l2);
    return {k, scale.First, scale.Second};
}

TThreeParameters GEVMinParamsFromLMoments(double l1, double l2, double l3) {
    const double c = 2 / (3 - l3 / l2) - kLn2 / kLn3;
    const double k = 7.8 * c + 4.71 * c * c;
    if (std::fabs(k) < kEV1Limit) {
        const double l = l2 / kLn2;
        return Checked(k, l, l1 / l + kEuler);
    }
    const TTwoParameters scale = GEVMinScaleFromLMoments(k, l1, l2);
    return {k, scale.First, scale.Second};
}

TTwoParameters GEVMaxParamsFromLMomentsKappa(double k, double l1, double l2, double) {
    RequireKappa(k);
    return GEVMaxScaleFromLMoments(k, l1, l2);
}

TTwoParameters GEVMinParamsFromLMomentsKappa(double k, double l1, double l2, double) {
    RequireKappa(k);
    return GEVMinScaleFromLMoments(k, l1, l2);
}

double ParetoSkewness(double k) {
    return 2 * (1 - k) * std::sqrt(1 + 2 * k) / (1 + 3 * k);
}

TThreeParameters ParetoParamsFromMoments(double mean, double stdDev, double skewness) {
    const double low = skewness > 0 ? -0.3332 : 1;
    const double high = skewness > 0 ? 1 : 100;
    // The skewness falls with the shape, so a skewness above s(k) puts the root below k.
    const double k =
        Bisect(low, high, 0.0005, [skewness](double k) { return !(skewness - ParetoSkewness(k) > 0); });
    const double l = stdDev * (1 + k) * std::sqrt(1 + 2 * k);
    return Checked(k, l, mean / l - 1 / (1 + k));
}

TThreeParameters ParetoParamsFromLMoments(double l1, double l2, double l3) {
    const double t3 = l3 / l2;
    const double k = (1 - 3 * t3) / (1 + t3);
    const double l = l2 * (1 + k) * (2 + k);
    return Checked(k, l, l1 / l - 1 / (1 + k));
}

} // namespace tslib
