#pragma once

#include <array>
#include <cstdint>

// The population search's random numbers: the Park-Miller minimal standard generator behind a
// Bays-Durham shuffle, and the gamma and beta variates built on it.
namespace lindral {

class SearchRandom {
public:
    // A seed of 0 or below restarts the generator (its magnitude, at least 1, is the state).
    explicit SearchRandom(std::int32_t seed);
    // Uniform in (0, 1), never above 1 - 1.2e-7.
    double uniform();
    double exponential();
    double gamma(double shape);
    double beta(double a, double b);

private:
    std::int32_t next(std::int32_t state) const;

    std::int32_t state_ = 0;
    std::int32_t last_ = 0;
    std::array<std::int32_t, 32> table_{};
};

} // namespace lindral
