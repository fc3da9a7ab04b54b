#include "tslib/distributionFunctions.h"

#include "platform/exception.h"
#include "tslib/errors.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace tslib;

struct Point {
    double at;
    double expected;
};

struct FamilyCase {
    const char* name;
    std::function<double(double)> cdf;
    std::function<double(double)> inverse;
    std::vector<Point> cdfPoints;
    std::vector<Point> inversePoints;
};

// Oracle: scipy 1.10 (Debian python3-scipy), produced by a script of the form
//   from scipy import stats; stats.<dist>(...).cdf(x), .ppf(p)
// with this mapping of our parameters to scipy's:
//   Normal(mu, sigma) = norm(mu, sigma); LogNormal(mu, sigma) = lognorm(sigma, scale=e^mu);
//   Galton(mu, sigma, c) = lognorm(sigma, loc=c, scale=e^mu); Exponential(r, c) = expon(loc=c, scale=1/r);
//   Gamma(k, l) = gamma(k, scale=1/l), with l < 0 the mirror image: F(x) = gamma(k, scale=-1/l).sf(-x);
//   Pearson III(k, l, c) = gamma(k, loc=c, scale=1/l); Log Pearson III: ln x is Pearson III;
//   ChiSquare(n) = chi2(n); EV1-Max(l, psi) = gumbel_r(loc=l psi, scale=l); EV1-Min = gumbel_l(same);
//   EV2-Max(k, l) = invweibull(1/k, scale=l/k); Weibull(k, l) = weibull_min(1/k, scale=l/k);
//   GEV-Max(k, l, psi) = genextreme(-k, loc=l psi, scale=l);
//   GEV-Min(k, l, psi): F(x) = genextreme(k, loc=-l psi, scale=l).sf(-x);
//   Pareto(k, l, psi) = genpareto(-k, loc=l psi, scale=l); shapes below 0.001 are the Gumbel and
//   exponential limits.
const std::vector<FamilyCase>& Families() {
    static const std::vector<FamilyCase> families = {
        {"Normal",
         [](double x) { return NormalCdf(x, 10, 2); },
         [](double p) { return NormalInverse(p, 10, 2); },
         {{7, 0.06680720126885807}, {10, 0.5}, {13.5, 0.9599408431361829}},
         {{0.001, 3.8195353876643736}, {0.3, 8.951198974583917}, {0.95, 13.289707253902945}}},
        {"LogNormal",
         [](double x) { return LogNormalCdf(x, 1, 0.5); },
         [](double p) { return LogNormalInverse(p, 1, 0.5); },
         {{1.5, 0.11720610376847473}, {3, 0.5781741008028732}, {6, 0.9433483832075547}},
         {{0.05, 1.1943154625015757}, {0.5, 2.718281828459045}, {0.99, 8.698703025515458}}},
        {"Galton",
         [](double x) { return GaltonCdf(x, 1, 0.5, 2); },
         [](double p) { return GaltonInverse(p, 1, 0.5, 2); },
         {{2.5, 0.00035421674466618925}, {4, 0.26970493073490953}, {9, 0.9707425360627372}},
         {{0.05, 3.1943154625015757}, {0.5, 4.718281828459045}, {0.99, 10.698703025515458}}},
        {"Exponential",
         [](double x) { return ExponentialCdf(x, 0.5, 1); },
         [](double p) { return ExponentialInverse(p, 0.5, 1); },
         {{1, 0.0}, {2.5, 0.5276334472589853}, {8, 0.9698026165776815}},
         {{0.05, 1.1025865887751012}, {0.5, 2.386294361119891}, {0.99, 10.210340371976182}}},
        {"Gamma",
         [](double x) { return GammaCdf(x, 2.5, 0.8); },
         [](double p) { return GammaInverse(p, 2.5, 0.8); },
         {{0.5, 0.022966656243073737}, {3, 0.5592270319133369}, {9, 0.9867414025518519}},
         {{0.01, 0.3464362979551733}, {0.5, 2.719662619434704}, {0.99, 9.428920293368119}}},
        {"Gamma small shape",
         [](double x) { return GammaCdf(x, 0.4, 2); },
         [](double p) { return GammaInverse(p, 0.4, 2); },
         {{0.01, 0.23436077076174214}, {0.2, 0.7014412706419407}, {2, 0.9968073710028708}},
         {{0.05, 0.0002073268577857642}, {0.5, 0.07253907082171772}, {0.95, 0.83098100887705}}},
        {"Gamma shape 40",
         [](double x) { return GammaCdf(x, 40, 0.5); },
         [](double p) { return GammaInverse(p, 40, 0.5); },
         {{60, 0.04625303764584204}, {80, 0.5210288610610552}, {110, 0.9853028204736023}},
         {{0.01, 53.540077291078724}, {0.5, 79.3343300213782}, {0.99, 112.32879252029748}}},
        {"Gamma shape 120",
         [](double x) { return GammaCdf(x, 120, 3); },
         [](double p) { return GammaInverse(p, 120, 3); },
         {{30, 0.0014594602498948295}, {40, 0.5121399785494885}, {50, 0.9948952883968496}},
         {{0.01, 31.998316031368947}, {0.5, 39.888943925628865}, {0.99, 48.98135023543624}}},
        {"Gamma negative rate",
         [](double x) { return GammaCdf(x, 2.5, -0.8); },
         [](double p) { return GammaInverse(p, 2.5, -0.8); },
         {{-6, 0.08739565332058229}, {-3, 0.4407729680866631}, {-0.5, 0.9770333437569263}},
         {{0.01, -9.428920293368119}, {0.5, -2.719662619434704}, {0.99, -0.3464362979551735}}},
        {"Pearson III",
         [](double x) { return PearsonIIICdf(x, 2.5, 0.8, -3); },
         [](double p) { return PearsonIIIInverse(p, 2.5, 0.8, -3); },
         {{-2, 0.09875065549872637}, {0, 0.5592270319133369}, {6, 0.9867414025518519}},
         {{0.01, -2.653563702044827}, {0.5, -0.280337380565296}, {0.99, 6.428920293368119}}},
        {"Log Pearson III",
         [](double x) { return LogPearsonIIICdf(x, 6, 8, 1.2); },
         [](double p) { return LogPearsonIIIInverse(p, 6, 8, 1.2); },
         {{3.6, 5.893974089300633e-05}, {5, 0.1141952149016958}, {8, 0.7038067409029859}},
         {{0.01, 4.150216745303561}, {0.5, 6.744788607790704}, {0.99, 17.091144375629476}}},
        {"Chi-square 3",
         [](double x) { return ChiSquareCdf(x, 3); },
         [](double p) { return ChiSquareInverse(p, 3); },
         {{0.5, 0.08110858834532418}, {3, 0.6083748237289109}, {11, 0.9882741244215786}},
         {{0.05, 0.35184631774927144}, {0.5, 2.3659738843753377}, {0.95, 7.814727903251179}}},
        {"Chi-square 1",
         [](double x) { return ChiSquareCdf(x, 1); },
         [](double p) { return ChiSquareInverse(p, 1); },
         {{0.1, 0.24817036595415076}, {1, 0.6826894921370859}, {6, 0.9856941215645704}},
         {{0.05, 0.003932140000019522}, {0.5, 0.454936423119572}, {0.95, 3.841458820694124}}},
        {"EV1-Max",
         [](double x) { return EV1MaxCdf(x, 2, 5); },
         [](double p) { return EV1MaxInverse(p, 2, 5); },
         {{7, 0.011314286380459618}, {10, 0.3678794411714424}, {16, 0.9514319929004534}},
         {{0.01, 6.945640748384198}, {0.5, 10.733025841163329}, {0.99, 19.20029845355316}}},
        {"EV1-Min",
         [](double x) { return EV1MinCdf(x, 2, 5); },
         [](double p) { return EV1MinInverse(p, 2, 5); },
         {{4, 0.04856800709954658}, {10, 0.6321205588285577}, {12, 0.9340119641546875}},
         {{0.01, 0.7997015464468404}, {0.5, 9.266974158836671}, {0.99, 13.054359251615802}}},
        {"EV2-Max",
         [](double x) { return EV2MaxCdf(x, 0.25, 3); },
         [](double p) { return EV2MaxInverse(p, 0.25, 3); },
         {{8, 0.006329715427485741}, {12, 0.3678794411714424}, {25, 0.9483002001789965}},
         {{0.01, 8.191620514708337}, {0.5, 13.151487629361508}, {0.99, 37.89972880349396}}},
        {"Weibull",
         [](double x) { return WeibullCdf(x, 0.5, 4); },
         [](double p) { return WeibullInverse(p, 0.5, 4); },
         {{2, 0.060586937186524206}, {8, 0.6321205588285577}, {15, 0.9702707836138412}},
         {{0.01, 0.8020109067987119}, {0.5, 6.6604368892615815}, {0.99, 17.167728210314774}}},
        {"GEV-Max k>0",
         [](double x) { return GEVMaxCdf(x, 0.2, 3, 4); },
         [](double p) { return GEVMaxInverse(p, 0.2, 3, 4); },
         {{8, 0.00895877932809006}, {12, 0.3678794411714424}, {30, 0.9807832504864842}},
         {{0.01, 8.052031706901271}, {0.5, 13.140841277085077}, {0.99, 34.640479225757346}}},
        {"GEV-Max k<0",
         [](double x) { return GEVMaxCdf(x, -0.15, 3, 4); },
         [](double p) { return GEVMaxInverse(p, -0.15, 3, 4); },
         {{6, 0.0031846984552078295}, {12, 0.3678794411714424}, {20, 0.9673546646259412}},
         {{0.01, 6.851224250084437}, {0.5, 13.069860480738354}, {0.99, 21.96870316190578}}},
        {"GEV-Max Gumbel limit",
         [](double x) { return GEVMaxCdf(x, 0.0005, 3, 4); },
         [](double p) { return GEVMaxInverse(p, 0.0005, 3, 4); },
         {{6, 0.0006179789893310933}, {12, 0.3678794411714424}, {20, 0.9328755712067989}},
         {{0.01, 7.418461122576297}, {0.5, 13.099538761744993}, {0.99, 25.800447680329736}}},
        {"GEV-Min k>0",
         [](double x) { return GEVMinCdf(x, 0.3, 3, 4); },
         [](double p) { return GEVMinInverse(p, 0.3, 3, 4); },
         {{4, 0.004667501581805895}, {12, 0.6321205588285577}, {18, 0.9916934478694902}},
         {{0.01, 4.5156729063489776}, {0.5, 10.958754555467788}, {0.99, 17.811523042988526}}},
        {"GEV-Min k<0",
         [](double x) { return GEVMinCdf(x, -0.2, 3, 4); },
         [](double p) { return GEVMinInverse(p, -0.2, 3, 4); },
         {{4, 0.11128827936010366}, {12, 0.6321205588285577}, {14, 0.8706479676292449}},
         {{0.01, -10.640479225757346}, {0.5, 10.859158722914923}, {0.99, 15.947968293098729}}},
        {"Pareto k>0",
         [](double x) { return ParetoCdf(x, 0.2, 3, 2); },
         [](double p) { return ParetoInverse(p, 0.2, 3, 2); },
         {{6.5, 0.15591979423868313}, {9, 0.67232}, {15, 0.98976}},
         {{0.01, 6.030120725078613}, {0.5, 7.941741550558137}, {0.99, 15.02839244169754}}},
        {"Pareto k<0",
         [](double x) { return ParetoCdf(x, -0.3, 3, 2); },
         [](double p) { return ParetoInverse(p, -0.3, 3, 2); },
         {{6.5, 0.15009770279132104}, {9, 0.582949327685854}, {30, 0.9830798733353285}},
         {{0.01, 6.030196507440766}, {0.5, 8.311444133449163}, {0.99, 35.81071705534972}}},
        {"Pareto exponential limit",
         [](double x) { return ParetoCdf(x, 0.0002, 3, 2); },
         [](double p) { return ParetoInverse(p, 0.0002, 3, 2); },
         {{6.5, 0.15351827510938593}, {9, 0.6321205588285577}, {30, 0.9996645373720975}},
         {{0.01, 6.030151007560504}, {0.5, 8.079441541679836}, {0.99, 19.815510557964274}}},
    };
    return families;
}

TEST(DistributionFunctionsTest, DistributionFunctionsMatchScipy) {
    for (const auto& family : Families())
        for (const auto& point : family.cdfPoints)
            EXPECT_NEAR(family.cdf(point.at), point.expected, 2e-7)
                << family.name << " F(" << point.at << ")";
}

TEST(DistributionFunctionsTest, InversesMatchScipy) {
    for (const auto& family : Families())
        for (const auto& point : family.inversePoints)
            EXPECT_NEAR(family.inverse(point.at), point.expected, 1e-6 * (1 + std::fabs(point.expected)))
                << family.name << " inverse(" << point.at << ")";
}

TEST(DistributionFunctionsTest, InverseThenDistributionFunctionIsTheIdentityOverTheSupport) {
    std::vector<double> probabilities = {1e-4, 0.999, 0.9999};
    for (double p = 0.001; p < 1; p += 0.0333)
        probabilities.push_back(p);
    for (const auto& family : Families())
        for (double p : probabilities) {
            const double x = family.inverse(p);
            EXPECT_NEAR(family.cdf(x), p, 3e-7) << family.name << " p = " << p << " x = " << x;
        }
}

TEST(DistributionFunctionsTest, IncompleteGammaConvergesFarIntoTheUpperTail) {
    // Summing a fixed number of series terms left P(1.5, 100) at 0.585; scipy gives 1.0 and
    // gamma.cdf(8, 1.5) = 0.9988660157102147.
    EXPECT_NEAR(GammaCdf(100, 1.5, 1), 1.0, 1e-12);
    // The Gamma function carries about 1e-8 relative error into the tail's 1.1e-3.
    EXPECT_NEAR(GammaCdf(8, 1.5, 1), 0.9988660157102147, 1e-10);
    EXPECT_NEAR(RegularizedLowerGamma(1.5, 8), 0.9988660157102147, 1e-10);
    // scipy: chi2.sf(40, 7) = 1.258790387371308e-06
    EXPECT_NEAR((1 - ChiSquareCdf(40, 7)) / 1.258790387371308e-06, 1, 1e-6);
    EXPECT_EQ(RegularizedLowerGamma(3, 0), 0);
}

TEST(DistributionFunctionsTest, GammaInversionReachesTheFarLowerTailOfLargeShapes) {
    // Started at 2 p k / l the density there underflowed to 0 and the inversion failed.
    // scipy: gamma.ppf(1e-4, 120, scale=1/3), gamma.ppf(1e-6, 40, scale=2), gamma.ppf(1e-4, 0.4, scale=0.5)
    EXPECT_NEAR(GammaInverse(1e-4, 120, 3), 27.821909373446033, 1e-6);
    EXPECT_NEAR(GammaInverse(1e-6, 40, 0.5), 33.50630046861611, 1e-6);
    EXPECT_NEAR(GammaInverse(1e-4, 0.4, 2) / 3.707677341478373e-11, 1, 1e-6);
}

TEST(DistributionFunctionsTest, DensitiesMatchScipy) {
    // scipy: norm.pdf(11, 10, 2), gamma.pdf(3, 2.5, scale=1.25)
    EXPECT_NEAR(NormalDensity(11, 10, 2), 0.17603266338214973, 1e-12);
    // Within the Gamma function's relative accuracy of about 1e-8.
    EXPECT_NEAR(GammaDensity(3, 2.5, 0.8) / 0.20298497534540422, 1, 2e-8);
    EXPECT_NEAR(GammaDensity(-3, 2.5, -0.8) / 0.20298497534540422, 1, 2e-8);
    EXPECT_EQ(GammaDensity(0, 2.5, 0.8), 0);
}

TEST(DistributionFunctionsTest, NormalExceedanceAndItsInverse) {
    // scipy: norm.sf(13.5, 10, 2), norm.isf(0.05, 10, 2)
    EXPECT_NEAR(NormalExceedance(13.5, 10, 2), 0.040059156863817086, 2e-7);
    EXPECT_NEAR(NormalExceedanceInverse(0.05, 10, 2), 13.289707253902947, 1e-6);
    EXPECT_NEAR(NormalExceedance(6.5, 10, 2), 1 - 0.040059156863817086, 2e-7);
    EXPECT_EQ(NormalCdf(0, 0, 1), 0.5);
    EXPECT_EQ(NormalCdf(-1, 0, 1), NormalExceedance(1, 0, 1));
    EXPECT_EQ(NormalInverse(0.5, 10, 2), 10);
}

TEST(DistributionFunctionsTest, NormalInversesKeepTheirPrecisionForSmallSpreads) {
    // The quantiles of N(3 sigma, sigma) are sigma (3 + z_p), z_p by mpmath: sqrt(2) erfinv(2 p - 1).
    // Our distribution function is good to about 1e-8 in standard units (its published sqrt(2) and
    // continued fraction), so the inverse is held to 3e-8 of the spread. Before, the inverse stopped on
    // an absolute step of 1e-8 and was off by up to 0.02 sigma at sigma = 1e-7 and 3.5 sigma at 1e-10.
    const Point quantiles[] = {{1e-6, -4.7534243088228989482},
                               {0.001, -3.0902323061678135415},
                               {0.3, -0.52440051270804078404},
                               {0.999, 3.0902323061678135415}};
    for (double sigma : {1.0, 1e-6, 1e-7, 3e-8, 1e-8, 1e-10, 1e-12}) {
        for (const Point& q : quantiles) {
            const double z = q.expected;
            EXPECT_NEAR(NormalInverse(q.at, 3 * sigma, sigma), sigma * (3 + z), 3e-8 * sigma)
                << "sigma " << sigma << " p " << q.at;
            EXPECT_NEAR(NormalExceedanceInverse(q.at, 3 * sigma, sigma), sigma * (3 - z), 3e-8 * sigma)
                << "sigma " << sigma << " p " << q.at;
        }
    }
    // Gamma above shape 150 is the normal of mean k / l and deviation sqrt(k) / l: here 2e-8 and 1e-9,
    // quantiles by mpmath as above.
    EXPECT_NEAR(GammaInverse(0.001, 400, 2e10), 1.6909767693832186e-8, 3e-17);
    EXPECT_NEAR(GammaInverse(0.999, 400, 2e10), 2.3090232306167814e-8, 3e-17);
}

TEST(DistributionFunctionsTest, LargeGammaShapesUseTheNormalApproximation) {
    // scipy: norm.cdf(105, 100, sqrt(200) / 2)
    EXPECT_NEAR(GammaCdf(105, 200, 2), 0.7602499389065233, 2e-7);
    EXPECT_NEAR(GammaInverse(0.7602499389065233, 200, 2), 105, 1e-5);
}

TEST(DistributionFunctionsTest, OutsideTheSupportTheDistributionFunctionsGiveZeroOrOne) {
    EXPECT_EQ(GEVMaxCdf(-5, 0.2, 3, 4), 0);   // lower bound 3 (4 - 1 / 0.2) = -3
    EXPECT_EQ(GEVMaxCdf(40, -0.15, 3, 4), 1); // upper bound 3 (4 + 1 / 0.15) = 32
    EXPECT_EQ(GEVMinCdf(-10, 0.3, 3, 4), 0);  // lower bound 3 (4 - 1 / 0.3) = 2
    EXPECT_EQ(GEVMinCdf(30, -0.2, 3, 4), 1);  // upper bound 3 (4 + 5) = 27
    EXPECT_EQ(ParetoCdf(5, 0.2, 3, 2), 0);    // lower bound 6
    EXPECT_EQ(ParetoCdf(25, 0.2, 3, 2), 1);   // upper bound 3 (2 + 5) = 21
    EXPECT_EQ(EV2MaxCdf(-1, 0.25, 3), 0);
}

struct ErrorCase {
    const char* message;
    std::function<void()> call;
};

TEST(DistributionFunctionsTest, InvalidArgumentsRaiseTheFunctionsMessages) {
    const ErrorCase cases[] = {
        {"Normal distribution probability density function - Negative standard deviation",
         [] { NormalDensity(0, 0, 0); }},
        {"Normal distribution cumulative function - Negative standard deviation",
         [] { NormalCdf(0, 0, -1); }},
        {"Normal distribution exceedence probability cumulative function - Negative standard deviation",
         [] { NormalExceedance(0, 0, 0); }},
        {"Inverted normal distribution cumulative function - Invalid arguments",
         [] { NormalInverse(1, 0, 1); }},
        {"Inverted normal exceedence probability cumulative function - Invalid arguments",
         [] { NormalExceedanceInverse(0, 0, 1); }},
        {"Invalid galton parameters", [] { GaltonCdf(2, 1, 0.5, 2); }},
        {"Invalid inverted galton parameters", [] { GaltonInverse(0.5, 1, 0, 2); }},
        {"Invalid argument for Exponential CDF", [] { ExponentialCdf(0.5, 1, 1); }},
        {"Invalid Inverted Exponential Parameters", [] { ExponentialInverse(0.5, 0, 1); }},
        {"Invalied Gamma distribution shape parameter", [] { GammaCdf(1, 0, 1); }},
        {"Invalid Gamma random variable", [] { GammaDensity(-1, 2, 1); }},
        {"Invalid inverted Gamma distribution argument", [] { GammaInverse(0, 2, 1); }},
        {"Invalid arguments for X-Square distribution function", [] { ChiSquareCdf(1, 0); }},
        {"Invalid arguments for X-Square distribution function", [] { ChiSquareInverse(0.5, -1); }},
        {"Invalid EV1Max (Gumbel Max) parameters", [] { EV1MaxCdf(1, 0, 1); }},
        {"Invalid InvEV1Max (Inv Gumbel Max) parameters", [] { EV1MaxInverse(1, 1, 1); }},
        {"Invalid EV1Min (Gumbel Min) parameters", [] { EV1MinCdf(1, -1, 1); }},
        {"Invalid InvEV1Min (Inv Gumbel Min) parameters", [] { EV1MinInverse(0.5, 0, 1); }},
        {"Invalid EV2Max parameters", [] { EV2MaxCdf(1, 0, 1); }},
        {"Invalid Inverted EV2Max parameters", [] { EV2MaxInverse(0.5, 1, 0); }},
        {"Invalid Weibull distribution function arguments", [] { WeibullCdf(0, 1, 1); }},
        {"Invalid inverted Weibull distribution function arguments", [] { WeibullInverse(1, 1, 1); }},
        {"Invalid GEVMax Parameters", [] { GEVMaxCdf(1, 0.1, 0, 1); }},
        {"Invalid Inverted GEVMax Parameters", [] { GEVMaxInverse(0, 0.1, 1, 1); }},
        {"Invalid GEVMin Parameters", [] { GEVMinCdf(1, 0.1, -1, 1); }},
        {"Invalid Inverted GEVMin Parameters", [] { GEVMinInverse(0.5, 0.1, 0, 1); }},
        {"Invalid Pareto distribution parameters", [] { ParetoCdf(1, 0.1, 0, 1); }},
        {"Invalid inverted Pareto distribution parameters", [] { ParetoInverse(1, 0.1, 1, 1); }},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.message;
        } catch (const EInvalidArgument& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(DistributionFunctionsTest, LogarithmicFamiliesRefuseNonPositiveValues) {
    EXPECT_THROW(LogNormalCdf(0, 1, 0.5), platform::EInvalidOp);
    EXPECT_THROW(LogPearsonIIICdf(-1, 6, 8, 1.2), platform::EInvalidOp);
}

TEST(DistributionFunctionsTest, PlottingPositions) {
    EXPECT_NEAR(BlomPosition(1, 10), 0.625 / 10.25, 1e-15);
    EXPECT_DOUBLE_EQ(WeibullPosition(3, 9), 0.3);
    EXPECT_DOUBLE_EQ(CunnanePosition(10, 10), 1 - 0.6 / 10.2);
    EXPECT_DOUBLE_EQ(GringortenPosition(5, 10), 1 - 5.56 / 10.12);
}

TEST(DistributionFunctionsTest, GammaInverseStaysInTheSupportAndIncreasesForSmallShapes) {
    // Before, Gamma(0.05, 1) gave F^-1(0.01) = -8.0e-33. Oracle: mpmath at 50 digits, findroot of the
    // regularised lower incomplete gamma function. The distribution function takes Gamma(k) from the
    // published Stirling series, good to about 1e-8, which the inverse magnifies by 1 / k.
    struct Case {
        double p, k, x;
    };
    for (const Case& c : {Case{0.01, 0.05, 5.844632057286532e-41}, Case{0.5, 0.05, 5.5738784407462475e-7},
                          Case{0.99, 0.05, 1.0876274000918096}, Case{1e-6, 0.3, 6.9726990964093485e-21},
                          Case{0.9, 0.01, 1.5035936230702949e-5}}) {
        EXPECT_NEAR(GammaInverse(c.p, c.k, 1) / c.x, 1, 1e-8 / c.k) << c.p << " " << c.k;
        EXPECT_NEAR(GammaInverse(c.p, c.k, 1e-10) / (c.x * 1e10), 1, 1e-8 / c.k) << c.p << " " << c.k;
    }
    // A fit to a sample with a 1e12 outlier has a tiny shape and rate: its quantiles must increase
    // with p and stay positive.
    for (double k : {0.0101, 0.05, 0.3}) {
        double previous = 0;
        for (int i = 1; i < 1000; ++i) {
            const double x = GammaInverse(i / 1000.0, k, k / 1e10);
            ASSERT_GT(x, previous) << k << " " << i;
            previous = x;
        }
    }
}

} // namespace
