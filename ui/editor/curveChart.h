#pragma once

#include <QLineF>
#include <QPointF>
#include <QString>
#include <QWidget>
#include <vector>

namespace ui {

// A line chart of one curve with diamond points, axes from 0 and their titles; no title, no legend.
class TCurveChart : public QWidget {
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QPointF> points_;
    std::vector<QLineF> guides_;
    QString bottomTitle_;
    QString leftTitle_;
};

} // namespace ui
