#include "ui/common/statisticsConfidence.h"

#include "platform/catalogue.h"
#include "tslib/dataList.h"
#include "tslib/errors.h"
#include "tslib/monteCarlo.h"
#include "tslib/statisticalDistribution.h"

namespace ui::statistics {

TConfidenceSettings ConfidenceSettings(int iterationsIndex, int pointsIndex, int confidenceIndex) {
    static constexpr std::array<int, 3> iterations = {30000, 60000, 120000};
    static constexpr std::array<int, 3> points = {5, 10, 20};
    static constexpr std::array<double, 4> levels = {0.90, 0.95, 0.99, 0.999};
    return {iterations.at(iterationsIndex), points.at(pointsIndex), levels.at(confidenceIndex)};
}

TLimitLines ConfidenceLimits(tslib::TStatisticalDistribution& distribution, tslib::TProbabilityPaper kind,
                             double k, TRange range, const TConfidenceSettings& settings,
                             const std::function<void(bool done)>& step) {
    if (distribution.DataList().GetCount() < 5)
        throw tslib::EMathError(platform::tr(
            "A sample containing at least five values is required in order to calculate confindence limits"));
    if (distribution.IsLMoments() && !distribution.DataList().LMomentsValid())
        throw tslib::EMathError(platform::tr("L moments not defined"));
    TLimitLines lines;
    for (int i = 0; i < settings.Points; ++i) {
        const double x = range.Min + i * (range.Max - range.Min) / (settings.Points - 1);
        const double f = tslib::PaperAxisToProbability(kind, k, x);
        step(false);
        const tslib::TMonteCarloLimits limits =
            tslib::MonteCarloLimits(distribution, settings.Iterations, settings.Level, f);
        step(true);
        lines[0].push_back({x, limits.RawLower});
        lines[1].push_back({x, limits.RawUpper});
        lines[2].push_back({x, limits.Upper});
        lines[3].push_back({x, limits.Lower});
    }
    return lines;
}

} // namespace ui::statistics
