#pragma once

#include "ui/common/statisticsPlot.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tslib {
class TStatisticalDistribution;
}

// Monte Carlo confidence limits of a fitted distribution's quantiles along the probability paper,
// without widgets.
namespace ui::statistics {

struct TConfidenceSettings {
    int Iterations = 60000;
    int Points = 10;
    double Level = 0.95;
};

// The settings of the dialog's item indices.
TConfidenceSettings ConfidenceSettings(int iterationsIndex, int pointsIndex, int confidenceIndex);

// The four lines in the chart's order: low sample, high sample, high confidence, low confidence.
using TLimitLines = std::array<std::vector<TPlotPoint>, 4>;

struct TConfidenceBand {
    TLimitLines Lines;
    // Points where the correction did not hold and the confidence limits are the sample limits.
    int RawFallbacks = 0;
};

// Limits at `Points` equally spaced paper coordinates from range.Min to range.Max, computed on all
// cores. `step` runs before and after each point's computation, and with done = false also every few
// hundredths of a second during it, on the calling thread, so that the caller can pump events and
// stop the run by raising. Fewer than five sample values and an L-moments fit without L-moments raise
// EMathError.
TConfidenceBand ConfidenceLimits(tslib::TStatisticalDistribution& distribution, tslib::TProbabilityPaper kind,
                                 double gevShape, TRange range, const TConfidenceSettings& settings,
                                 const std::function<void(bool done)>& step);

// A line's value at the non-exceedance probability f read off the paper; nullopt where the paper
// cannot give one (the library's failure value -1 is never shown as a number).
std::optional<double> LineValueAt(const std::vector<TPlotPoint>& line, tslib::TProbabilityPaper kind,
                                  double gevShape, double f);

// The rows of the confidence forecasts: "Point i" (or "Interpolated"), F, F1, the curve's value, then
// the high and low sample limits and the high and low confidence limits, each high left of its low.
struct TConfidenceRow {
    std::string Label;
    double F = 0;
    std::array<std::optional<double>, 5> Values; // curve, high sample, low sample, high conf., low conf.
};
std::vector<TConfidenceRow> ConfidenceForecastRows(const std::vector<TPlotPoint>& curve,
                                                   const TLimitLines& lines, tslib::TProbabilityPaper kind,
                                                   double gevShape, std::optional<double> interpolateF);

} // namespace ui::statistics
