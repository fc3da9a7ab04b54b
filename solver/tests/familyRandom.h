#pragma once

#include <algorithm>
#include <cmath>
#include <random>

// The random draws the generated families of linear programs are built from: one seed, one member.
class FamilyRandom {
public:
    explicit FamilyRandom(unsigned seed, int shrink = 1) : engine_(seed), shrink_(shrink) {}
    // A size in [low, high], shrunk for small members.
    int size(int low, int high) { return std::max(2, integer(low, high) / shrink_); }
    int integer(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
    double uniform(double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(engine_);
    }
    double sign() { return integer(0, 1) == 0 ? -1.0 : 1.0; }
    // 1 to 10 times 10^k, k in [low, high].
    double decade(int low, int high) { return uniform(1.0, 10.0) * std::pow(10.0, integer(low, high)); }
    bool chance(int percent) { return integer(0, 99) < percent; }

private:
    std::mt19937_64 engine_;
    int shrink_ = 1;
};
