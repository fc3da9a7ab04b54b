#include "tslib/monteCarlo.h"

#include "tslib/dataList.h"
#include "tslib/errors.h"
#include "tslib/random.h"
#include "tslib/statisticalDistribution.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

namespace {

using namespace tslib;
using T = TDistributionType;

// numpy.random.default_rng(11).gamma(1.5, 10.0, 25), rounded to 2 decimals.
const std::vector<double> kSample = {12.04, 30.52, 8.74,  18.97, 21.74, 38.09, 20.67, 8.03, 23.03,
                                     10.09, 4.56,  16.47, 0.79,  7.31,  1.83,  24.29, 5.34, 21.25,
                                     18.59, 9.57,  15.84, 28.01, 5.88,  1.17,  18.35};
// numpy.random.default_rng(7).gamma(3.0, 10.0, 20), rounded: skewness only 0.08, so that many
// resamples come out negatively skewed and cannot be refitted by a Galton distribution.
const std::vector<double> kNearlySymmetric = {26.69, 22.44, 19.91, 27.66, 19.41, 35.49, 28.43,
                                              26.19, 10.19, 6.48,  10.86, 29.31, 25.88, 8.67,
                                              29.14, 15.52, 15.53, 43.87, 24.88, 27.72};

std::unique_ptr<TDataList> Sample(const std::vector<double>& values) {
    auto list = std::make_unique<TDataList>();
    for (double v : values)
        list->AddValue(v);
    list->SortAndEvaluate(true, false);
    return list;
}

TEST(VectorQuantileTest, InterpolatesBetweenOrderStatistics) {
    const std::vector<double> v = {1, 2, 3, 4};
    EXPECT_EQ(VectorQuantile(v, 0.5), 3);
    EXPECT_EQ(VectorQuantile(v, 0.1), 1);
    EXPECT_EQ(VectorQuantile(v, 0.99), 4);
    EXPECT_DOUBLE_EQ(VectorQuantile(v, 0.3), 2.2); // b = 1.2: V[2] + (V[3] - V[2]) 0.2
    EXPECT_THROW(VectorQuantile(std::vector<double>{}, 0.5), platform::ERangeError);
}

TEST(MonteCarloLimitsTest, RawLimitsOfTheNormalMedianAreThoseOfTheSampleMean) {
    // The refitted median of a Normal fit is the mean of n normal values: its 95 % band is
    // mean +- 1.96 sd / sqrt(n) (hand computation).
    const auto sample = Sample(kSample);
    TStatisticalDistribution d(T::Normal, 0, *sample);
    const TMonteCarloLimits limits = MonteCarloLimits(d, 30000, 0.95, 0.5);
    const double halfWidth = 1.959964 * d.Param2 / 5;
    EXPECT_NEAR(limits.RawLower, d.Param1 - halfWidth, 0.03 * halfWidth);
    EXPECT_NEAR(limits.RawUpper, d.Param1 + halfWidth, 0.03 * halfWidth);
    EXPECT_NEAR(limits.Lower, d.Param1 - halfWidth, 0.1 * halfWidth);
    EXPECT_NEAR(limits.Upper, d.Param1 + halfWidth, 0.1 * halfWidth);
    EXPECT_EQ(limits.FailedIterations, 0);
}

TEST(MonteCarloLimitsTest, BandsAreNestedBracketTheQuantileAndRepeat) {
    const auto sample = Sample(kSample);
    for (T type : {T::Gamma, T::GEVMaxL, T::PearsonIII}) {
        TStatisticalDistribution d(type, 0, *sample);
        const double param1 = d.Param1;
        const double quantile = d.InvDistributionFunction(0.99);
        const TMonteCarloLimits l95 = MonteCarloLimits(d, 30000, 0.95, 0.99);
        const TMonteCarloLimits l99 = MonteCarloLimits(d, 30000, 0.99, 0.99);
        EXPECT_LT(l95.Lower, quantile) << d.GetName();
        EXPECT_GT(l95.Upper, quantile) << d.GetName();
        EXPECT_LT(l95.RawLower, quantile) << d.GetName();
        EXPECT_GT(l95.RawUpper, quantile) << d.GetName();
        EXPECT_LE(l99.Lower, l95.Lower) << d.GetName();
        EXPECT_GE(l99.Upper, l95.Upper) << d.GetName();
        EXPECT_LE(l99.RawLower, l95.RawLower) << d.GetName();
        EXPECT_GE(l99.RawUpper, l95.RawUpper) << d.GetName();
        // The distribution is left fitted to its sample.
        EXPECT_EQ(d.Param1, param1) << d.GetName();
        const TMonteCarloLimits again = MonteCarloLimits(d, 30000, 0.95, 0.99);
        EXPECT_EQ(again.Lower, l95.Lower) << d.GetName();
        EXPECT_EQ(again.Upper, l95.Upper) << d.GetName();
        EXPECT_EQ(again.RawLower, l95.RawLower) << d.GetName();
    }
}

TEST(MonteCarloLimitsTest, TheFormsLevelsGiveNestedBands) {
    const auto sample = Sample(kSample);
    TStatisticalDistribution d(T::EV1Max, 0, *sample);
    TMonteCarloLimits previous = MonteCarloLimits(d, 30000, 0.90, 0.9);
    for (double level : {0.95, 0.99, 0.999}) {
        const TMonteCarloLimits wider = MonteCarloLimits(d, 30000, level, 0.9);
        EXPECT_LT(wider.Lower, previous.Lower) << level;
        EXPECT_GT(wider.Upper, previous.Upper) << level;
        previous = wider;
    }
}

TEST(MonteCarloLimitsTest, TwoParameterTypesMakeThreeResamplingRuns) {
    const auto sample = Sample(kSample);
    TStatisticalDistribution d(T::EV1Max, 0, *sample);
    const int n = sample->GetCount();
    SetRandomSeed(0);
    Resample(d, 1000, n, 0.9, true);
    d.ScaleStatistics(1.15, 1, 1);
    Resample(d, 1000, n, 0.9, false);
    d.Evaluate();
    d.ScaleStatistics(1, 1.15, 1);
    Resample(d, 1000, n, 0.9, false);
    d.Evaluate();
    const std::uint32_t afterThreeRuns = RandomSeed();
    MonteCarloLimits(d, 1000, 0.95, 0.9);
    EXPECT_EQ(RandomSeed(), afterThreeRuns);
}

TEST(MonteCarloLimitsTest, FailedRefitsAreLeftOutAndCounted) {
    // Before, a failed refit left a 0 among the collected quantiles.
    const auto sample = Sample(kNearlySymmetric);
    TStatisticalDistribution d(T::Galton, 0, *sample);
    SetRandomSeed(0);
    const TResampling run = Resample(d, 2000, sample->GetCount(), 0.5, true);
    EXPECT_GT(run.FailedIterations, 100);
    EXPECT_EQ(static_cast<int>(run.Quantiles.size()) + run.FailedIterations, 2000);
    EXPECT_TRUE(std::is_sorted(run.Quantiles.begin(), run.Quantiles.end()));
    EXPECT_GT(run.Quantiles.front(), d.GetMinX());
    for (double v : run.Variance)
        EXPECT_GT(v, 0);

    const TMonteCarloLimits limits = MonteCarloLimits(d, 2000, 0.95, 0.5);
    EXPECT_GE(limits.FailedIterations, run.FailedIterations);
    EXPECT_LT(limits.RawLower, d.InvDistributionFunction(0.5));
    EXPECT_GT(limits.RawUpper, d.InvDistributionFunction(0.5));
    EXPECT_LE(limits.Lower, limits.Upper);
}

TEST(MonteCarloLimitsTest, AZeroStatisticIsPerturbedByAShareOfItsSpread) {
    // Before, a Normal sample with mean exactly 0 got no limits at all (a division by zero). Its
    // median's raw band is +- 1.96 sd / sqrt(n) around 0, and so is the corrected one, by the
    // symmetry of the normal mean (hand computation).
    // Whole numbers and their negatives, so that the mean is exactly 0.
    std::vector<double> values;
    for (double v : kSample) {
        values.push_back(std::nearbyint(10 * v - 155));
        values.push_back(-values.back());
    }
    const auto sample = Sample(values);
    TStatisticalDistribution d(T::Normal, 0, *sample);
    ASSERT_EQ(d.Mean, 0);
    const double deviation = d.Param2;
    const TMonteCarloLimits limits = MonteCarloLimits(d, 20000, 0.95, 0.5);
    const double halfWidth = 1.959964 * deviation / std::sqrt(50.0);
    EXPECT_NEAR(limits.RawLower, -halfWidth, 0.03 * halfWidth);
    EXPECT_NEAR(limits.RawUpper, halfWidth, 0.03 * halfWidth);
    EXPECT_NEAR(limits.Lower, -halfWidth, 0.1 * halfWidth);
    EXPECT_NEAR(limits.Upper, halfWidth, 0.1 * halfWidth);
    EXPECT_EQ(d.Param1, 0); // the fit is restored
    EXPECT_EQ(d.Param2, deviation);
}

// numpy.random.default_rng(3).gumbel(40, 12, 12), rounded: a short sample of maxima.
const std::vector<double> kShortMaxima = {47.7,  31.62, 55.9,  38.41, 72.3, 44.02,
                                          35.17, 61.85, 29.94, 50.6,  41.3, 83.1};

TEST(MonteCarloLimitsTest, LimitsBracketTheFittedQuantileForEveryType) {
    // Before, the corrected band of some fits lay wholly on one side of the quantile (the correction
    // divides by a sum that can turn negative); then the raw limits stand in and the result says so.
    int fallbacks = 0;
    for (const std::vector<double>* values : {&kSample, &kNearlySymmetric, &kShortMaxima}) {
        const auto sample = Sample(*values);
        for (int code = 0; code < kDistributionTypeCount; ++code) {
            const auto type = static_cast<T>(code);
            std::unique_ptr<TStatisticalDistribution> d;
            if (!CompletesWithoutMathError(
                    [&] { d = std::make_unique<TStatisticalDistribution>(type, 0.15, *sample); }))
                continue; // a type that cannot be fitted to this sample at all
            for (double p : {0.01, 0.2, 0.9, 0.99}) {
                TMonteCarloLimits limits;
                if (!CompletesWithoutMathError([&] { limits = MonteCarloLimits(*d, 1000, 0.95, p); }))
                    continue;
                const double quantile = d->InvDistributionFunction(p);
                EXPECT_LE(limits.Lower, quantile) << d->GetName() << " p " << p << " n " << values->size();
                EXPECT_GE(limits.Upper, quantile) << d->GetName() << " p " << p << " n " << values->size();
                if (limits.RawFallback) {
                    ++fallbacks;
                    EXPECT_EQ(limits.Lower, limits.RawLower);
                    EXPECT_EQ(limits.Upper, limits.RawUpper);
                }
            }
        }
    }
    EXPECT_GT(fallbacks, 0);
}

TEST(MonteCarloLimitsTest, AllCoresGiveTheLimitsOfOneBitForBit) {
    const auto sample = Sample(kSample);
    for (T type : {T::Normal, T::LogNormal, T::Galton, T::Gamma, T::PearsonIII, T::LogPearsonIII, T::EV1Max,
                   T::GEVMax, T::NormalL, T::GEVMaxL, T::ParetoL}) {
        TStatisticalDistribution d(type, 0, *sample);
        const TMonteCarloLimits one = MonteCarloLimits(d, 3000, 0.95, 0.9, {.Threads = 1, .Poll = {}});
        const std::uint32_t seedAfterOne = RandomSeed();
        for (int threads : {3, 8}) {
            const TMonteCarloLimits many =
                MonteCarloLimits(d, 3000, 0.95, 0.9, {.Threads = threads, .Poll = {}});
            EXPECT_EQ(many.RawLower, one.RawLower) << d.GetName() << " " << threads;
            EXPECT_EQ(many.RawUpper, one.RawUpper) << d.GetName() << " " << threads;
            EXPECT_EQ(many.Lower, one.Lower) << d.GetName() << " " << threads;
            EXPECT_EQ(many.Upper, one.Upper) << d.GetName() << " " << threads;
            EXPECT_EQ(many.FailedIterations, one.FailedIterations) << d.GetName() << " " << threads;
            EXPECT_EQ(RandomSeed(), seedAfterOne) << d.GetName() << " " << threads;
        }
    }
}

TEST(MonteCarloLimitsTest, PollsOnTheCallingThreadAndStopsWhenItRaises) {
    const auto sample = Sample(kSample);
    TStatisticalDistribution d(T::Gamma, 0, *sample);
    const double shape = d.Param1;
    const std::thread::id caller = std::this_thread::get_id();
    int polls = 0;
    struct Stop {};
    const auto poll = [&] {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        if (++polls == 2)
            throw Stop{};
    };
    EXPECT_THROW(MonteCarloLimits(d, 2000000, 0.95, 0.9, {.Poll = poll}), Stop);
    EXPECT_EQ(polls, 2);
    EXPECT_EQ(d.Param1, shape); // left fitted to its sample
}

TEST(MonteCarloLimitsTest, RefusesInvalidArguments) {
    const auto sample = Sample(kSample);
    TStatisticalDistribution d(T::Normal, 0, *sample);
    EXPECT_THROW(MonteCarloLimits(d, 1, 0.95, 0.5), EInvalidArgument);
    EXPECT_THROW(MonteCarloLimits(d, 100, 1, 0.5), EInvalidArgument);
    EXPECT_THROW(MonteCarloLimits(d, 100, 0.95, 1), EInvalidArgument);
}

} // namespace
