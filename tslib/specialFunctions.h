#pragma once

// The Gamma function, the error functions and the significance of the Kolmogorov-Smirnov statistic.
// Invalid arguments raise EInvalidArgument.
namespace tslib {

// Stirling's series after shifting x above 10; about 1e-8 relative accuracy.
// Raises for 0 and the negative integers.
double GammaFunction(double x);

// Defined for x >= 0.
double Erf(double x);
double Erfc(double x);

// The probability that the Kolmogorov-Smirnov statistic of a sample of size n exceeds d.
double KSSignificance(int n, double d);

} // namespace tslib
