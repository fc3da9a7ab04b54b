#include "tslib/random.h"

#include "tslib/errors.h"

#include <cmath>

namespace tslib {

namespace {

constexpr double kTwoPi = 6.283185307179586477;
constexpr double kE = 2.718281828;

struct GeneratorState {
    std::uint32_t seed = 0;
    bool normalCached = false;
    double cachedNormal = 0;
};

GeneratorState& State() {
    static GeneratorState state;
    return state;
}

// ln(0) would poison the variate: the generator yields 0 once in its period, so draw again then.
double PositiveUniform() {
    double u = RandomUniform();
    while (u == 0)
        u = RandomUniform();
    return u;
}

} // namespace

std::uint32_t RandomSeed() {
    return State().seed;
}

void SetRandomSeed(std::uint32_t seed) {
    GeneratorState& state = State();
    state.seed = seed;
    state.normalCached = false;
    state.cachedNormal = 0;
}

double RandomUniform() {
    GeneratorState& state = State();
    state.seed = state.seed * 134775813u + 1u;
    return std::ldexp(static_cast<double>(state.seed), -32);
}

double RandomNormal(double mean, double deviation) {
    GeneratorState& state = State();
    double result = 0;
    if (state.normalCached) {
        result = mean + deviation * state.cachedNormal;
    } else {
        const double r = std::sqrt(-2 * std::log(PositiveUniform()));
        const double t = RandomUniform() * kTwoPi;
        result = mean + deviation * r * std::cos(t);
        state.cachedNormal = r * std::sin(t);
    }
    state.normalCached = !state.normalCached;
    return result;
}

double RandomGamma(double k, double lambda) {
    Assert(k > 0);
    if (k > 100)
        return RandomNormal(k / lambda, std::sqrt(k) / lambda);
    const double rounded = std::nearbyint(k);
    if (k < 25 && std::fabs(k - rounded) < 0.00001)
        return RandomGammaIntegerShape(static_cast<int>(rounded), lambda);
    if (k > 1)
        return RandomGammaLargeShape(k, lambda);
    return RandomGammaSmallShape(k, lambda);
}

double RandomGammaIntegerShape(int n, double lambda) {
    double p = 1;
    for (int i = 0; i < n; ++i)
        p *= PositiveUniform();
    return -std::log(p) / lambda;
}

double RandomGammaSmallShape(double k, double lambda) {
    Assert(k > 0 && k <= 1);
    double x = 0;
    double q = 0;
    double u2 = 0;
    do {
        const double u1 = RandomUniform();
        u2 = RandomUniform();
        if (u1 <= kE / (kE + k)) {
            x = std::pow((kE + k) * u1 / kE, 1 / k);
            q = std::exp(-x);
        } else {
            x = -std::log((1 - u1) * (kE + k) / (kE * k));
            q = std::pow(x, k - 1);
        }
    } while (!(u2 <= q));
    return x / lambda;
}

double RandomGammaLargeShape(double k, double lambda) {
    Assert(k > 1);
    const double a = k - 1;
    const double b = (k - 1 / (6 * k)) / a;
    const double c = 2 / a;
    const double d = c + 2;
    const double s = 1 / std::sqrt(k);
    for (;;) {
        double u1 = RandomUniform();
        const double u2 = RandomUniform();
        if (k > 2.5)
            u1 = u2 + (1 - 1.86 * u1) * s;
        if (u1 <= 0 || u1 >= 1)
            continue;
        const double w = b * u2 / u1;
        if (c * u1 + w + 1 / w <= d || c * std::log(u1) - std::log(w) + w <= 1)
            return a * w / lambda;
    }
}

} // namespace tslib
