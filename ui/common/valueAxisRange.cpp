#include "ui/common/valueAxisRange.h"

#include <QtCharts/QValueAxis>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Beyond this, fixed notation writes more digits than a label has room for.
constexpr double kLargestFixed = 1e7;
// The axis's ticks, as many as a value axis has by default.
constexpr int kTicks = 5;

} // namespace

double AxisEndAbove(double largest, double margin) {
    if (!(largest > 0))
        return 1.0;
    const double grown = largest * (1 + margin);
    return std::isfinite(grown) ? grown : largest;
}

void SetAxisRange(QValueAxis& axis, double low, double high) {
    axis.setLabelFormat(std::max(std::abs(low), std::abs(high)) >= kLargestFixed ? QStringLiteral("%.3g")
                                                                                 : QString());
    // A tick's value is the span times its number over the spaces between ticks: fewer ticks where that
    // product would overflow, down to the two ends.
    int ticks = kTicks;
    while (ticks > 2 && !std::isfinite((high - low) * (ticks - 1)))
        --ticks;
    axis.setTickCount(ticks);
    axis.setRange(low, high);
}

} // namespace ui
