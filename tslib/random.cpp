#include "tslib/random.h"

#include "tslib/errors.h"

#include <cmath>

namespace tslib {

namespace {

constexpr double kTwoPi = 6.283185307179586477;
constexpr double kE = 2.718281828;

struct ProcessGenerator {
    std::uint32_t seed = 0;
    bool normalCached = false;
    double cachedNormal = 0;
};

ProcessGenerator& State() {
    static ProcessGenerator state;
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
    ProcessGenerator& state = State();
    state.seed = seed;
    state.normalCached = false;
    state.cachedNormal = 0;
}

TGeneratorState GeneratorState() {
    const ProcessGenerator& state = State();
    return {state.seed, state.normalCached, state.cachedNormal};
}

void SetGeneratorState(const TGeneratorState& generator) {
    ProcessGenerator& state = State();
    state.seed = generator.Seed;
    state.normalCached = generator.NormalCached;
    state.cachedNormal = generator.CachedNormal;
}

std::uint32_t AdvanceSeed(std::uint32_t seed, std::uint64_t steps) {
    // Composes the affine step x -> a x + c with itself by squaring, all modulo 2^32.
    std::uint32_t multiplier = 1;
    std::uint32_t increment = 0;
    std::uint32_t a = 134775813u;
    std::uint32_t c = 1u;
    for (; steps > 0; steps >>= 1) {
        if (steps & 1) {
            multiplier *= a;
            increment = increment * a + c;
        }
        c = c * a + c;
        a *= a;
    }
    return multiplier * seed + increment;
}

double RandomUniform() {
    ProcessGenerator& state = State();
    state.seed = NextSeed(state.seed);
    return UniformOfSeed(state.seed);
}

TBoxMuller BoxMuller(double u1, double u2) {
    const double r = std::sqrt(-2 * std::log(u1));
    const double t = u2 * kTwoPi;
    return {r, std::cos(t), std::sin(t)};
}

double RandomNormal(double mean, double deviation) {
    ProcessGenerator& state = State();
    double result = 0;
    if (state.normalCached) {
        result = mean + deviation * state.cachedNormal;
    } else {
        const double u1 = PositiveUniform();
        const TBoxMuller pair = BoxMuller(u1, RandomUniform());
        result = pair.First(mean, deviation);
        state.cachedNormal = pair.Second();
    }
    state.normalCached = !state.normalCached;
    return result;
}

TGammaMethod GammaMethodOf(double k) {
    Assert(k > 0);
    if (k > 100)
        return TGammaMethod::Normal;
    if (k < 25 && std::fabs(k - std::nearbyint(k)) < 0.00001)
        return TGammaMethod::IntegerShape;
    return k > 1 ? TGammaMethod::LargeShape : TGammaMethod::SmallShape;
}

double RandomGamma(double k, double lambda) {
    switch (GammaMethodOf(k)) {
    case TGammaMethod::Normal:
        return RandomNormal(k / lambda, std::sqrt(k) / lambda);
    case TGammaMethod::IntegerShape:
        return RandomGammaIntegerShape(static_cast<int>(std::nearbyint(k)), lambda);
    case TGammaMethod::LargeShape:
        return RandomGammaLargeShape(k, lambda);
    case TGammaMethod::SmallShape:
        break;
    }
    return RandomGammaSmallShape(k, lambda);
}

double RandomGammaIntegerShape(int n, double lambda) {
    double p = 1;
    for (int i = 0; i < n; ++i)
        p *= PositiveUniform();
    return GammaOfUniformProduct(p, lambda);
}

bool GammaSmallShapeAttempt(double k, double lambda, double u1, double u2, double& x) {
    double q = 0;
    if (u1 <= kE / (kE + k)) {
        x = std::pow((kE + k) * u1 / kE, 1 / k);
        q = std::exp(-x);
    } else {
        x = -std::log((1 - u1) * (kE + k) / (kE * k));
        q = std::pow(x, k - 1);
    }
    if (!(u2 <= q))
        return false;
    x /= lambda;
    return true;
}

double RandomGammaSmallShape(double k, double lambda) {
    Assert(k > 0 && k <= 1);
    for (;;) {
        const double u1 = RandomUniform();
        const double u2 = RandomUniform();
        double x = 0;
        if (GammaSmallShapeAttempt(k, lambda, u1, u2, x))
            return x;
    }
}

TGammaLargeShape::TGammaLargeShape(double k, double lambda)
    : k_(k), lambda_(lambda), a_(k - 1), b_((k - 1 / (6 * k)) / a_), c_(2 / a_), d_(c_ + 2),
      s_(1 / std::sqrt(k)) {
    Assert(k > 1);
}

bool TGammaLargeShape::LogarithmicTest(const TRound& round) const {
    return c_ * std::log(round.U) - std::log(round.W) + round.W <= 1;
}

double RandomGammaLargeShape(double k, double lambda) {
    const TGammaLargeShape method(k, lambda);
    for (;;) {
        const double u1 = RandomUniform();
        const double u2 = RandomUniform();
        double x = 0;
        if (method.Attempt(u1, u2, x))
            return x;
    }
}

} // namespace tslib
