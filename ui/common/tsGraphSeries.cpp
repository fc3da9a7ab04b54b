#include "ui/common/tsGraphSeries.h"

#include "tslib/dates.h"

#include <QDateTime>
#include <QtCharts/QLegendMarker>
#include <algorithm>

namespace ui {

double ChartMsecs(double date) {
    const tslib::TDateParts p = tslib::DecodeDateTime(date);
    return static_cast<double>(
        QDateTime(QDate(p.Year, p.Month, p.Day), QTime(p.Hour, p.Minute, p.Second, p.Millisecond))
            .toMSecsSinceEpoch());
}

TTimeseriesGraphSeries::~TTimeseriesGraphSeries() {
    RemoveFromChart();
}

void TTimeseriesGraphSeries::RemoveFromChart() {
    for (QLineSeries* line : lines_) {
        if (chart_)
            chart_->removeSeries(line);
        delete line;
    }
    lines_.clear();
    if (bars_) {
        if (chart_)
            chart_->removeSeries(bars_);
        delete bars_;
        bars_ = nullptr;
    }
}

void TTimeseriesGraphSeries::SetChart(QChart* chart) {
    RemoveFromChart();
    chart_ = chart;
    Redraw();
}

void TTimeseriesGraphSeries::SetStyle(int style) {
    style_ = style;
    Redraw();
}

void TTimeseriesGraphSeries::SetColor(const QColor& color) {
    color_ = color;
    Redraw();
}

void TTimeseriesGraphSeries::SetTitle(const QString& title) {
    title_ = title;
    Redraw();
}

void TTimeseriesGraphSeries::SetWidth(int width) {
    width_ = width;
    Redraw();
}

void TTimeseriesGraphSeries::SetBarSlot(int slot, int slotCount) {
    slot_ = slot;
    slotCount_ = std::max(slotCount, 1);
    if (style_ == stSideBySideBars)
        Redraw();
}

void TTimeseriesGraphSeries::AddXY(double date, double value, bool visible) {
    points_.push_back({ChartMsecs(date), value, visible});
}

void TTimeseriesGraphSeries::Clear() {
    points_.clear();
    Redraw();
}

QList<QPointF> TTimeseriesGraphSeries::Points() const {
    QList<QPointF> points;
    for (const TPoint& point : points_)
        if (point.visible)
            points.append({point.x, point.y});
    return points;
}

QList<QPointF> TTimeseriesGraphSeries::AllPoints() const {
    QList<QPointF> points;
    for (const TPoint& point : points_)
        points.append({point.x, point.y});
    return points;
}

double TTimeseriesGraphSeries::BarSpacing() const {
    double spacing = 0;
    for (std::size_t i = 1; i < points_.size(); ++i)
        if (const double gap = points_[i].x - points_[i - 1].x; gap > 0 && (spacing == 0 || gap < spacing))
            spacing = gap;
    return spacing == 0 ? 86400000.0 : spacing; // a lone point gets a day
}

double TTimeseriesGraphSeries::Overhang() const {
    // The bars of all slots of a date together take 0.8 of the spacing, centred on the date.
    return style_ == stLines ? 0 : BarSpacing() * 0.4;
}

void TTimeseriesGraphSeries::AttachToAxes(QAbstractSeries* series) {
    chart_->addSeries(series);
    for (QAbstractAxis* axis : chart_->axes())
        series->attachAxis(axis);
}

void TTimeseriesGraphSeries::Redraw() {
    RemoveFromChart();
    if (!chart_)
        return;
    if (style_ == stLines) {
        // One line per run of values between nulls; only the first shows in the legend.
        QLineSeries* line = nullptr;
        for (const TPoint& point : points_) {
            if (!point.visible) {
                line = nullptr;
                continue;
            }
            if (!line) {
                line = new QLineSeries;
                lines_.push_back(line);
            }
            line->append(point.x, point.y);
        }
        if (lines_.empty())
            lines_.push_back(new QLineSeries);
        for (QLineSeries* run : lines_) {
            run->setName(title_);
            QPen pen(color_);
            pen.setWidth(width_);
            run->setPen(pen);
            AttachToAxes(run);
        }
        for (std::size_t i = 1; i < lines_.size(); ++i)
            for (QLegendMarker* marker : chart_->legend()->markers(lines_[i]))
                marker->setVisible(false);
        return;
    }
    // Bars: a stepped outline around each date, as wide as the closest spacing of the dates allows.
    const double spacing = BarSpacing();
    const int slotCount = style_ == stSideBySideBars ? slotCount_ : 1;
    const double barWidth = spacing * 0.8 / slotCount;
    const double shift = style_ == stSideBySideBars ? (slot_ - (slotCount - 1) / 2.0) * barWidth : 0;
    auto* upper = new QLineSeries;
    auto* lower = new QLineSeries;
    for (const TPoint& point : points_) {
        if (!point.visible)
            continue;
        const double left = point.x + shift - barWidth / 2, right = left + barWidth;
        *upper << QPointF(left, 0) << QPointF(left, point.y) << QPointF(right, point.y) << QPointF(right, 0);
        *lower << QPointF(left, 0) << QPointF(right, 0);
    }
    bars_ = new QAreaSeries(upper, lower);
    bars_->setName(title_);
    bars_->setColor(color_);
    QPen pen(color_);
    pen.setWidth(width_);
    bars_->setPen(pen);
    AttachToAxes(bars_);
}

} // namespace ui
