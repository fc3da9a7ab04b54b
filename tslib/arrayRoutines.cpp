#include "tslib/arrayRoutines.h"

#include "platform/exception.h"

#include <utility>

namespace tslib {

namespace {

void QuickSort(std::span<double> values, int left, int right) {
    while (left < right) {
        const double pivot = values[static_cast<std::size_t>((left + right) / 2)];
        int i = left;
        int j = right;
        do {
            while (values[static_cast<std::size_t>(i)] < pivot)
                ++i;
            while (pivot < values[static_cast<std::size_t>(j)])
                --j;
            if (i <= j) {
                std::swap(values[static_cast<std::size_t>(i)], values[static_cast<std::size_t>(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        // Recurse into the smaller part and loop on the larger, so sorted input cannot exhaust the stack.
        if (j - left < right - i) {
            if (left < j)
                QuickSort(values, left, j);
            left = i;
        } else {
            if (i < right)
                QuickSort(values, i, right);
            right = j;
        }
    }
}

} // namespace

double MeanOfArray(std::span<const double> values, int n) {
    if (n < 1 || static_cast<std::size_t>(n) > values.size())
        throw platform::ERangeError();
    double total = 0;
    double block = 0;
    for (int i = 0; i < n; ++i) {
        block += values[static_cast<std::size_t>(i)];
        if ((i + 1) % 100 == 0) {
            total += block;
            block = 0;
        }
    }
    return (total + block) / n;
}

void SortDoubleArray(std::span<double> values, int n) {
    if (n < 1)
        return;
    if (static_cast<std::size_t>(n) > values.size())
        throw platform::ERangeError();
    QuickSort(values, 0, n - 1);
}

} // namespace tslib
