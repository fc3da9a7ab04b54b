#include "tslib/specialFunctions.h"

#include "tslib/errors.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace tslib;

// Reference values from scipy.special (gamma, erf, erfc, kolmogorov).
struct Reference {
    double x;
    double expected;
};

TEST(GammaFunctionTest, MatchesPublishedValuesWithinStirlingAccuracy) {
    const Reference cases[] = {{0.5, 1.7724538509055159}, {5.0, 24.0},
                               {5.3, 38.07797644995235},  {-2.5, -0.9453087204829419},
                               {0.1, 9.513507698668732},  {150.5, 4.661072627097378e+261}};
    for (const auto& c : cases)
        EXPECT_NEAR(GammaFunction(c.x) / c.expected, 1.0, 2e-8) << "x = " << c.x;
}

TEST(GammaFunctionTest, SatisfiesTheRecurrence) {
    for (double x : {-3.7, -0.4, 0.3, 1.0, 2.5, 9.9, 10.2, 40.0})
        EXPECT_NEAR(GammaFunction(x + 1) / (x * GammaFunction(x)), 1.0, 1e-8) << "x = " << x;
}

TEST(GammaFunctionTest, RefusesZeroAndNegativeIntegersAndOverflows) {
    for (double x : {0.0, 1e-11, -1.0, -2.0, -30.0}) {
        try {
            GammaFunction(x);
            FAIL() << "x = " << x;
        } catch (const EInvalidArgument& e) {
            EXPECT_STREQ(e.what(), "Invalid argument (Gamma function)");
        }
    }
    EXPECT_THROW(GammaFunction(-1e15 - 0.5), EMathError);
    EXPECT_THROW(GammaFunction(500), platform::EOverflow);
}

TEST(ErrorFunctionTest, SeriesBranchMatchesPublishedValues) {
    const Reference erf[] = {{1.0, 0.8427007929497149},  {0.05, 0.05637197779701662},
                             {0.3, 0.3286267594591274},  {0.9, 0.7969082124228322},
                             {1.45, 0.9596950256374592}, {1.5, 0.9661051464753108}};
    for (const auto& c : erf) {
        EXPECT_NEAR(Erf(c.x), c.expected, 1e-9) << "x = " << c.x;
        EXPECT_NEAR(Erfc(c.x), 1 - c.expected, 1e-9) << "x = " << c.x;
    }
    EXPECT_EQ(Erf(0), 0);
    EXPECT_EQ(Erf(1e-11), 0);
}

TEST(ErrorFunctionTest, ContinuedFractionBranchMatchesPublishedValues) {
    // The 13-term continued fraction is least accurate just above 1.5 (about 1.4e-7 absolute).
    const Reference erfc[] = {{1.6, 0.023651616655355978},
                              {2.0, 0.004677734981047266},
                              {3.0, 2.2090496998585445e-05},
                              {4.0, 1.541725790028002e-08}};
    for (const auto& c : erfc) {
        EXPECT_NEAR(Erfc(c.x), c.expected, 2e-7) << "x = " << c.x;
        EXPECT_NEAR(Erf(c.x), 1 - c.expected, 2e-7) << "x = " << c.x;
    }
    EXPECT_NEAR(Erfc(3.0) / 2.2090496998585445e-05, 1.0, 1e-9);
}

TEST(ErrorFunctionTest, RefusesNegativeArgumentsAlsoThroughErfc) {
    for (double x : {-0.1, std::nan("")}) {
        try {
            Erfc(x);
            FAIL();
        } catch (const EInvalidArgument& e) {
            EXPECT_STREQ(e.what(), "Invalid argument (Error function - Erf)");
        }
    }
}

TEST(KSSignificanceTest, MatchesTheKolmogorovDistribution) {
    struct Case {
        int n;
        double d;
        double expected;
    };
    // kolmogorov(c) with c = sqrt(n) d plus (50 - n) / 500 below 50 samples.
    const Case cases[] = {{10, 0.9, 7.317669905540837e-08},
                          {10, 0.3, 0.24051298062381998},
                          {100, 0.1, 0.26999967167735456},
                          {60, 0.05, 0.998265735385231},
                          {20, 0.25, 0.1246029492729291}};
    for (const auto& c : cases)
        EXPECT_NEAR(KSSignificance(c.n, c.d), c.expected, 1e-8) << c.n << ", " << c.d;
    EXPECT_EQ(KSSignificance(100, 0.02), 1.0);
    EXPECT_EQ(KSSignificance(100, 0.9), 0.0);
}

// A NaN distance (from a fit whose distribution function failed) is refused at once: the series would
// never reach its stopping term.
TEST(KSSignificanceTest, ANaNDistanceIsRefused) {
    EXPECT_THROW(KSSignificance(20, std::nan("")), platform::EInvalidOp);
}

} // namespace
