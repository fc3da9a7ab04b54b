#pragma once

#include <span>

// Table interpolation of the storage curves of reservoirs and of the dated curves of conduits.
namespace model {

// y at x in the first n points of the table (xs ascending). With `logarithmic` the interpolation is
// linear between ln(x - x0) and ln(y - y0), (x0, y0) being the anchor of the curve; near the anchor it
// falls back to linear. Outside the table the end segments are extended.
// Raises "Too few number of points for interpolation" for n = 0 and a range error when n is negative,
// larger than either array or than 1,000,001.
double Interpolate(double x, std::span<const double> xs, std::span<const double> ys, int n, bool logarithmic,
                   double x0, double y0);

// The same clamped to the table: 0 for an empty table, the first or last y outside it, else
// Interpolate with the first point as the anchor.
double LookUp(std::span<const double> xs, std::span<const double> ys, bool logarithmic, double x);

} // namespace model
