#pragma once

#include <QLineF>
#include <QPointF>
#include <QString>
#include <QtCharts/QChartView>
#include <vector>

class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace ui {

// A line chart of one curve with diamond points, axes from 0 and their titles; no legend, and a title
// only where its form gives one.
class TCurveChart : public QChartView {
    Q_OBJECT

public:
    explicit TCurveChart(QWidget* parent = nullptr);

    void SetAxisTitles(const QString& bottom, const QString& left);
    void Clear();
    void SetPoints(std::vector<QPointF> points);
    const std::vector<QPointF>& Points() const { return points_; }
    // Grey dotted lines under the curve, such as the levels that bound a storage.
    void SetGuides(std::vector<QLineF> guides);
    const std::vector<QLineF>& Guides() const { return guides_; }

private:
    void Redraw();
    void Attach(QAbstractSeries& series);

    std::vector<QPointF> points_;
    std::vector<QLineF> guides_;
    QLineSeries* curve_;
    QScatterSeries* markers_;
    std::vector<QLineSeries*> guideSeries_;
    QValueAxis* bottomAxis_;
    QValueAxis* leftAxis_;
};

} // namespace ui
