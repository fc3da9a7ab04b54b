#include "tslib/parameterEstimators.h"

#include "platform/exception.h"
#include "tslib/errors.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace tslib;

// Each case feeds the exact statistics of a known distribution to an estimator and expects that
// distribution's parameters back. Oracle: scipy 1.10 (Debian python3-scipy):
//   moments: stats.<dist>(...).stats(moments='mvs') (mean, variance, skewness);
//   L-moments: quadrature of the quantile function, integrate.quad(lambda u: dist.ppf(u) * w(u), 0, 1)
//   with w = 1, 2u - 1 and 6u^2 - 6u + 1.
// Parameter mapping as in distributionFunctionsTest.cpp; GEV-Min(k, l, psi) is minus a
// genextreme(k, loc=-l psi, scale=l) variable, so its mean and skewness change sign.
struct Point {
    double at;
    double expected;
};

struct EstimatorCase {
    const char* name;
    std::function<std::vector<double>()> estimate;
    std::vector<double> expected;
    double tolerance; // relative to max(1, |expected|)
};

std::vector<double> Two(TTwoParameters p) {
    return {p.First, p.Second};
}

std::vector<double> Three(TThreeParameters p) {
    return {p.First, p.Second, p.Third};
}

const double kLn2 = std::log(2.0);

TEST(ParameterEstimatorsTest, RecoverTheParametersOfKnownDistributions) {
    const EstimatorCase cases[] = {
        // lognorm(0.5, scale=e): mean 3.080216848918031, variance 2.694758124344946
        {"LogNormal",
         [] { return Two(LogNormalParamsFromMoments(3.080216848918031, std::sqrt(2.694758124344946))); },
         {1, 0.5},
         1e-12},
        // lognorm(0.5, loc=2, scale=e): skewness 1.7501896550697178
        {"Galton",
         [] {
             return Three(GaltonParamsFromMoments(5.080216848918031, std::sqrt(2.694758124344946),
                                                  1.7501896550697178));
         },
         {2, 1, 0.5},
         1e-9},
        // expon(loc=1, scale=2): mean 3, variance 4; L-moments 3, 1, 1/3
        {"Exponential", [] { return Two(ExponentialParamsFromMoments(3, 2)); }, {1, 0.5}, 1e-12},
        {"Exponential (L)",
         [] { return Two(ExponentialParamsFromLMoments(3, 1, 1.0 / 3)); },
         {1, 0.5},
         1e-12},
        // gamma(2.5, scale=1.25): mean 3.125, variance 3.90625
        {"Gamma",
         [] {
             return std::vector<double>{GammaShapeFromMoments(3.125, 3.90625),
                                        GammaRateFromMoments(3.125, 3.90625)};
         },
         {2.5, 0.8},
         1e-12},
        // gumbel_r(loc=10, scale=2): mean 11.154431329803066, variance 6.579736267392906; the
        // published constants 0.78 and 0.5772 stand for sqrt(6)/pi and Euler's constant.
        {"EV1-Max",
         [] { return Two(EV1MaxParamsFromMoments(11.154431329803066, std::sqrt(6.579736267392906))); },
         {2, 5},
         2e-3},
        {"EV1-Min",
         [] { return Two(EV1MinParamsFromMoments(8.845568670196934, std::sqrt(6.579736267392906))); },
         {2, 5},
         2e-3},
        // L-moments of gumbel_r(10, 2): 11.15443132982656, 1.3862943611167549
        {"EV1-Max (L)",
         [] { return Two(EV1MaxParamsFromLMoments(11.15443132982656, 1.3862943611167549, 0.2355)); },
         {2, 5},
         1e-4},
        {"EV1-Min (L)",
         [] { return Two(EV1MinParamsFromLMoments(8.845568670173293, 1.386294361116684, -0.2355)); },
         {2, 5},
         1e-4},
        // invweibull(4, scale=12) = EV2-Max(0.25, 3): mean 14.705000429582128, variance 38.99631689638369;
        // L-moments 14.70500042971254, 2.78229070738612
        {"EV2-Max",
         [] { return Two(EV2MaxParamsFromMoments(14.705000429582128, 38.99631689638369)); },
         {0.25, 3},
         2e-3},
        {"EV2-Max approximation",
         [] { return Two(EV2MaxParamsFromMomentsApprox(14.705000429582128, 38.99631689638369)); },
         {0.25, 3},
         3e-2},
        {"EV2-Max (L)",
         [] { return Two(EV2MaxParamsFromLMoments(14.70500042971254, 2.78229070738612, 0.9488)); },
         {0.25, 3},
         1e-7},
        // weibull_min(2, scale=8) = Weibull(0.5, 4): mean 7.0898154036220635, variance 13.734517542563317;
        // L-moments 7.0898154036208165, 2.076558854350358
        {"Weibull",
         [] { return Two(WeibullParamsFromMoments(7.0898154036220635, 13.734517542563317)); },
         {0.5, 4},
         5e-3},
        {"Weibull approximation",
         [] { return Two(WeibullParamsFromMomentsApprox(7.0898154036220635, 13.734517542563317)); },
         {0.5, 4},
         3e-2},
        {"Weibull (L)",
         [] { return Two(WeibullParamsFromLMoments(7.0898154036208165, 2.076558854350358, 0.2366)); },
         {0.5, 4},
         1e-7},
        // genextreme(-0.2, loc=12, scale=3) = GEV-Max(0.2, 3, 4): mean 14.463445705879549,
        // variance 30.09632006068098, skewness 3.535071604621334; L-moments 14.463445706012145,
        // 2.5967856490364074, 0.7922608973336189
        {"GEV-Max",
         [] {
             return Three(GEVMaxParamsFromMoments(14.463445705879549, std::sqrt(30.09632006068098),
                                                  3.535071604621334));
         },
         {0.2, 3, 4},
         2e-3},
        {"GEV-Max (L)",
         [] {
             return Three(
                 GEVMaxParamsFromLMoments(14.463445706012145, 2.5967856490364074, 0.7922608973336189));
         },
         {0.2, 3, 4},
         2e-2},
        // GEV-Min(0.3, 3, 4): mean 10.974706963062772, variance 8.806169855921631,
        // skewness 0.06874209942094471; L-moments 10.97470696297674, 1.6849797257132118, 0.015158258438246452
        {"GEV-Min",
         [] {
             return Three(GEVMinParamsFromMoments(10.974706963062772, std::sqrt(8.806169855921631),
                                                  0.06874209942094471));
         },
         {0.3, 3, 4},
         2e-3},
        {"GEV-Min (L)",
         [] {
             return Three(
                 GEVMinParamsFromLMoments(10.97470696297674, 1.6849797257132118, 0.015158258438246452));
         },
         {0.3, 3, 4},
         2e-2},
        // genextreme(-0.25, loc=12, scale=3): mean 14.705000429582132, variance 38.996316896383576;
        // L-moments 14.705000429712536, 2.7822907073860734
        {"GEV-Max (kappa)",
         [] {
             return Two(
                 GEVMaxParamsFromMomentsKappa(0.25, 14.705000429582132, std::sqrt(38.996316896383576)));
         },
         {3, 4},
         1e-7},
        {"GEV-Max (kappa, L)",
         [] { return Two(GEVMaxParamsFromLMomentsKappa(0.25, 14.705000429712536, 2.7822907073860734, 0)); },
         {3, 4},
         1e-7},
        // GEV-Min(0.25, 3, 4): mean 10.876829724665726, variance 9.311252405825266;
        // L-moments 10.87682972460405, 1.7305425998628357
        {"GEV-Min (kappa)",
         [] {
             return Two(GEVMinParamsFromMomentsKappa(0.25, 10.876829724665726, std::sqrt(9.311252405825266)));
         },
         {3, 4},
         1e-7},
        {"GEV-Min (kappa, L)",
         [] { return Two(GEVMinParamsFromLMomentsKappa(0.25, 10.87682972460405, 1.7305425998628357, 0)); },
         {3, 4},
         1e-7},
        // genpareto(-0.2, loc=6, scale=3) = Pareto(0.2, 3, 2): mean 8.5, variance 4.464285714285714,
        // skewness 1.1832159566199232; L-moments 8.5, 1.1363636363636374, 0.2840909090909088
        {"Pareto",
         [] { return Three(ParetoParamsFromMoments(8.5, std::sqrt(4.464285714285714), 1.1832159566199232)); },
         {0.2, 3, 2},
         2e-3},
        {"Pareto (L)",
         [] { return Three(ParetoParamsFromLMoments(8.5, 1.1363636363636374, 0.2840909090909088)); },
         {0.2, 3, 2},
         1e-9},
        // norm(10, 2): L-moments 10, 1.128379167089753 (= 2 / sqrt(pi))
        {"Normal (L)", [] { return Two(NormalParamsFromLMoments(10, 1.128379167089753, 0)); }, {10, 2}, 1e-8},
    };
    for (const auto& c : cases) {
        const std::vector<double> actual = c.estimate();
        ASSERT_EQ(actual.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < actual.size(); ++i)
            EXPECT_NEAR(actual[i], c.expected[i], c.tolerance * std::fmax(1, std::fabs(c.expected[i])))
                << c.name << " parameter " << i + 1;
    }
}

TEST(ParameterEstimatorsTest, PearsonIIITakesTheSignOfTheSkewness) {
    // mean 100, deviation 20, skewness +-0.8: shape 4 / 0.64, rate +-sqrt(shape) / 20, and the
    // location on the side of the bounded tail.
    const TThreeParameters positive = PearsonIIIParamsFromMoments(100, 20, 0.8);
    EXPECT_DOUBLE_EQ(positive.First, 6.25);
    EXPECT_DOUBLE_EQ(positive.Second, 0.125);
    EXPECT_DOUBLE_EQ(positive.Third, 50);
    const TThreeParameters negative = PearsonIIIParamsFromMoments(100, 20, -0.8);
    EXPECT_DOUBLE_EQ(negative.First, 6.25);
    EXPECT_DOUBLE_EQ(negative.Second, -0.125);
    EXPECT_DOUBLE_EQ(negative.Third, 150);
    EXPECT_THROW(PearsonIIIParamsFromMoments(100, 20, 0), platform::EOverflow);
}

TEST(ParameterEstimatorsTest, GumbelLimitOfTheGEVLMomentEstimators) {
    // t3 = ln 9 / ln 8 - 3 makes c = 0, hence k = 0: the Gumbel values.
    const double t3 = 2 / (std::log(2.0) / std::log(3.0)) - 3;
    const TThreeParameters p = GEVMaxParamsFromLMoments(11, 1.5, 1.5 * t3);
    EXPECT_LT(std::fabs(p.First), 0.001);
    EXPECT_DOUBLE_EQ(p.Second, 1.5 / kLn2);
    EXPECT_DOUBLE_EQ(p.Third, 11 / p.Second - 0.5772);
}

TEST(ParameterEstimatorsTest, EstimationErrors) {
    try {
        GaltonParamsFromMoments(10, 2, -0.1);
        FAIL();
    } catch (const EInvalidArgument& e) {
        EXPECT_STREQ(e.what(), "Skewness should be positive in order to calculate Galton parameters");
    }
    EXPECT_THROW(GaltonParamsFromMoments(10, 2, 0), platform::EZeroDivide);
    for (double k : {0.0, 0.0009, 0.6}) {
        try {
            GEVMaxParamsFromMomentsKappa(k, 10, 2);
            ADD_FAILURE() << k;
        } catch (const EInvalidArgument& e) {
            EXPECT_STREQ(e.what(), "Specified shape factor for GEV should be within a range of 0.001-0.5");
        }
    }
    EXPECT_THROW(GEVMinParamsFromLMomentsKappa(0.7, 10, 2, 0), EInvalidArgument);
    EXPECT_THROW(LogNormalParamsFromMoments(-1, 2), platform::EInvalidOp);
}

TEST(ParameterEstimatorsTest, WeibullIterationFallsBackToTheApproximation) {
    // A coefficient of variation of 1e10 takes Gamma(2 / d) of the fixed-point iteration beyond overflow.
    const TTwoParameters approximation = WeibullParamsFromMomentsApprox(1, 1e20);
    const TTwoParameters estimate = WeibullParamsFromMoments(1, 1e20);
    EXPECT_EQ(estimate.First, approximation.First);
    EXPECT_EQ(estimate.Second, approximation.Second);
}

TEST(ParameterEstimatorsTest, GEVSkewnessMatchesScipyAlsoNearTheGumbelShape) {
    // scipy: genextreme(-k).stats('s'); a GEV-Min variable is minus a GEV-Max one of shape -k.
    const Point cases[] = {{0.0011, 1.146125537222692}, {0.01, 1.2004785202085597},
                           {0.1, 1.9103391341692582},   {-0.0011, 1.1329986535952843},
                           {-0.01, 1.0810737598012818}, {-0.1, 0.637637133903015},
                           {0.3, 13.483552403221177},   {-2.0, -6.618761213399378}};
    for (const auto& c : cases) {
        EXPECT_NEAR(GEVMaxSkewness(c.at), c.expected, 1e-6 * std::fabs(c.expected)) << c.at;
        EXPECT_NEAR(GEVMinSkewness(-c.at), -c.expected, 1e-6 * std::fabs(c.expected)) << c.at;
    }
    // Inside (-0.001, 0.001) the value is interpolated; scipy: gumbel_r skewness 1.1395470994046486.
    EXPECT_NEAR(GEVMaxSkewness(0), 1.1395470994046486, 1e-4);
    EXPECT_NEAR(GEVMinSkewness(0), -1.1395470994046486, 1e-4);
    EXPECT_NEAR(ParetoSkewness(0), 2, 1e-15);
}

TEST(ParameterEstimatorsTest, GEVMomentFitOfAGumbelLikeSampleStaysNearTheGumbelShape) {
    // scipy: genextreme(-0.005, loc=10, scale=2).stats('mvs')
    const TThreeParameters p =
        GEVMaxParamsFromMoments(11.164367510375834, std::sqrt(6.666983057352756), 1.1696917456666855);
    EXPECT_NEAR(p.First, 0.005, 5e-4);
}

TEST(ParameterEstimatorsTest, GEVScaleByMomentsKeepsItsPrecisionNearTheGumbelLimit) {
    // Before, Gamma(1 - 2k) - Gamma(1 - k)^2 was a difference of about 1.6 k^2 between values good to
    // 8e-9, and the scale at k = 0.001 came out 0.15 % (maxima) and 0.24 % (minima) off. Oracle:
    // mpmath at 40 digits, l = s k / sqrt(Gamma(1 -+ 2k) - Gamma(1 -+ k)^2), with mean 100, s = 30.
    // The log-gamma differences keep about 11 digits at k = 0.001.
    struct Case {
        double k, maxL, maxPsi, minL, minPsi;
    };
    for (const Case& c :
         {Case{0.001, 23.360285950576228, 3.702563887400341, 23.421475541133569, 4.8458133416423684},
          Case{0.01, 23.082634389361184, 3.7450631767218001, 23.694515567552612, 4.787800805807512},
          Case{0.15, 18.304896970482091, 4.7131274234691711, 27.434272976536528, 4.0914694279553355}}) {
        const TTwoParameters max = GEVMaxParamsFromMomentsKappa(c.k, 100, 30);
        const TTwoParameters min = GEVMinParamsFromMomentsKappa(c.k, 100, 30);
        EXPECT_NEAR(max.First / c.maxL, 1, 1e-10) << c.k;
        EXPECT_NEAR(max.Second / c.maxPsi, 1, 1e-10) << c.k;
        EXPECT_NEAR(min.First / c.minL, 1, 1e-10) << c.k;
        EXPECT_NEAR(min.Second / c.minPsi, 1, 1e-10) << c.k;
    }
}

TEST(ParameterEstimatorsTest, NarrowSpreadsKeepTheirDigits) {
    // ln(1 + x) of a coefficient of variation far below the precision of 1 + x. Before, LogNormal's
    // sigma at 1000 +- 1e-3 was 2.4e-5 off, the Weibull shape of mean 1e6 and variance 1e-6 was 0, and
    // the L-moment shapes at L2 / L1 = 1e-9 kept 7 digits. Oracle: mpmath at 40 digits of the same
    // formulas; the scales pass through the Gamma function of the library, good to about 1e-8.
    const TTwoParameters logNormal = LogNormalParamsFromMoments(1000, 1e-3);
    EXPECT_NEAR(logNormal.First / 6.9077552789816370521, 1, 1e-15);
    EXPECT_NEAR(logNormal.Second / 9.9999999999975002082e-7, 1, 1e-13);
    const TTwoParameters weibull = WeibullParamsFromMomentsApprox(1e6, 1e-6);
    EXPECT_NEAR(weibull.First / 3.8108672628953544211e-11, 1, 1e-12);
    EXPECT_NEAR(weibull.Second / 3.8108672629791817742e-5, 1, 1e-7);
    const TTwoParameters weibullL = WeibullParamsFromLMoments(1, 1e-9, 0);
    EXPECT_NEAR(weibullL.First / 1.4426950416103110181e-9, 1, 1e-13);
    EXPECT_NEAR(weibullL.Second / 1.4426950428117097976e-9, 1, 1e-7);
    const TTwoParameters ev2L = EV2MaxParamsFromLMoments(1, 1e-9, 0);
    EXPECT_NEAR(ev2L.First / 1.4426950401676159772e-9, 1, 1e-13);
    EXPECT_NEAR(ev2L.Second / 1.4426950389662171962e-9, 1, 1e-7);
}

} // namespace
