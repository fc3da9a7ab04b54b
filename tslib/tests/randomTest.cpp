#include "tslib/random.h"

#include "tslib/errors.h"
#include "tslib/specialFunctions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace tslib;

TEST(RandomTest, UniformStatesFollowTheRecurrence) {
    SetRandomSeed(5);
    const std::uint32_t expected[] = {673879066u, 771902595u, 2442594960u, 2380625105u};
    for (std::uint32_t state : expected) {
        EXPECT_EQ(RandomUniform(), state / 4294967296.0);
        EXPECT_EQ(RandomSeed(), state);
    }
}

TEST(RandomTest, NormalPairsShareOneRadius) {
    SetRandomSeed(5);
    const double first = RandomNormal(0, 1);
    const double second = RandomNormal(0, 1);
    // r^2 = -2 ln(u1) with u1 = 673879066 / 2^32.
    EXPECT_NEAR(first * first + second * second, 3.7042971048807516, 1e-12);
    EXPECT_EQ(RandomSeed(), 771902595u); // the second value came from the cache
}

TEST(RandomTest, ReseedingRepeatsTheNormalSequence) {
    SetRandomSeed(5);
    RandomNormal(0, 1); // leaves a cached value behind
    SetRandomSeed(5);
    const double a = RandomNormal(10, 2);
    SetRandomSeed(5);
    EXPECT_EQ(RandomNormal(10, 2), a);
}

TEST(RandomTest, IntegerShapeGammaIsASumOfExponentials) {
    SetRandomSeed(5);
    // -ln(u1 u2 u3) / 2 from the first three states after seed 5.
    EXPECT_NEAR(RandomGamma(3, 2), 2.066436180601984, 1e-12);
}

TEST(RandomTest, RefusesNonPositiveShapes) {
    EXPECT_THROW(RandomGamma(0, 1), EAssertionFailed);
    EXPECT_THROW(RandomGamma(-1, 1), EAssertionFailed);
    EXPECT_THROW(RandomGammaSmallShape(1.5, 1), EAssertionFailed);
    EXPECT_THROW(RandomGammaLargeShape(1.0, 1), EAssertionFailed);
}

// Gamma quantiles at p = 0.05, 0.10, ..., 0.95 (rate 1), from scipy.stats.gamma.ppf.
struct GammaQuantiles {
    double shape;
    std::array<double, 19> q;
};

const GammaQuantiles kQuantiles[] = {
    {0.5,
     {0.00196607000001, 0.00789538704672, 0.0178828895779, 0.0320923773337, 0.0507655221338, 0.0742359309163,
      0.102950062614, 0.137497948864, 0.178658584143, 0.22746821156, 0.285325931026, 0.3541631504,
      0.436728571495, 0.537097085429, 0.661651848466, 0.821187207575, 1.03612542791, 1.35277172705,
      1.92072941035}},
    {1.5,
     {0.175923158875, 0.292187187078, 0.398885722122, 0.502587006526, 0.606266451523, 0.711826121518,
      0.820787799449, 0.934584201694, 1.0547332532, 1.18298694219, 1.32150263241, 1.47308303655,
      1.64155623176, 1.83243539159, 2.05417246782, 2.32081383804, 2.65852391866, 3.12569431559,
      3.90736395163}},
    {3,
     {0.817691447164, 1.10206532825, 1.33063658807, 1.53504420264, 1.72729941786, 1.91377579413,
      2.09863476384, 2.285076904, 2.47593830317, 2.67406031372, 2.88259967038, 3.10537859726, 3.34738043803,
      3.61556766587, 3.92040206029, 4.27902986013, 4.72305156339, 5.32232033783, 6.29579362187}},
    {3.5,
     {1.08367495465, 1.41655345891, 1.6791421896, 1.91116095388, 2.12742609177, 2.33566522449, 2.54082351482,
      2.74661743006, 2.95626160773, 3.17290559776, 3.39998510451, 3.64160381642, 3.9030614578, 4.1917154143,
      4.51857377395, 4.90162495012, 5.37394766641, 6.00851831189, 7.03357022467}},
    {30,
     {21.593979227, 23.2294441501, 24.379330346, 25.3203089656, 26.1469082919, 26.9045630662, 27.6197029447,
      28.3099973904, 28.9887758931, 29.6673331382, 30.3564082454, 31.0674200614, 31.8138520195, 32.6132537021,
      33.4907305538, 34.4860343696, 35.6705477453, 37.1985028597, 39.5409722439}},
};

TEST(RandomTest, GammaVariatesFollowTheGammaDistribution) {
    constexpr int n = 4000;
    for (const double rate : {1.0, 2.5}) {
        for (const auto& shape : kQuantiles) {
            SetRandomSeed(12345);
            std::vector<double> sample(n);
            for (double& x : sample)
                x = RandomGamma(shape.shape, rate) * rate;
            std::sort(sample.begin(), sample.end());
            double d = 0;
            for (std::size_t i = 0; i < shape.q.size(); ++i) {
                const double p = 0.05 * static_cast<double>(i + 1);
                const auto below =
                    std::lower_bound(sample.begin(), sample.end(), shape.q[i]) - sample.begin();
                d = std::max(d, std::fabs(static_cast<double>(below) / n - p));
            }
            EXPECT_GT(KSSignificance(n, d), 0.01)
                << "shape " << shape.shape << ", rate " << rate << ", D " << d;
        }
    }
}

TEST(RandomTest, LargeShapesUseTheNormalApproximation) {
    SetRandomSeed(9);
    const double expected = RandomNormal(150, std::sqrt(150.0));
    SetRandomSeed(9);
    EXPECT_EQ(RandomGamma(150, 1), expected);
}

} // namespace
