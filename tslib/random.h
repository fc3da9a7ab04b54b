#pragma once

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

} // namespace tslib
