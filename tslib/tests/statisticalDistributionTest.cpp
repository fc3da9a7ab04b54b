#include "tslib/statisticalDistribution.h"

#include "tslib/dataList.h"
#include "tslib/errors.h"
#include "tslib/parameterEstimators.h"
#include "tslib/random.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace tslib;
using T = TDistributionType;

// numpy.random.default_rng(7).gamma(3.0, 10.0, 20), rounded to 2 decimals.
const std::vector<double> kGammaSample = {26.69, 22.44, 19.91, 27.66, 19.41, 35.49, 28.43,
                                          26.19, 10.19, 6.48,  10.86, 29.31, 25.88, 8.67,
                                          29.14, 15.52, 15.53, 43.87, 24.88, 27.72};
// 100 minus numpy.random.default_rng(11).gamma(1.5, 10.0, 25), rounded: skewness -0.458.
const std::vector<double> kNegativeSample = {87.96, 69.48, 91.26, 81.03, 78.26, 61.91, 79.33, 91.97, 76.97,
                                             89.91, 95.44, 83.53, 99.21, 92.69, 98.17, 75.71, 94.66, 78.75,
                                             81.41, 90.43, 84.16, 71.99, 94.12, 98.83, 81.65};

std::unique_ptr<TDataList> Sample(const std::vector<double>& values) {
    auto list = std::make_unique<TDataList>();
    for (double v : values)
        list->AddValue(v);
    list->SortAndEvaluate(true, false);
    return list;
}

// The mirror image of kNegativeSample: skewness +0.458, all values positive.
std::unique_ptr<TDataList> PositiveSample() {
    std::vector<double> values;
    for (double v : kNegativeSample)
        values.push_back(100 - v);
    return Sample(values);
}

constexpr double kKappa = 0.1;

TEST(StatisticalDistributionTest, NamesParameterCountsAndEstimationKinds) {
    struct Row {
        const char* name;
        int parameters;
        bool lMoments;
    };
    const Row rows[kDistributionTypeCount] = {
        {"Normal", 2, false},
        {"LogNormal", 2, false},
        {"Galton", 3, false},
        {"Exponential", 2, false},
        {"Gamma", 2, false},
        {"Pearson III", 3, false},
        {"Log Pearson III", 3, false},
        {"EV1-Max (Gumbel)", 2, false},
        {"EV2-Max", 2, false},
        {"EV1-Min (Gumbel)", 2, false},
        {"EV3-Min (Weibull)", 2, false},
        {"GEV-Max", 3, false},
        {"GEV-Min", 3, false},
        {"Pareto", 3, false},
        {"Normal (L-Moments)", 2, true},
        {"Exponential (L-Moments)", 2, true},
        {"EV1-Max (Gumbel, L-Moments)", 2, true},
        {"EV2-Max (L-Momments)", 2, true},
        {"EV1-Min (Gumbel, L-Moments)", 2, true},
        {"EV3-Min (Weibull, L-Moments)", 2, true},
        {"GEV-Max (L-Moments)", 3, true},
        {"GEV-Min (L-Moments)", 3, true},
        {"Pareto (L-Moments)", 3, true},
        {"GEV-Max (kappa specified)", 2, false},
        {"GEV-Min (kappa specified)", 2, false},
        {"GEV-Max (kappa specified, L-Moments)", 2, true},
        {"GEV-Min (kappa specified, L-Moments)", 2, true},
    };
    const auto sample = PositiveSample();
    for (int code = 0; code < kDistributionTypeCount; ++code) {
        const TStatisticalDistribution d(static_cast<T>(code), kKappa, *sample);
        EXPECT_EQ(d.GetName(), rows[code].name) << code;
        EXPECT_EQ(d.ParameterCount(), rows[code].parameters) << code;
        EXPECT_EQ(d.IsLMoments(), rows[code].lMoments) << code;
        if (d.IsLMoments()) {
            EXPECT_EQ(d.Statistic1(), sample->GetLMoment1()) << code;
            EXPECT_EQ(d.Statistic3(), sample->GetLMoment3()) << code;
        } else if (d.DistributionType() == T::LogPearsonIII) {
            EXPECT_EQ(d.Statistic2(), sample->GetLogStandardDeviation());
        } else {
            EXPECT_EQ(d.Statistic1(), sample->Mean()) << code;
            EXPECT_EQ(d.Statistic2(), sample->GetStandardDeviation()) << code;
            EXPECT_EQ(d.Statistic3(), sample->GetSkewness()) << code;
        }
    }
}

TEST(StatisticalDistributionTest, NormalFitOfOneToFour) {
    const auto sample = Sample({1, 2, 3, 4});
    const TStatisticalDistribution d(T::Normal, 0, *sample);
    EXPECT_DOUBLE_EQ(d.Param1, 2.5);
    EXPECT_DOUBLE_EQ(d.Param2, std::sqrt(5.0 / 3));
    EXPECT_DOUBLE_EQ(d.DistributionFunction(2.5), 0.5);
    EXPECT_FALSE(d.HasMinX());
    EXPECT_FALSE(d.HasMaxX());
    EXPECT_EQ(d.GetMinX(), -1e34);
    EXPECT_EQ(d.GetMaxX(), 1e34);
}

TEST(StatisticalDistributionTest, EveryTypeInvertsItsDistributionFunctionWithinItsBounds) {
    const auto sample = PositiveSample();
    for (int code = 0; code < kDistributionTypeCount; ++code) {
        const TStatisticalDistribution d(static_cast<T>(code), kKappa, *sample);
        for (double p = 0.001; p < 1; p += 0.0499) {
            const double x = d.InvDistributionFunction(p);
            EXPECT_NEAR(d.DistributionFunction(x), p, 1e-6) << d.GetName() << " p = " << p;
            EXPECT_GE(x, d.GetMinX()) << d.GetName();
            EXPECT_LE(x, d.GetMaxX()) << d.GetName();
        }
    }
}

TEST(StatisticalDistributionTest, RandomValuesRefitToTheOriginalDistribution) {
    // 200000 values: the refit's quantiles lie within 1 % of the original's 10-90 % range, and its
    // first two parameters within 5 % (the sampling error of a skewness is about 0.006 here).
    const auto sample = PositiveSample();
    for (int code = 0; code < kDistributionTypeCount; ++code) {
        const TStatisticalDistribution original(static_cast<T>(code), kKappa, *sample);
        SetRandomSeed(1);
        TDataList drawn;
        for (int i = 0; i < 200000; ++i)
            drawn.AddValue(original.RandomVariate());
        drawn.SortAndEvaluate(true, false);
        const TStatisticalDistribution refit(static_cast<T>(code), kKappa, drawn);
        const double range = original.InvDistributionFunction(0.9) - original.InvDistributionFunction(0.1);
        // The fitted EV2-Max has a shape near 1/3, above 1/4, where the sample variance it is fitted from has
        // no finite variance of its own; its refit scatters more.
        const double tolerance = code == static_cast<int>(T::EV2Max) ? 0.02 : 0.01;
        for (double p : {0.1, 0.5, 0.9})
            EXPECT_NEAR(refit.InvDistributionFunction(p), original.InvDistributionFunction(p),
                        tolerance * range)
                << original.GetName() << " p = " << p;
        EXPECT_NEAR(refit.Param1, original.Param1, 0.05 * std::fabs(original.Param1) + 0.01)
            << original.GetName();
        EXPECT_NEAR(refit.Param2, original.Param2, 0.05 * std::fabs(original.Param2) + 0.01)
            << original.GetName();
    }
}

TEST(StatisticalDistributionTest, PearsonIIIOfANegativelySkewedSampleIsTheMirroredGamma) {
    // Oracle: scipy.stats.pearson3(skew, loc=mean, scale=sd) with the sample's unbiased statistics
    // (statistics.mean, statistics.stdev, scipy.stats.skew(bias=False)): 85.1532, 9.819704985385254,
    // -0.45807201908374423.
    const auto sample = Sample(kNegativeSample);
    const TStatisticalDistribution d(T::PearsonIII, 0, *sample);
    EXPECT_NEAR(d.Skewness, -0.45807201908374423, 1e-12);
    const double cdf[][2] = {{30, 1.0423971813790597e-05},
                             {60, 0.012015548149299301},
                             {80, 0.2806797076881604},
                             {90, 0.6687012419038239},
                             {99, 0.9357876329787455}};
    for (const auto& c : cdf)
        EXPECT_NEAR(d.DistributionFunction(c[0]), c[1], 1e-7) << c[0];
    const double quantiles[][2] = {
        {0.01, 59.068725107941674}, {0.5, 85.90051338346021}, {0.99, 104.65507883258813}};
    for (const auto& q : quantiles)
        EXPECT_NEAR(d.InvDistributionFunction(q[0]), q[1], 1e-4) << q[0];
    // The bounded tail is on the right: mean + 2 sd / |skewness| = 128.02726598214429.
    EXPECT_FALSE(d.HasMinX());
    EXPECT_TRUE(d.HasMaxX());
    EXPECT_NEAR(d.GetMaxX(), 128.02726598214429, 1e-9);
    EXPECT_EQ(d.GetMinX(), -1e34);
    SetRandomSeed(3);
    for (int i = 0; i < 1000; ++i)
        EXPECT_LT(d.RandomVariate(), d.GetMaxX());
}

TEST(StatisticalDistributionTest, GammaFitOfNegativeValuesIsTheMirrorImage) {
    // A negative mean gives a negative rate: the fit of -x is the fit of x turned around zero.
    std::vector<double> negated;
    for (double v : kGammaSample)
        negated.push_back(-v);
    const auto positive = Sample(kGammaSample);
    const auto negative = Sample(negated);
    const TStatisticalDistribution d(T::Gamma, 0, *positive);
    const TStatisticalDistribution m(T::Gamma, 0, *negative);
    EXPECT_DOUBLE_EQ(m.Param1, d.Param1);
    EXPECT_DOUBLE_EQ(m.Param2, -d.Param2);
    for (double x : {5.0, 20.0, 40.0})
        EXPECT_NEAR(m.DistributionFunction(-x), 1 - d.DistributionFunction(x), 1e-12) << x;
    EXPECT_NEAR(m.InvDistributionFunction(0.1), -d.InvDistributionFunction(0.9), 1e-9);
    EXPECT_FALSE(m.HasMinX());
    EXPECT_TRUE(m.HasMaxX());
    EXPECT_EQ(m.GetMaxX(), 0);
}

TEST(StatisticalDistributionTest, XSquareTestMatchesScipy) {
    // Python with scipy: the 5 equiprobable classes of norm(mean, stdev) (bounds norm.ppf(i / 5)) hold
    // 4, 4, 2, 8 and 2 values; statistic 5 / 20 * sum(n_i^2) - 20 = 6.0; chi2.sf(6.0, 2) =
    // 0.04978706836786395 above chi2.ppf(0.95, 2) = 5.991464547107979, so the test fails at 5 %.
    const auto sample = Sample(kGammaSample);
    const TStatisticalDistribution d(T::Normal, 0, *sample);
    const TXSquareTestResult result = d.XSquareTest(5, 0.05);
    EXPECT_NEAR(result.Statistic, 6.0, 1e-12);
    EXPECT_NEAR(result.AttainedSignificance, 0.04978706836786395, 1e-9);
    EXPECT_FALSE(result.Passed);
    EXPECT_TRUE(d.XSquareTest(5, 0.01).Passed);
}

TEST(StatisticalDistributionTest, ASampleInSmallUnitsGivesTheFitsAndTestsOfItsLargeUnits) {
    // kGammaSample in units 1e10 times larger. Python with scipy: norm.ppf(p, mean, sd) with the
    // sample's statistics.mean and statistics.stdev, and for Normal (L) with sd = 1.77245385 L2, the
    // unbiased L2 = 5.38528947368421; then times 1e-10. The chi-square test of the Normal fit is that
    // of XSquareTestMatchesScipy. Before, the inverse stopped on an absolute step of 1e-8, about ten
    // deviations of this sample, and its quantiles and class bounds were far off.
    constexpr double scale = 1e-10;
    std::vector<double> small;
    for (double v : kGammaSample)
        small.push_back(v * scale);
    const auto sample = Sample(small);
    const TStatisticalDistribution normal(T::Normal, 0, *sample);
    const TStatisticalDistribution normalL(T::NormalL, 0, *sample);
    const double quantiles[][3] = {{0.001, -6.523765081482409, -6.783314521981939},
                                   {0.999, 51.95076508148241, 52.21031452198194}};
    for (const auto& q : quantiles) {
        EXPECT_NEAR(normal.InvDistributionFunction(q[0]), q[1] * scale, 3e-8 * normal.Param2) << q[0];
        EXPECT_NEAR(normalL.InvDistributionFunction(q[0]), q[2] * scale, 3e-8 * normalL.Param2) << q[0];
    }
    const TXSquareTestResult result = normal.XSquareTest(5, 0.05);
    EXPECT_NEAR(result.Statistic, 6.0, 1e-12);
    EXPECT_NEAR(result.AttainedSignificance, 0.04978706836786395, 1e-9);
}

TEST(StatisticalDistributionTest, XSquareTestNeedsAsManyValuesAsClasses) {
    const auto sample = Sample({1, 2, 3, 4});
    const TStatisticalDistribution d(T::Normal, 0, *sample);
    try {
        d.XSquareTest(5, 0.05);
        FAIL();
    } catch (const EImpossibleXSquareTest& e) {
        EXPECT_STREQ(e.what(), "Too few values for implementing the X-Square test");
    }
    EXPECT_NO_THROW(d.XSquareTest(4, 0.05));
}

TEST(StatisticalDistributionTest, KolmogorovSmirnovTestMatchesScipy) {
    // Python with scipy: D = max |norm(mean, stdev).cdf(x_i) - i / (n + 1)| over the ascending sample,
    // significance kstwobign.sf(sqrt(n) D + (50 - n) / 500).
    const auto sample = Sample(kGammaSample);
    const TStatisticalDistribution d(T::Normal, 0, *sample);
    const TKolmogorovSmirnovTestResult result = d.KolmogorovSmirnovTest(0.05);
    EXPECT_NEAR(result.DMax, 0.11437047456647953, 2e-7);
    EXPECT_NEAR(result.AttainedSignificance, 0.8996468737721937, 1e-6);
    EXPECT_TRUE(result.Passed);
}

TEST(StatisticalDistributionTest, KolmogorovSmirnovTestCountsValuesOutsideTheSupport) {
    // The moment fit of the exponential puts its origin at mean - sd = 13.252313207302384, above four
    // of the values; they count with F = 0 (skipping them gave a smaller D). Python with scipy as
    // above with F(x) = 0 below the origin: D = 0.2312210507031679, significance 0.1824073466235991.
    const auto sample = Sample(kGammaSample);
    const TStatisticalDistribution d(T::Exponential, 0, *sample);
    EXPECT_NEAR(d.GetMinX(), 13.252313207302384, 1e-12);
    const TKolmogorovSmirnovTestResult result = d.KolmogorovSmirnovTest(0.05);
    EXPECT_NEAR(result.DMax, 0.2312210507031679, 1e-12);
    EXPECT_NEAR(result.AttainedSignificance, 0.1824073466235991, 1e-6);
    EXPECT_TRUE(result.Passed);
}

TEST(StatisticalDistributionTest, GEVShapeCanBeSpecifiedWithinItsRange) {
    const auto sample = PositiveSample();
    TStatisticalDistribution d(T::GEVMaxKappa, 0.1, *sample);
    EXPECT_EQ(d.Param1, 0.1);
    try {
        d.SetGEVShape(0.6);
        FAIL();
    } catch (const EInvalidArgument& e) {
        EXPECT_STREQ(e.what(), "Specified shape factor for GEV should be within a range of 0.001-0.5");
    }
    EXPECT_EQ(d.Kappa(), 0.1);
    EXPECT_EQ(d.Param1, 0.1);
    const double scale = d.Param2;
    d.SetGEVShape(0.2);
    EXPECT_EQ(d.Kappa(), 0.2);
    EXPECT_EQ(d.Param1, 0.2);
    EXPECT_NE(d.Param2, scale);
    EXPECT_THROW(TStatisticalDistribution(T::GEVMinKappaL, 0.7, *sample), EInvalidArgument);
}

TEST(StatisticalDistributionTest, ScaledStatisticsReEstimateAndEvaluateRestores) {
    const auto sample = PositiveSample();
    TStatisticalDistribution d(T::Gamma, 0, *sample);
    const double shape = d.Param1;
    const double rate = d.Param2;
    d.ScaleStatistics(1, 1.15, 1);
    EXPECT_DOUBLE_EQ(d.Variance, sample->GetVariance() * 1.15 * 1.15);
    EXPECT_DOUBLE_EQ(d.Param1, shape / (1.15 * 1.15));
    d.Evaluate();
    EXPECT_EQ(d.Param1, shape);
    EXPECT_EQ(d.Param2, rate);
}

TEST(StatisticalDistributionTest, ApproximateEstimatorsAreUsedOnlyWhenAskedFor) {
    const auto sample = PositiveSample();
    TStatisticalDistribution d(T::EV3Min, 0, *sample);
    const TTwoParameters exact = WeibullParamsFromMoments(d.Mean, d.Variance);
    const TTwoParameters approximate = WeibullParamsFromMomentsApprox(d.Mean, d.Variance);
    EXPECT_EQ(d.Param1, exact.First);
    d.UseApproximate = true;
    d.Evaluate();
    EXPECT_EQ(d.Param1, approximate.First);
    EXPECT_EQ(d.Param2, approximate.Second);
    EXPECT_NE(approximate.First, exact.First);
}

std::string FitMessage(T type, const TDataList& sample) {
    try {
        TStatisticalDistribution d(type, 0.15, sample);
    } catch (const EInvalidArgument& e) {
        return e.what();
    }
    return "";
}

TEST(StatisticalDistributionTest, EveryFitRefusesASampleWithoutSpread) {
    // Before, 30 values of 5.0 gave an Exponential (L) rate of 5.6e14 and a GEV-Max (L) 0.999
    // quantile of 1.84e19; one 1e200 among 99 values gave a Normal fit with sigma 0.
    const auto constant = Sample(std::vector<double>(30, 5.0));
    auto overflowing = std::make_unique<TDataList>();
    for (int i = 1; i <= 99; ++i)
        overflowing->AddValue(i);
    overflowing->AddValue(1e200);
    overflowing->SortAndEvaluate(true, false);
    for (int code = 0; code < kDistributionTypeCount; ++code) {
        const auto type = static_cast<T>(code);
        const std::string name = TStatisticalDistribution(type, 0.15, *PositiveSample()).GetName();
        const std::string expected =
            name + " needs values that differ: the sample's spread is 0 or cannot be computed";
        EXPECT_EQ(FitMessage(type, *constant), expected);
        // The logarithms of the overflowing sample do spread, and so do its L-moments.
        if (type != T::LogPearsonIII &&
            !TStatisticalDistribution(type, 0.15, *PositiveSample()).IsLMoments()) {
            EXPECT_EQ(FitMessage(type, *overflowing), expected);
        }
    }
}

TEST(StatisticalDistributionTest, ASampleTooSmallForATypeIsRefusedAtTheFit) {
    // Before, with n = 2 several types accepted a fit and then refused every quantile. Two values
    // have no skewness and no L-moments: the 3-parameter and the L-moment types need 3.
    const auto two = Sample({10, 14});
    for (int code = 0; code < kDistributionTypeCount; ++code) {
        const auto type = static_cast<T>(code);
        const TStatisticalDistribution reference(type, 0.15, *PositiveSample());
        const int minimum = reference.ParameterCount() == 3 || reference.IsLMoments() ? 3 : 2;
        EXPECT_EQ(reference.MinimumSampleSize(), minimum) << reference.GetName();
        std::unique_ptr<TStatisticalDistribution> d;
        try {
            d = std::make_unique<TStatisticalDistribution>(type, 0.15, *two);
        } catch (const EInvalidArgument& e) {
            EXPECT_EQ(minimum, 3) << reference.GetName();
            EXPECT_EQ(std::string(e.what()), reference.GetName() + " needs a sample of at least 3 values");
            continue;
        }
        EXPECT_EQ(minimum, 2) << reference.GetName();
        for (double p : {0.1, 0.5, 0.9})
            EXPECT_NO_THROW(d->InvDistributionFunction(p)) << reference.GetName() << " " << p;
    }
    const auto one = Sample({10});
    EXPECT_EQ(FitMessage(T::Normal, *one), "Normal needs a sample of at least 2 values");
}

TEST(StatisticalDistributionTest, StatisticsOutsideAFamilysRangeAreNamed) {
    // Before: "Floating point division by zero" for a Galton fit of a symmetric sample and "Invalid
    // floating point operation" for a LogNormal fit of a negative mean.
    EXPECT_EQ(
        FitMessage(T::Galton, *Sample({1, 2, 3, 4, 5})),
        "Galton cannot be fitted to this sample: its statistics lie outside what the distribution can take");
    EXPECT_EQ(FitMessage(T::LogNormal, *Sample({-5, -2, -1, -3})),
              "LogNormal cannot be fitted to this sample: its statistics lie outside what the distribution "
              "can take");
}

TEST(StatisticalDistributionTest, FailedEstimationKeepsTheParameters) {
    const auto positive = PositiveSample();
    const auto negative = Sample(kNegativeSample);
    TStatisticalDistribution d(T::Galton, 0, *positive);
    const double c = d.Param1;
    EXPECT_THROW(d.ScaleStatistics(1, 1, -1), EInvalidArgument);
    EXPECT_EQ(d.Param1, c);
    EXPECT_THROW(TStatisticalDistribution(T::Galton, 0, *negative), EInvalidArgument);
}

const std::string kOutsideRange =
    " cannot be fitted to this sample: its statistics lie outside what the distribution can take";

TEST(StatisticalDistributionTest, ParetoLRefusesASampleWhoseValuesAreAllEqualButOne) {
    // Equal values but one larger give t3 = 1: shape -1 and scale 0; but one smaller give t3 = -1 and
    // an infinite shape. Before, rounding in the L-moments let the first through from n = 15 on, with
    // parameters like (-1.0000000000000009, -2.96e-16, -3.38e16), and the second at n = 5000.
    const struct {
        int n;
        double odd;
    } cases[] = {{5, 15}, {8, 15}, {15, 15}, {60, 15}, {5000, 15}, {15, 5}, {5000, 5}};
    for (const auto& c : cases) {
        std::vector<double> values(static_cast<std::size_t>(c.n - 1), 10.0);
        values.push_back(c.odd);
        EXPECT_EQ(FitMessage(T::ParetoL, *Sample(values)), "Pareto (L-Moments)" + kOutsideRange)
            << c.n << " " << c.odd;
    }
    // Negative values that count as 0 are equal values too.
    TDataList truncated;
    for (int i = 1; i <= 59; ++i)
        truncated.AddValue(-0.1 * i);
    truncated.AddValue(15);
    truncated.SortAndEvaluate(true, true);
    EXPECT_EQ(FitMessage(T::ParetoL, truncated), "Pareto (L-Moments)" + kOutsideRange);
    // Two values off the common one are a sample the fit takes.
    std::vector<double> values(58, 10.0);
    values.push_back(15);
    values.push_back(16);
    EXPECT_EQ(FitMessage(T::ParetoL, *Sample(values)), "");
}

TEST(StatisticalDistributionTest, FitsWhoseParametersLeaveTheFamilysRangeAreRefusedAtTheFit) {
    // Before, these fits were accepted and only their quantiles refused: EV2-Max with scale -2.32 on
    // the negative sample, EV3-Min (L) with shape -0.43; EV2-Max (L) with scale -0.20 on the mixed
    // sample, whose EV3-Min (L) fit ended in the bare "Invalid floating point operation" of the
    // Gamma function of NaN.
    const auto negative = Sample({-12.5, -3.1, -7.7, -20.2, -9.9, -4.4, -15.0, -6.3});
    const auto negativeMean = Sample({-4.0, 1.5, -3.2, -0.7, 2.2, -0.9, -2.5, -5.1});
    const auto mixed = Sample({-4.0, 1.5, 3.2, -0.7, 2.2, 0.9, -2.5, 5.1});
    const std::string positiveOnly =
        " cannot be fitted to this sample: the distribution takes positive values only and the sample's "
        "mean is not positive";
    const struct {
        T type;
        const TDataList& sample;
        std::string message;
    } cases[] = {
        {T::EV2Max, *negative, "EV2-Max" + positiveOnly},
        {T::EV3Min, *negative, "EV3-Min (Weibull)" + positiveOnly},
        {T::EV2MaxL, *negative, "EV2-Max (L-Momments)" + positiveOnly},
        {T::EV3MinL, *negative, "EV3-Min (Weibull, L-Moments)" + positiveOnly},
        {T::EV2Max, *negativeMean, "EV2-Max" + positiveOnly},
        {T::EV3MinL, *negativeMean, "EV3-Min (Weibull, L-Moments)" + positiveOnly},
        {T::EV2MaxL, *mixed, "EV2-Max (L-Momments)" + kOutsideRange},
        {T::EV3MinL, *mixed, "EV3-Min (Weibull, L-Moments)" + kOutsideRange},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitMessage(c.type, c.sample), c.message);
    // The refusal keeps the parameters of the last fit.
    const auto positive = PositiveSample();
    TStatisticalDistribution d(T::EV2Max, 0, *positive);
    const double shape = d.Param1;
    const double scale = d.Param2;
    EXPECT_THROW(d.OffsetStatistics(-1000, 0, 0), EInvalidArgument);
    EXPECT_EQ(d.Param1, shape);
    EXPECT_EQ(d.Param2, scale);
}

TEST(StatisticalDistributionTest, ASampleOfTinyRelativeSpreadIsFitted) {
    // 1e6 +- 1e-3, a coefficient of variation of 1.4e-9: before, LogNormal and EV3-Min were refused
    // with sigma and shape 0. Oracle: mpmath at 40 digits, sigma = sqrt(ln(1 + (s / m)^2)) with the
    // sample's mean and unbiased deviation of the two doubles; the deviation of values so near each
    // other keeps about 7 digits.
    const auto narrow = Sample({1e6 - 1e-3, 1e6 + 1e-3});
    const TStatisticalDistribution logNormal(T::LogNormal, 0.15, *narrow);
    EXPECT_NEAR(logNormal.Param2 / 1.4142136295446348623e-9, 1, 1e-6);
    EXPECT_NEAR(logNormal.Param1, 13.815510557964274103, 1e-14);
    EXPECT_EQ(FitMessage(T::EV3Min, *narrow), "");
}

// Zeros and one positive value: L2 / L1 = 1 puts the EV2-Max shape on the pole of Gamma(1 - k). Before,
// the fit ended in "Invalid argument (Gamma function)".
TEST(StatisticalDistributionTest, EV2MaxLOnTheGammaPoleIsRefusedByName) {
    EXPECT_EQ(FitMessage(T::EV2MaxL, *Sample({0, 0, 0, 0, 5})), "EV2-Max (L-Momments)" + kOutsideRange);
}

TEST(StatisticalDistributionTest, LogPearsonIIIOfASampleWithoutPositiveValuesSaysSo) {
    // Before: "needs values that differ", of values that differ.
    EXPECT_EQ(
        FitMessage(T::LogPearsonIII, *Sample({-12.5, -3.1, -7.7, -20.2, -9.9, 0})),
        "Log Pearson III cannot be fitted to this sample: it is fitted to the logarithms of the positive "
        "values and the sample has none");
    // One positive value has logarithms without spread.
    EXPECT_EQ(FitMessage(T::LogPearsonIII, *Sample({-12.5, -3.1, 7.7})),
              "Log Pearson III needs values that differ: the sample's spread is 0 or cannot be computed");
}

} // namespace
