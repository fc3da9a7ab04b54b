#pragma once

// Distribution functions, inverses and densities of the fourteen families the statistics code fits,
// with the chi-square distribution and the plotting-position formulas. Plain functions, no state.
// Argument order: the variable (x, or p for inverses) first, then the parameters. Invalid arguments
// raise EInvalidArgument with the function's message; a result that is not a finite number raises
// the platform's floating-point error (EInvalidOp, EOverflow) instead of leaking out.
namespace tslib {

// Normal (mu, sigma).
double NormalDensity(double x, double mu, double sigma);
double NormalCdf(double x, double mu, double sigma);
double NormalExceedance(double x, double mu, double sigma);
double NormalInverse(double p, double mu, double sigma);
double NormalExceedanceInverse(double p, double mu, double sigma);

// LogNormal (mu, sigma of ln x); x must be positive.
double LogNormalCdf(double x, double mu, double sigma);
double LogNormalInverse(double p, double mu, double sigma);

// Galton, the three-parameter log-normal: ln(x - c) is normal (mu, sigma).
double GaltonCdf(double x, double mu, double sigma, double c);
double GaltonInverse(double p, double mu, double sigma, double c);

// Exponential with rate r from location c.
double ExponentialCdf(double x, double r, double c);
double ExponentialInverse(double p, double r, double c);

// Gamma with shape k and rate l. A negative rate mirrors the distribution onto the negative axis
// (the Pearson III fit of a negatively skewed sample), so F(x) is then the upper tail of |l| x.
double GammaDensity(double x, double k, double l);
double GammaCdf(double x, double k, double l);
double GammaInverse(double p, double k, double l);

// The regularised lower incomplete gamma function P(k, y) for k > 0, y >= 0, to full precision:
// the power series below k + 1, the continued fraction of the upper tail above.
double RegularizedLowerGamma(double k, double y);

// Pearson III: Gamma shifted by the location c; Log Pearson III: ln x is Pearson III.
double PearsonIIICdf(double x, double k, double l, double c);
double PearsonIIIInverse(double p, double k, double l, double c);
double LogPearsonIIICdf(double x, double k, double l, double c);
double LogPearsonIIIInverse(double p, double k, double l, double c);

// Chi-square with n degrees of freedom (n > 0).
double ChiSquareCdf(double x, int n);
double ChiSquareInverse(double p, int n);

// Gumbel for maxima and minima (scale l, psi = location / scale).
double EV1MaxCdf(double x, double l, double psi);
double EV1MaxInverse(double p, double l, double psi);
double EV1MinCdf(double x, double l, double psi);
double EV1MinInverse(double p, double l, double psi);

// EV2-Max (Frechet) and EV3-Min (Weibull), shape k and scale l; both live on x > 0.
double EV2MaxCdf(double x, double k, double l);
double EV2MaxInverse(double p, double k, double l);
double WeibullCdf(double x, double k, double l);
double WeibullInverse(double p, double k, double l);

// GEV for maxima and minima and the generalised Pareto (shape k, scale l, psi = location / scale);
// a shape below 0.001 in magnitude is the Gumbel (exponential) limit. Outside the support the
// distribution functions give 0 or 1.
double GEVMaxCdf(double x, double k, double l, double psi);
double GEVMaxInverse(double p, double k, double l, double psi);
double GEVMinCdf(double x, double k, double l, double psi);
double GEVMinInverse(double p, double k, double l, double psi);
double ParetoCdf(double x, double k, double l, double psi);
double ParetoInverse(double p, double k, double l, double psi);

// Non-exceedance plotting positions of the value at 1-based position i, ascending, among n.
double WeibullPosition(int i, int n);
double BlomPosition(int i, int n);
double CunnanePosition(int i, int n);
double GringortenPosition(int i, int n);

} // namespace tslib
