#pragma once

#include <array>
#include <optional>
#include <span>

namespace ui {

// The statistics of the multi-series window on one date, over the non-null values of the sections.
struct TSectionStatistics {
    int Count = 0;
    std::optional<double> Mean, StdDev, Min, Max;
    // 10% to 90% in steps of 10; only from 20 values on.
    std::array<std::optional<double>, 9> Percentiles;
};

// The mean and standard deviation come from the deviations about the mean, not from a difference of
// sums, so values far from zero with a small spread keep their digits.
TSectionStatistics SectionStatisticsOf(std::span<const double> values);

} // namespace ui
