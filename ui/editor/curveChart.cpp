#include "ui/editor/curveChart.h"

#include <QPainter>
#include <QPolygonF>
#include <algorithm>

namespace ui {

namespace {

// The axis end: a little above the largest value, so that the last point is not on the frame.
double axisEnd(double largest) {
    return largest > 0 ? largest * 1.1 : 1.0;
}

} // namespace

TCurveChart::TCurveChart(QWidget* parent) : QWidget(parent) {
    setMinimumSize(200, 150);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void TCurveChart::SetAxisTitles(const QString& bottom, const QString& left) {
    bottomTitle_ = bottom;
    leftTitle_ = left;
    update();
}

void TCurveChart::Clear() {
    points_.clear();
    guides_.clear();
    update();
}

void TCurveChart::SetPoints(std::vector<QPointF> points) {
    points_ = std::move(points);
    update();
}

void TCurveChart::SetGuides(std::vector<QLineF> guides) {
    guides_ = std::move(guides);
    update();
}

void TCurveChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int text = fontMetrics().height();
    const QRectF plot(2.0 * text + 30, text, width() - 2.0 * text - 40, height() - 3.0 * text - 10);
    if (plot.width() <= 0 || plot.height() <= 0)
        return;
    double maxX = 0, maxY = 0;
    std::vector<QPointF> extent = points_;
    for (const QLineF& guide : guides_)
        extent.insert(extent.end(), {guide.p1(), guide.p2()});
    for (const QPointF& point : extent) {
        maxX = std::max(maxX, point.x());
        maxY = std::max(maxY, point.y());
    }
    const double endX = axisEnd(maxX), endY = axisEnd(maxY);
    const auto place = [&](const QPointF& point) {
        return QPointF(plot.left() + point.x() / endX * plot.width(),
                       plot.bottom() - point.y() / endY * plot.height());
    };
    painter.setPen(palette().color(QPalette::Text));
    painter.drawRect(plot);
    painter.drawText(QRectF(plot.left(), plot.bottom() + 2, plot.width(), text), Qt::AlignLeft, "0");
    painter.drawText(QRectF(plot.left(), plot.bottom() + 2, plot.width(), text), Qt::AlignRight,
                     QString::number(endX, 'g', 4));
    painter.drawText(QRectF(0, plot.top(), plot.left() - 4, text), Qt::AlignRight,
                     QString::number(endY, 'g', 4));
    painter.drawText(QRectF(plot.left(), plot.bottom() + text + 4, plot.width(), text), Qt::AlignHCenter,
                     bottomTitle_);
    painter.save();
    painter.translate(text, plot.center().y());
    painter.rotate(-90);
    painter.drawText(QRectF(-plot.height() / 2, -text, plot.height(), text), Qt::AlignHCenter, leftTitle_);
    painter.restore();

    painter.setPen(QPen(Qt::gray, 1, Qt::DotLine));
    for (const QLineF& guide : guides_)
        painter.drawLine(place(guide.p1()), place(guide.p2()));

    QPolygonF line;
    for (const QPointF& point : points_)
        line << place(point);
    painter.setPen(QPen(Qt::blue, 1.5));
    painter.drawPolyline(line);
    painter.setBrush(Qt::blue);
    for (const QPointF& center : line) {
        const QPolygonF diamond{center + QPointF(0, -4), center + QPointF(4, 0), center + QPointF(0, 4),
                                center + QPointF(-4, 0)};
        painter.drawPolygon(diamond);
    }
}

} // namespace ui
