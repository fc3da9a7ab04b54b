#pragma once

// Parameter estimators of the distribution families by the method of moments and by L-moments.
// They take the statistics first and return the parameters in the order the distribution functions
// take them (see distributionFunctions.h). L3 is passed to every L-moment estimator; only the GEV
// and Pareto ones use it, as t3 = L3 / L2. Estimation errors raise EInvalidArgument with the
// estimator's message, or the platform's floating-point error when a formula leaves the reals.
namespace tslib {

struct TTwoParameters {
    double First = 0;
    double Second = 0;
};

struct TThreeParameters {
    double First = 0;
    double Second = 0;
    double Third = 0;
};

// mu, sigma
TTwoParameters NormalParamsFromLMoments(double l1, double l2, double l3);
TTwoParameters LogNormalParamsFromMoments(double mean, double stdDev);
// c, mu, sigma; a negative skewness raises "Skewness should be positive in order to calculate Galton
// parameters".
TThreeParameters GaltonParamsFromMoments(double mean, double stdDev, double skewness);

// c, r
TTwoParameters ExponentialParamsFromMoments(double mean, double stdDev);
TTwoParameters ExponentialParamsFromLMoments(double l1, double l2, double l3);

double GammaShapeFromMoments(double mean, double variance);
double GammaRateFromMoments(double mean, double variance);

// k, l, c. The rate l takes the sign of the skewness: a negatively skewed sample gets the mirrored
// gamma distribution with its upper bound at c.
TThreeParameters PearsonIIIParamsFromMoments(double mean, double stdDev, double skewness);

// l, psi
TTwoParameters EV1MaxParamsFromMoments(double mean, double stdDev);
TTwoParameters EV1MinParamsFromMoments(double mean, double stdDev);
TTwoParameters EV1MaxParamsFromLMoments(double l1, double l2, double l3);
TTwoParameters EV1MinParamsFromLMoments(double l1, double l2, double l3);

// k, l
TTwoParameters EV2MaxParamsFromMoments(double mean, double variance);
TTwoParameters EV2MaxParamsFromMomentsApprox(double mean, double variance);
TTwoParameters EV2MaxParamsFromLMoments(double l1, double l2, double l3);

// k, l. The iteration of WeibullParamsFromMoments falls back to the approximation when it fails.
TTwoParameters WeibullParamsFromMoments(double mean, double variance);
TTwoParameters WeibullParamsFromMomentsApprox(double mean, double variance);
TTwoParameters WeibullParamsFromLMoments(double l1, double l2, double l3);

// The skewness of the GEV distributions as a function of the shape k.
double GEVMaxSkewness(double k);
double GEVMinSkewness(double k);

// k, l, psi
TThreeParameters GEVMaxParamsFromMoments(double mean, double stdDev, double skewness);
TThreeParameters GEVMinParamsFromMoments(double mean, double stdDev, double skewness);
TThreeParameters GEVMaxParamsFromMomentsApprox(double mean, double stdDev, double skewness);
TThreeParameters GEVMinParamsFromMomentsApprox(double mean, double stdDev, double skewness);
TThreeParameters GEVMaxParamsFromLMoments(double l1, double l2, double l3);
TThreeParameters GEVMinParamsFromLMoments(double l1, double l2, double l3);
// l, psi for a given shape k within 0.001..0.5
TTwoParameters GEVMaxParamsFromMomentsKappa(double k, double mean, double stdDev);
TTwoParameters GEVMinParamsFromMomentsKappa(double k, double mean, double stdDev);
TTwoParameters GEVMaxParamsFromLMomentsKappa(double k, double l1, double l2, double l3);
TTwoParameters GEVMinParamsFromLMomentsKappa(double k, double l1, double l2, double l3);

// k, l, psi
double ParetoSkewness(double k);
TThreeParameters ParetoParamsFromMoments(double mean, double stdDev, double skewness);
TThreeParameters ParetoParamsFromLMoments(double l1, double l2, double l3);

} // namespace tslib
