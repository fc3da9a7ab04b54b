#include "ui/common/statisticsConfidence.h"

#include "platform/catalogue.h"
#include "tslib/dataList.h"
#include "tslib/errors.h"
#include "tslib/monteCarlo.h"
#include "tslib/statisticalDistribution.h"

#include <algorithm>

namespace ui::statistics {

TConfidenceSettings ConfidenceSettings(int iterationsIndex, int pointsIndex, int confidenceIndex) {
    static constexpr std::array<int, 3> iterations = {30000, 60000, 120000};
    static constexpr std::array<int, 3> points = {5, 10, 20};
    static constexpr std::array<double, 4> levels = {0.90, 0.95, 0.99, 0.999};
    return {iterations.at(iterationsIndex), points.at(pointsIndex), levels.at(confidenceIndex)};
}

TConfidenceBand ConfidenceLimits(tslib::TStatisticalDistribution& distribution, tslib::TProbabilityPaper kind,
                                 double k, TRange range, const TConfidenceSettings& settings,
                                 const std::function<void(bool done)>& step) {
    if (distribution.DataList().GetCount() < 5)
        throw tslib::EMathError(platform::tr(
            "A sample containing at least five values is required in order to calculate confindence limits"));
    if (distribution.IsLMoments() && !distribution.DataList().LMomentsValid())
        throw tslib::EMathError(platform::tr("L moments not defined"));
    TConfidenceBand band;
    TLimitLines& lines = band.Lines;
    const tslib::TMonteCarloOptions options{.Threads = 0, .Poll = [&] { step(false); }};
    for (int i = 0; i < settings.Points; ++i) {
        const double x = range.Min + i * (range.Max - range.Min) / (settings.Points - 1);
        const double f = tslib::PaperAxisToProbability(kind, k, x);
        step(false);
        const tslib::TMonteCarloLimits limits =
            tslib::MonteCarloLimits(distribution, settings.Iterations, settings.Level, f, options);
        step(true);
        lines[0].push_back({x, limits.RawLower});
        lines[1].push_back({x, limits.RawUpper});
        lines[2].push_back({x, limits.Upper});
        lines[3].push_back({x, limits.Lower});
        if (limits.RawFallback)
            ++band.RawFallbacks;
    }
    return band;
}

std::optional<double> LineValueAt(const std::vector<TPlotPoint>& line, tslib::TProbabilityPaper kind,
                                  double k, double f) {
    std::vector<TPlotPoint> ascending = line;
    std::sort(ascending.begin(), ascending.end(), [](const auto& a, const auto& b) { return a.X < b.X; });
    std::vector<double> axis;
    std::vector<double> values;
    for (const TPlotPoint& point : ascending) {
        axis.push_back(point.X);
        values.push_back(point.Y);
    }
    const double value = tslib::ValueAtProbabilityOnPaper(axis, values, kind, k, 1 - f);
    return value == -1 ? std::nullopt : std::optional(value);
}

std::vector<TConfidenceRow> ConfidenceForecastRows(const std::vector<TPlotPoint>& curve,
                                                   const TLimitLines& lines, tslib::TProbabilityPaper kind,
                                                   double k, std::optional<double> interpolateF) {
    std::vector<TConfidenceRow> rows;
    // The lines in the chart's order are low sample, high sample, high confidence, low confidence.
    for (std::size_t i = 0; i < lines[0].size(); ++i) {
        TConfidenceRow row;
        row.Label = platform::tr("Point ") + std::to_string(i + 1);
        row.F = tslib::PaperAxisToProbability(kind, k, lines[0][i].X);
        row.Values = {LineValueAt(curve, kind, k, row.F), lines[1][i].Y, lines[0][i].Y, lines[2][i].Y,
                      lines[3][i].Y};
        rows.push_back(row);
    }
    if (interpolateF) {
        TConfidenceRow row;
        row.Label = platform::tr("Interpolated");
        row.F = *interpolateF;
        row.Values = {LineValueAt(curve, kind, k, row.F), LineValueAt(lines[1], kind, k, row.F),
                      LineValueAt(lines[0], kind, k, row.F), LineValueAt(lines[2], kind, k, row.F),
                      LineValueAt(lines[3], kind, k, row.F)};
        rows.push_back(row);
    }
    return rows;
}

} // namespace ui::statistics
