#pragma once

#include <cmath>
#include <cstdint>

// The program's one source of random numbers: a process-wide linear congruential generator in 32-bit
// unsigned arithmetic, with normal (Box-Muller) and gamma variates drawn from it. Its exact sequence
// matters: a run seeds it with a fixed value so that the same scenario always gets the same noise.
namespace tslib {

std::uint32_t RandomSeed();
// Sets the generator state and drops the cached second normal value, so equal seeds give equal sequences.
void SetRandomSeed(std::uint32_t seed);

// seed := seed * 134775813 + 1 (mod 2^32); the result is seed / 2^32, in [0, 1).
double RandomUniform();
// Box-Muller: every other call returns the cached second value of the previous pair.
double RandomNormal(double mean, double deviation);
// Gamma variate with shape k > 0 and rate lambda (mean k / lambda); a shape k <= 0 raises EAssertionFailed.
double RandomGamma(double k, double lambda);

// The methods RandomGamma chooses between.
double RandomGammaSmallShape(double k, double lambda); // 0 < k <= 1, acceptance-rejection
double RandomGammaLargeShape(double k, double lambda); // k > 1, ratio of uniforms
double RandomGammaIntegerShape(int n, double lambda);  // sum of n exponential variates

// The generator's whole process-wide state: the seed and the cached second normal value.
struct TGeneratorState {
    std::uint32_t Seed = 0;
    bool NormalCached = false;
    double CachedNormal = 0;
};
TGeneratorState GeneratorState();
void SetGeneratorState(const TGeneratorState& state);

// The seed after `steps` further uniform draws from `seed`, in O(log steps).
std::uint32_t AdvanceSeed(std::uint32_t seed, std::uint64_t steps);
// The next seed after `seed` and the uniform value it stands for.
inline std::uint32_t NextSeed(std::uint32_t seed) {
    return seed * 134775813u + 1u;
}
inline double UniformOfSeed(std::uint32_t seed) {
    return static_cast<double>(seed) * 0x1p-32;
}

// The pieces the variates are made of, so that a caller holding its own uniform values (drawn in the
// generator's order) computes exactly what the process-wide functions compute.
struct TBoxMuller {
    double R = 0;
    double Cos = 0;
    double Sin = 0;
    // The first value of the pair; the second, cached one is R * Sin.
    double First(double mean, double deviation) const { return mean + deviation * R * Cos; }
    double Second() const { return R * Sin; }
};
// u1 > 0.
TBoxMuller BoxMuller(double u1, double u2);

enum class TGammaMethod : std::uint8_t { Normal, IntegerShape, LargeShape, SmallShape };
// The method RandomGamma uses for shape k > 0.
TGammaMethod GammaMethodOf(double k);

// One round of the ratio-of-uniforms method for k > 1 on two uniforms: true with the variate in x, or
// false when the round is rejected.
class TGammaLargeShape {
public:
    TGammaLargeShape(double k, double lambda);
    bool Attempt(double u1, double u2, double& x) const { return Decide(Prepare(u1, u2), x); }

    // A round in two steps, so that a batch of rounds can take the cheap first step without branches
    // and without waiting for each other: the ratio, the quick acceptance test and the variate should
    // the round be accepted, then the logarithmic test where the quick one does not decide.
    struct TRound {
        double U = 0;
        double W = 0;
        double X = 0;
        bool InRange = false;
        bool Quick = false;
    };
    TRound Prepare(double u1, double u2) const {
        TRound round;
        round.U = k_ > 2.5 ? u2 + (1 - 1.86 * u1) * s_ : u1;
        round.W = b_ * u2 / round.U;
        round.X = a_ * round.W / lambda_;
        round.InRange = round.U > 0 && round.U < 1;
        round.Quick = c_ * round.U + round.W + 1 / round.W <= d_;
        return round;
    }
    bool Decide(const TRound& round, double& x) const {
        if (!round.InRange || !(round.Quick || LogarithmicTest(round)))
            return false;
        x = round.X;
        return true;
    }

private:
    bool LogarithmicTest(const TRound& round) const;

    double k_, lambda_, a_, b_, c_, d_, s_;
};
// One round of the acceptance-rejection method for 0 < k <= 1.
bool GammaSmallShapeAttempt(double k, double lambda, double u1, double u2, double& x);
// The sum of exponential variates from the product of positive uniforms.
inline double GammaOfUniformProduct(double product, double lambda) {
    return -std::log(product) / lambda;
}

} // namespace tslib
