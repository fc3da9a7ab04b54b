#include "ui/editor/curveChart.h"

#include "ui/common/valueAxisRange.h"

#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>

namespace ui {

TCurveChart::TCurveChart(QWidget* parent)
    : QChartView(parent), curve_(new QLineSeries), markers_(new QScatterSeries), bottomAxis_(new QValueAxis),
      leftAxis_(new QValueAxis) {
    setMinimumSize(200, 150);
    setRenderHint(QPainter::Antialiasing);
    QChart& chart = *this->chart();
    chart.legend()->hide();
    chart.setMargins(QMargins(2, 2, 2, 2));
    chart.addAxis(bottomAxis_, Qt::AlignBottom);
    chart.addAxis(leftAxis_, Qt::AlignLeft);
    QPen pen(Qt::blue, 1.5);
    curve_->setPen(pen);
    markers_->setMarkerShape(QScatterSeries::MarkerShapeRotatedRectangle);
    markers_->setMarkerSize(8);
    markers_->setColor(Qt::blue);
    markers_->setBorderColor(Qt::blue);
    chart.addSeries(curve_);
    chart.addSeries(markers_);
    Redraw();
}

void TCurveChart::Attach(QAbstractSeries& series) {
    chart()->addSeries(&series);
    series.attachAxis(bottomAxis_);
    series.attachAxis(leftAxis_);
}

void TCurveChart::SetAxisTitles(const QString& bottom, const QString& left) {
    bottomAxis_->setTitleText(bottom);
    leftAxis_->setTitleText(left);
}

void TCurveChart::Clear() {
    points_.clear();
    guides_.clear();
    Redraw();
}

void TCurveChart::SetPoints(std::vector<QPointF> points) {
    points_ = std::move(points);
    Redraw();
}

void TCurveChart::SetGuides(std::vector<QLineF> guides) {
    guides_ = std::move(guides);
    Redraw();
}

void TCurveChart::Redraw() {
    const QList<QPointF> points(points_.begin(), points_.end());
    curve_->replace(points);
    markers_->replace(points);
    for (QLineSeries* series : guideSeries_) {
        chart()->removeSeries(series);
        delete series;
    }
    guideSeries_.clear();
    // The guides go under the curve: the curve is added again after them.
    chart()->removeSeries(curve_);
    chart()->removeSeries(markers_);
    double maxX = 0, maxY = 0;
    for (const QPointF& point : points_) {
        maxX = std::max(maxX, point.x());
        maxY = std::max(maxY, point.y());
    }
    for (const QLineF& guide : guides_) {
        auto* series = new QLineSeries;
        series->setPen(QPen(Qt::gray, 1, Qt::DotLine));
        series->append(guide.p1());
        series->append(guide.p2());
        Attach(*series);
        guideSeries_.push_back(series);
        maxX = std::max({maxX, guide.x1(), guide.x2()});
        maxY = std::max({maxY, guide.y1(), guide.y2()});
    }
    Attach(*curve_);
    Attach(*markers_);
    // A little above the largest values, so that the last point is not on the frame.
    SetAxisRange(*bottomAxis_, 0, AxisEndAbove(maxX, 0.1));
    SetAxisRange(*leftAxis_, 0, AxisEndAbove(maxY, 0.1));
}

} // namespace ui
