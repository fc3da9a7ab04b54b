#pragma once

#include <span>

// Probability paper: the axis on which a distribution's quantile curve becomes (nearly) straight.
namespace tslib {

enum class TProbabilityPaper { Linear, Normal, GumbelMax, GumbelMin, Weibull, GEVMax, GEVMin };

// The axis coordinate of an exceedance probability p; kappa is the shape of the GEV papers.
double ProbabilityToPaperAxis(TProbabilityPaper kind, double kappa, double p);
// The non-exceedance probability of an axis coordinate y.
double PaperAxisToProbability(TProbabilityPaper kind, double kappa, double y);
// A sample value read off the paper by linear interpolation between the points (axis[i], values[i])
// with the axis ascending; -1 when p falls before the second point or the axis cannot be computed.
double ValueAtProbabilityOnPaper(std::span<const double> axis, std::span<const double> values,
                                 TProbabilityPaper kind, double kappa, double p);

} // namespace tslib
