#pragma once

#include <span>

// Routines on arrays of reals.
namespace tslib {

// The mean of the first n values, summed in blocks of 100 to keep rounding errors small.
// n must lie between 1 and values.size() (platform::ERangeError otherwise).
double MeanOfArray(std::span<const double> values, int n);

// Sorts the first n values ascending in place (quicksort); nothing when n < 1.
// n above values.size() raises platform::ERangeError.
void SortDoubleArray(std::span<double> values, int n);

} // namespace tslib
