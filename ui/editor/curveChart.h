#pragma once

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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QPointF> points_;
    QString bottomTitle_;
    QString leftTitle_;
};

} // namespace ui
