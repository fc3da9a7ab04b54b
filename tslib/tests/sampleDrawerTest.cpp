#include "tslib/sampleDrawer.h"

#include "tslib/dataList.h"
#include "tslib/errors.h"
#include "tslib/random.h"
#include "tslib/statisticalDistribution.h"
#include "tslib/workerPool.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace tslib;
using T = TDistributionType;

const std::vector<double> kValues = {12.04, 30.52, 8.74,  18.97, 21.74, 38.09, 20.67, 8.03,
                                     23.03, 10.09, 4.56,  16.47, 0.79,  7.31,  1.83,  24.29,
                                     5.34,  21.25, 18.59, 9.57,  15.84, 28.01, 5.88,  1.17};

// The sample the distributions are fitted to.
void LoadValues(TDataList& sample) {
    for (double v : kValues)
        sample.AddValue(v);
    sample.SortAndEvaluate(true, false);
}

// The samples as drawing one value after another gives them: a value that fails is drawn again, and
// a sample is given up when one value fails kMaxFailedDraws times in a row.
void DrawValueAfterValue(const TStatisticalDistribution& d, int samples, int size,
                         std::vector<double>& values, std::vector<std::uint8_t>& drawn) {
    for (int s = 0; s < samples; ++s) {
        bool complete = true;
        for (int i = 0; i < size && complete; ++i) {
            int failures = 0;
            while (
                !CompletesWithoutMathError([&] { values[s * size + i] = FiniteOrRaise(d.RandomVariate()); }))
                if (++failures == TSampleDrawer::kMaxFailedDraws) {
                    complete = false;
                    break;
                }
        }
        drawn[s] = complete ? 1 : 0;
    }
}

// An odd size, the default, makes normal pairs straddle the samples.
void ExpectSameAsValueAfterValue(const TStatisticalDistribution& d, const TGeneratorState& start,
                                 int size = 7) {
    constexpr int samples = 300;
    std::vector<double> expected(samples * size, 0);
    std::vector<std::uint8_t> expectedDrawn(samples);
    SetGeneratorState(start);
    DrawValueAfterValue(d, samples, size, expected, expectedDrawn);
    const TGeneratorState expectedEnd = GeneratorState();

    TWorkerPool pool(4);
    std::vector<double> values(samples * size, 0);
    std::vector<std::uint8_t> drawn(samples);
    SetGeneratorState(start);
    TSampleDrawer drawer(d, size, pool);
    // In uneven portions, as the rounds of a resampling run take them.
    drawer.Draw(std::span(values).first(size), std::span(drawn).first(1));
    drawer.Draw(std::span(values).subspan(size, 120 * size), std::span(drawn).subspan(1, 120));
    drawer.Draw(std::span(values).subspan(121 * size), std::span(drawn).subspan(121));
    drawer.Finish();
    const TGeneratorState end = GeneratorState();
    for (int s = 0; s < samples; ++s) {
        ASSERT_EQ(drawn[s], expectedDrawn[s]) << d.GetName() << " sample " << s;
        if (!drawn[s])
            continue;
        for (int i = 0; i < size; ++i)
            ASSERT_EQ(values[s * size + i], expected[s * size + i]) << d.GetName() << " sample " << s;
    }
    EXPECT_EQ(end.Seed, expectedEnd.Seed) << d.GetName();
    EXPECT_EQ(end.NormalCached, expectedEnd.NormalCached) << d.GetName();
    if (expectedEnd.NormalCached) {
        EXPECT_EQ(end.CachedNormal, expectedEnd.CachedNormal) << d.GetName();
    }
}

TEST(SampleDrawerTest, GivesTheValuesOfDrawingOneAfterAnotherForEveryType) {
    TDataList sample;
    LoadValues(sample);
    for (int code = 0; code < kDistributionTypeCount; ++code) {
        std::unique_ptr<TStatisticalDistribution> d;
        if (!CompletesWithoutMathError(
                [&] { d = std::make_unique<TStatisticalDistribution>(static_cast<T>(code), 0.15, sample); }))
            continue;
        ExpectSameAsValueAfterValue(*d, {.Seed = 0});
        // A normal value left cached by an earlier draw comes first.
        ExpectSameAsValueAfterValue(*d, {.Seed = 12345, .NormalCached = true, .CachedNormal = 0.75});
    }
}

TEST(SampleDrawerTest, EveryGammaMethodAndFailingValues) {
    TDataList sample;
    LoadValues(sample);
    TStatisticalDistribution gamma(T::Gamma, 0, sample);
    // Integer shape, small shape, large shape without and with the 1.86 transformation, normal.
    for (double shape : {3.0, 0.45, 2.2, 7.5, 150.0}) {
        gamma.Param1 = shape;
        gamma.Param2 = 0.5;
        EXPECT_EQ(GammaMethodOf(shape) == TGammaMethod::Normal,
                  gamma.VariateMethod().Kind == TVariateMethod::TKind::Normal);
        ExpectSameAsValueAfterValue(gamma, {.Seed = 7});
    }
    // Log Pearson III values that overflow fail and are drawn again; with a location this far up,
    // every value fails and each sample is given up.
    TStatisticalDistribution logPearson(T::LogPearsonIII, 0, sample);
    logPearson.Param1 = 2.5;
    logPearson.Param2 = 0.05;
    logPearson.Param3 = 650;
    ExpectSameAsValueAfterValue(logPearson, {.Seed = 11});
    logPearson.Param3 = 720;
    ExpectSameAsValueAfterValue(logPearson, {.Seed = 11});
}

TEST(SampleDrawerTest, SamplesOfAThousandValuesStraddleTheBlocks) {
    // The statistics window's sample size: a draw takes its values from several blocks, and samples
    // cross from one block into the next.
    TDataList sample;
    LoadValues(sample);
    TStatisticalDistribution normal(T::Normal, 0, sample);
    ExpectSameAsValueAfterValue(normal, {.Seed = 3}, 1001);
    TStatisticalDistribution gamma(T::Gamma, 0, sample);
    for (double shape : {2.2, 7.5}) {
        gamma.Param1 = shape;
        ExpectSameAsValueAfterValue(gamma, {.Seed = 5}, 1000);
    }
    // Log-normal values above the largest double fail among the others.
    TStatisticalDistribution logNormal(T::LogNormal, 0, sample);
    logNormal.Param1 = 700;
    logNormal.Param2 = 2.5;
    ExpectSameAsValueAfterValue(logNormal, {.Seed = 9}, 1000);
}

TEST(SampleDrawerTest, AZeroUniformWhereAPositiveOneIsNeededIsDrawnAgain) {
    // The generator reaches state 0 once in its period. Where a positive uniform is needed the
    // process-wide generator draws again there, and the drawer follows it.
    TDataList sample;
    LoadValues(sample);
    const TStatisticalDistribution normal(T::Normal, 0, sample);
    // The seed whose m-th next state is 0 (the period is 2^32).
    const auto zeroAfter = [](std::uint64_t m) { return AdvanceSeed(0, (1ull << 32) - m); };
    ASSERT_EQ(AdvanceSeed(zeroAfter(1999), 1999), 0u);
    ExpectSameAsValueAfterValue(normal, {.Seed = zeroAfter(1999)}); // the first uniform of the 1000th pair
    TStatisticalDistribution gamma(T::Gamma, 0, sample);
    gamma.Param1 = 4;
    ExpectSameAsValueAfterValue(gamma, {.Seed = zeroAfter(2002)}); // within the 501st product of four
}

TEST(SampleDrawerTest, AdvancingTheSeedIsRepeatedStepping) {
    std::uint32_t seed = 5;
    for (int step = 1; step <= 1000; ++step) {
        seed = NextSeed(seed);
        ASSERT_EQ(AdvanceSeed(5, step), seed);
    }
    EXPECT_EQ(AdvanceSeed(5, 0), 5u);
    EXPECT_EQ(AdvanceSeed(0, 1ull << 32), 0u); // the full period
}

} // namespace
