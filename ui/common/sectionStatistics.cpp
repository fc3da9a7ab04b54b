#include "ui/common/sectionStatistics.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ui {

TSectionStatistics SectionStatisticsOf(std::span<const double> values) {
    TSectionStatistics result;
    const int n = static_cast<int>(values.size());
    result.Count = n;
    if (n < 1)
        return result;
    double sum = 0;
    for (double value : values)
        sum += value;
    const double mean = sum / n;
    result.Mean = mean;
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    result.Min = *low;
    result.Max = *high;
    if (n >= 2) {
        double squares = 0;
        for (double value : values)
            squares += (value - mean) * (value - mean);
        result.StdDev = std::sqrt(squares / (n - 1));
    }
    if (n >= 20) {
        std::vector<double> sorted(values.begin(), values.end());
        std::sort(sorted.begin(), sorted.end());
        for (int p = 1; p <= 9; ++p) {
            const double x = n * (p / 10.0);
            const int k = static_cast<int>(x);
            result.Percentiles[p - 1] = k <= 0      ? sorted.front()
                                        : k < n - 1 ? sorted[k] + (sorted[k + 1] - sorted[k]) * (x - k)
                                                    : sorted.back();
        }
    }
    return result;
}

} // namespace ui
