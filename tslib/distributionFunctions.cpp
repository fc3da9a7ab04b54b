#include "tslib/distributionFunctions.h"

#include "platform/numberText.h"
#include "tslib/errors.h"
#include "tslib/specialFunctions.h"

#include <cmath>

namespace tslib {

namespace {

// Published constants of the formulas; results are compared against them.
constexpr double kSqrt2 = 1.414213562;
constexpr double kPi = 3.14159265358979323846;
constexpr double kEV1Limit = 0.001;
// Above this shape the gamma distribution is replaced by its normal approximation.
constexpr double kGammaNormalShape = 150;
// Relative change of the gamma inverse's root at which it counts as found.
constexpr double kGammaInverseTolerance = 1e-13;

void Require(bool condition, const char* message) {
    if (!condition)
        throw EInvalidArgument(message);
}

bool IsProbability(double p) {
    return p > 0 && p < 1;
}

// ln Gamma(k); the shape above 25 is brought down by Gamma(k) = (k - 1) Gamma(k - 1) so that Gamma
// stays finite. It is the library's own Gamma function, as the density's is, and it carries that
// function's error: about 8e-9 of itself at k = 1e-4. Below y = k + 1 the series gives P with that
// error, and a small 1 - P takes it whole: at k = 1e-4 and rate 1, 1 - P is off by 1.4e-4 of itself
// at x = 0.5 (where it is 5.6e-5) and by up to 3.6e-4 just below x = 1. Above, the continued fraction
// gives 1 - P itself, within about 1e-8 of it. The density and the distribution function keep
// agreeing with each other.
double LogGammaOf(double k) {
    double logGamma = 0;
    double shape = k;
    while (shape > 25) {
        shape -= 1;
        logGamma += std::log(shape);
    }
    return logGamma + std::log(GammaFunction(shape));
}

// ln(y^k e^-y / Gamma(k)), in logarithms so that the power cannot overflow.
double LogGammaKernel(double k, double y, double logGammaK) {
    return k * std::log(y) - y - logGammaK;
}

// The power series of P(k, y), for y below k + 1 where it converges fast.
double LowerGammaSeries(double k, double y, double logGammaK) {
    double term = 1 / k;
    double sum = term;
    for (int j = 1; j < 100000 && term > sum * 1e-16; ++j) {
        term *= y / (k + j);
        sum += term;
    }
    return sum * std::exp(LogGammaKernel(k, y, logGammaK));
}

// The continued fraction of Q(k, y) = 1 - P(k, y) by the modified Lentz method, for y above k + 1.
double UpperGammaFraction(double k, double y, double logGammaK) {
    constexpr double tiny = 1e-300;
    double b = y + 1 - k;
    double c = 1 / tiny;
    double d = 1 / b;
    double h = d;
    for (int i = 1; i < 100000; ++i) {
        const double an = -i * (i - k);
        b += 2;
        d = an * d + b;
        if (std::fabs(d) < tiny)
            d = tiny;
        c = b + an / c;
        if (std::fabs(c) < tiny)
            c = tiny;
        d = 1 / d;
        const double delta = d * c;
        h *= delta;
        if (std::fabs(delta - 1) < 1e-16)
            break;
    }
    return std::exp(LogGammaKernel(k, y, logGammaK)) * h;
}

double LowerGamma(double k, double y, double logGammaK) {
    if (!(y >= 0))
        throw platform::EInvalidOp();
    if (y == 0)
        return 0;
    const double p = y < k + 1 ? LowerGammaSeries(k, y, logGammaK) : 1 - UpperGammaFraction(k, y, logGammaK);
    return std::fmin(1, std::fmax(0, FiniteOrRaise(p)));
}

void RequireGammaShape(double k) {
    Require(k > 0, "Invalied Gamma distribution shape parameter");
}

// x and l must share their sign: the support of the gamma distribution with rate l.
void RequireGammaVariable(double x, double l) {
    Require(!(x * l < 0), "Invalid Gamma random variable");
}

// The gamma density and distribution function for a valid shape k whose ln Gamma(k) is known; the
// inversion evaluates them many times for one shape.
double GammaDensityOfShape(double x, double k, double l, double logGammaK) {
    if (x == 0)
        return 0;
    RequireGammaVariable(x, l);
    const double y = l * x;
    return FiniteOrRaise(std::fabs(l) * std::exp(LogGammaKernel(k, y, logGammaK)) / y);
}

double GammaCdfOfShape(double x, double k, double l, double logGammaK) {
    RequireGammaVariable(x, l);
    const double lower = LowerGamma(k, l * x, logGammaK);
    return l < 0 ? 1 - lower : lower;
}

// The Gumbel limit of the GEV and Pareto shapes.
bool IsEV1Shape(double k) {
    return std::fabs(k) < kEV1Limit;
}

// Newton's iteration of the normal inverses from the mean, at most 26 steps. The last step is one
// below 1e-5 of the spread: converging quadratically, the iteration is then within about 1e-10 of
// the spread, finer than the distribution function it inverts. An absolute bound would leave a
// small spread (a series kept in small units) unconverged; spreads above 1e-3 keep the absolute
// bound of 1e-8, which is the finer one for them.
template <typename Step> double NormalNewton(double mu, double sigma, Step step) {
    const double tolerance = std::fmin(1e-8, 1e-5 * sigma);
    double x = mu;
    for (int n = 1; n <= 26; ++n) {
        const double next = FiniteOrRaise(x + step(x));
        const bool converged = std::fabs(next - x) < tolerance;
        x = next;
        if (converged)
            break;
    }
    return x;
}

} // namespace

double NormalDensity(double x, double mu, double sigma) {
    Require(sigma > 0, "Normal distribution probability density function - Negative standard deviation");
    const double z = (x - mu) / sigma;
    return std::exp(-z * z / 2) / sigma / std::sqrt(2 * kPi);
}

double NormalCdf(double x, double mu, double sigma) {
    Require(sigma > 0, "Normal distribution cumulative function - Negative standard deviation");
    const double z = FiniteOrRaise((x - mu) / sigma);
    if (z >= 0)
        return Erf(z / kSqrt2) / 2 + 0.5;
    return NormalExceedance(-z, 0, 1);
}

double NormalExceedance(double x, double mu, double sigma) {
    Require(sigma > 0,
            "Normal distribution exceedence probability cumulative function - Negative standard deviation");
    const double z = FiniteOrRaise((x - mu) / sigma);
    if (z >= 0)
        return Erfc(z / kSqrt2) / 2;
    return NormalCdf(-z, 0, 1);
}

double NormalInverse(double p, double mu, double sigma) {
    Require(IsProbability(p), "Inverted normal distribution cumulative function - Invalid arguments");
    return NormalNewton(
        mu, sigma, [&](double x) { return -(NormalCdf(x, mu, sigma) - p) / NormalDensity(x, mu, sigma); });
}

double NormalExceedanceInverse(double p, double mu, double sigma) {
    Require(IsProbability(p),
            "Inverted normal exceedence probability cumulative function - Invalid arguments");
    return NormalNewton(mu, sigma, [&](double x) {
        return (NormalExceedance(x, mu, sigma) - p) / NormalDensity(x, mu, sigma);
    });
}

double LogNormalCdf(double x, double mu, double sigma) {
    if (!(x > 0))
        throw platform::EInvalidOp();
    return NormalCdf(std::log(x), mu, sigma);
}

double LogNormalInverse(double p, double mu, double sigma) {
    return FiniteOrRaise(std::exp(NormalInverse(p, mu, sigma)));
}

double GaltonCdf(double x, double mu, double sigma, double c) {
    Require(x > c && sigma > 0, "Invalid galton parameters");
    return NormalCdf(std::log(x - c), mu, sigma);
}

double GaltonInverse(double p, double mu, double sigma, double c) {
    Require(IsProbability(p) && sigma > 0, "Invalid inverted galton parameters");
    return FiniteOrRaise(std::exp(NormalInverse(p, mu, sigma)) + c);
}

double ExponentialCdf(double x, double r, double c) {
    Require(x >= c, "Invalid argument for Exponential CDF");
    return FiniteOrRaise(1 - std::exp(-(x - c) * r));
}

double ExponentialInverse(double p, double r, double c) {
    Require(r > 0 && IsProbability(p), "Invalid Inverted Exponential Parameters");
    return FiniteOrRaise(c - std::log(1 - p) / r);
}

double GammaDensity(double x, double k, double l) {
    if (x == 0)
        return 0;
    RequireGammaShape(k);
    return GammaDensityOfShape(x, k, l, LogGammaOf(k));
}

double RegularizedLowerGamma(double k, double y) {
    RequireGammaShape(k);
    return LowerGamma(k, y, LogGammaOf(k));
}

double GammaCdf(double x, double k, double l) {
    RequireGammaShape(k);
    if (k > kGammaNormalShape)
        return NormalCdf(x, k / l, std::sqrt(k) / std::fabs(l));
    return GammaCdfOfShape(x, k, l, LogGammaOf(k));
}

double GammaInverse(double p, double k, double l) {
    Require(IsProbability(p), "Invalid inverted Gamma distribution argument");
    RequireGammaShape(k);
    if (k > kGammaNormalShape)
        return NormalInverse(p, k / l, std::sqrt(k) / std::fabs(l));
    if (l < 0)
        return -GammaInverse(1 - p, k, -l);
    // Newton's method inside a bracket of the root: a step that would leave the bracket (below 0
    // for a small shape, whose lower tail is very steep) halves it instead, so the result stays in
    // the support and increases with p. The start is the Wilson-Hilferty approximation where that is
    // positive, else 2 p k / l; for a small shape the root of the lower tail's leading term,
    // p = y^k / Gamma(k + 1), when that lies lower.
    const double logGammaK = LogGammaOf(k);
    const double cubeRoot = 1 - 1 / (9 * k) + NormalInverse(p, 0, 1) * std::sqrt(1 / (9 * k));
    double x = cubeRoot > 0 ? k / l * cubeRoot * cubeRoot * cubeRoot : 2 * p * k / l;
    if (k < 1)
        x = std::fmin(x, std::exp((std::log(p) + logGammaK + std::log(k)) / k) / l);
    double low = 0;
    double high = HUGE_VAL;
    for (int step = 1; step <= 400; ++step) {
        const double f = GammaCdfOfShape(x, k, l, logGammaK) - p;
        if (f == 0)
            return x;
        (f < 0 ? low : high) = x;
        const double density = GammaDensityOfShape(x, k, l, logGammaK);
        double next = density > 0 ? x - f / density : std::nan("");
        if (!(next > low && next < high))
            next = std::isinf(high) ? 2 * x : low > 0 ? std::sqrt(low * high) : high / 16;
        // The distribution function is good to a few units in the last place; its noise moves the
        // root by about 1e-14 of itself for the smallest shapes, so that is as close as it gets.
        if (std::fabs(next - x) <= kGammaInverseTolerance * next ||
            (std::isfinite(high) && high - low <= kGammaInverseTolerance * high) ||
            !(next > 0 && std::isfinite(next)))
            return next > 0 && std::isfinite(next) ? next : x;
        x = next;
    }
    throw EMathError("A mathematical error (divide by zero) occured when trying to invert the gamma "
                     "distribution function. Possibly a gamma cumulative distribution function value "
                     "approaching the limit value of 1: gammacdf=" +
                     platform::formatGeneral(p));
}

double PearsonIIICdf(double x, double k, double l, double c) {
    return GammaCdf(x - c, k, l);
}

double PearsonIIIInverse(double p, double k, double l, double c) {
    return GammaInverse(p, k, l) + c;
}

double LogPearsonIIICdf(double x, double k, double l, double c) {
    if (!(x > 0))
        throw platform::EInvalidOp();
    return PearsonIIICdf(std::log(x), k, l, c);
}

double LogPearsonIIIInverse(double p, double k, double l, double c) {
    return FiniteOrRaise(std::exp(PearsonIIIInverse(p, k, l, c)));
}

double ChiSquareCdf(double x, int n) {
    Require(n > 0, "Invalid arguments for X-Square distribution function");
    return GammaCdf(x, n / 2.0, 0.5);
}

double ChiSquareInverse(double p, int n) {
    Require(n > 0, "Invalid arguments for X-Square distribution function");
    return GammaInverse(p, n / 2.0, 0.5);
}

double EV1MaxCdf(double x, double l, double psi) {
    Require(l > 0, "Invalid EV1Max (Gumbel Max) parameters");
    return FiniteOrRaise(std::exp(-std::exp(-x / l + psi)));
}

double EV1MaxInverse(double p, double l, double psi) {
    Require(l > 0 && IsProbability(p), "Invalid InvEV1Max (Inv Gumbel Max) parameters");
    return FiniteOrRaise(l * psi - l * std::log(-std::log(p)));
}

double EV1MinCdf(double x, double l, double psi) {
    Require(l > 0, "Invalid EV1Min (Gumbel Min) parameters");
    return FiniteOrRaise(1 - std::exp(-std::exp(x / l - psi)));
}

double EV1MinInverse(double p, double l, double psi) {
    Require(l > 0 && IsProbability(p), "Invalid InvEV1Min (Inv Gumbel Min) parameters");
    return FiniteOrRaise(l * std::log(-std::log(1 - p)) + l * psi);
}

double EV2MaxCdf(double x, double k, double l) {
    Require(l > 0 && k > 0, "Invalid EV2Max parameters");
    if (x <= 0)
        return 0;
    return FiniteOrRaise(std::exp(-std::pow(k * x / l, -1 / k)));
}

double EV2MaxInverse(double p, double k, double l) {
    Require(l > 0 && k > 0 && IsProbability(p), "Invalid Inverted EV2Max parameters");
    return FiniteOrRaise(l / k * std::pow(-std::log(p), -k));
}

double WeibullCdf(double x, double k, double l) {
    Require(x > 0 && k > 0 && l > 0, "Invalid Weibull distribution function arguments");
    return FiniteOrRaise(1 - std::exp(-std::pow(k * x / l, 1 / k)));
}

double WeibullInverse(double p, double k, double l) {
    Require(IsProbability(p) && k > 0 && l > 0, "Invalid inverted Weibull distribution function arguments");
    return FiniteOrRaise(l / k * std::pow(-std::log(1 - p), k));
}

double GEVMaxCdf(double x, double k, double l, double psi) {
    Require(l > 0, "Invalid GEVMax Parameters");
    if (IsEV1Shape(k))
        return EV1MaxCdf(x, l, psi);
    const double base = 1 + k * (x / l - psi);
    if (base <= 0)
        return k > 0 ? 0 : 1;
    return FiniteOrRaise(std::exp(-std::pow(base, -1 / k)));
}

double GEVMaxInverse(double p, double k, double l, double psi) {
    Require(l > 0 && IsProbability(p), "Invalid Inverted GEVMax Parameters");
    if (IsEV1Shape(k))
        return FiniteOrRaise(l * psi - l * std::log(-std::log(p)));
    return FiniteOrRaise(l * psi + l / k * (std::pow(-std::log(p), -k) - 1));
}

double GEVMinCdf(double x, double k, double l, double psi) {
    Require(l > 0, "Invalid GEVMin Parameters");
    if (IsEV1Shape(k))
        return EV1MinCdf(x, l, psi);
    const double base = 1 + k * (x / l - psi);
    if (base <= 0)
        return k > 0 ? 0 : 1;
    return FiniteOrRaise(1 - std::exp(-std::pow(base, 1 / k)));
}

double GEVMinInverse(double p, double k, double l, double psi) {
    Require(l > 0 && IsProbability(p), "Invalid Inverted GEVMin Parameters");
    if (IsEV1Shape(k))
        return FiniteOrRaise(l * psi + l * std::log(-std::log(1 - p)));
    return FiniteOrRaise(l * psi + l / k * (std::pow(-std::log(1 - p), k) - 1));
}

double ParetoCdf(double x, double k, double l, double psi) {
    Require(l > 0, "Invalid Pareto distribution parameters");
    const double z = x / l - psi;
    if (z <= 0)
        return 0;
    if (IsEV1Shape(k))
        return FiniteOrRaise(1 - std::exp(-z));
    const double base = 1 - k * z;
    if (base <= 0)
        return 1;
    return FiniteOrRaise(1 - std::pow(base, 1 / k));
}

double ParetoInverse(double p, double k, double l, double psi) {
    Require(IsProbability(p) && l > 0, "Invalid inverted Pareto distribution parameters");
    if (IsEV1Shape(k))
        return FiniteOrRaise(l * (psi - std::log(1 - p)));
    return FiniteOrRaise(l / k * (1 - std::pow(1 - p, k) + k * psi));
}

double WeibullPosition(int i, int n) {
    return static_cast<double>(i) / (n + 1);
}

double BlomPosition(int i, int n) {
    return 1 - (n - i + 1 - 0.375) / (n + 0.25);
}

double CunnanePosition(int i, int n) {
    return 1 - (n - i + 1 - 0.4) / (n + 0.2);
}

double GringortenPosition(int i, int n) {
    return 1 - (n - i + 1 - 0.44) / (n + 0.12);
}

} // namespace tslib
