#pragma once

#include "ui/common/statisticsPlot.h"

#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <array>
#include <vector>

namespace ui {

// The statistics window's chart: values against a probability-paper coordinate, with the paper's
// grid labelled on the top axis, the empirical points, the 27 fitted curves and four limit lines.
class TStatisticsChart : public QChart {
    Q_OBJECT

public:
    TStatisticsChart();

    enum TLimit { LowSampleLimit, HighSampleLimit, HighConfidenceLimit, LowConfidenceLimit };

    void SetAxes(statistics::TRange paper, statistics::TRange values, bool logarithmic);
    void SetCurve(int index, const std::vector<statistics::TPlotPoint>& points);
    void ClearCurves();
    void SetEmpiricalPoints(const std::array<std::vector<statistics::TPlotPoint>, 4>& points);
    // The top axis shows the marks' texts at their coordinates, as many as the plot's width lets stand
    // apart; GridPoint carries every mark at mid height.
    void SetGrid(const std::vector<statistics::TGridMark>& marks, const QString& title);
    void SetValueTitle(const QString& title);
    // Fills and shows the four limit lines; empty lines are hidden. The remark about them, if any, is
    // the chart's title while they are shown.
    void SetLimits(const std::array<std::vector<statistics::TPlotPoint>, 4>& lines,
                   const QString& remark = QString());
    void HideLimits();

    QScatterSeries* GridPoint() const { return gridPoint_; }
    QScatterSeries* Points(int index) const { return points_[index]; }
    QLineSeries* Curve(int index) const { return curves_[index]; }
    QLineSeries* Limit(TLimit limit) const { return limits_[limit]; }
    QAbstractAxis* ValueAxis() const;
    QValueAxis* PaperAxis() const { return paperAxis_; }
    QCategoryAxis* ProbabilityAxis() const { return probabilityAxis_; }

private:
    void Attach(QAbstractSeries* series);
    void ShowGridLabels();
    static void Fill(QXYSeries& series, const std::vector<statistics::TPlotPoint>& points, bool positiveOnly);

    QValueAxis* linearAxis_;
    QLogValueAxis* logAxis_;
    QValueAxis* paperAxis_;
    QCategoryAxis* probabilityAxis_;
    QScatterSeries* gridPoint_;
    std::array<QScatterSeries*, 4> points_{};
    std::array<QLineSeries*, 27> curves_{};
    std::array<QLineSeries*, 4> limits_{};
    std::vector<statistics::TGridMark> gridMarks_;
    QList<QPair<QString, double>> shownLabels_;
    bool logarithmic_ = false;
    double valueMax_ = 100;
};

} // namespace ui
