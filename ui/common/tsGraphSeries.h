#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <vector>

namespace ui {

// Milliseconds since the epoch (local time) of a day count from 1899-12-30, as the date axis takes them.
double ChartMsecs(double date);

// One plotted series: lines or bars over the same points. Qt Charts has no bars on a date axis, so the
// bars are an area under a stepped outline; and no invisible points, so a null value splits the line.
class TTimeseriesGraphSeries {
public:
    enum TStyle { stLines = 0, stOverlappingBars = 1, stSideBySideBars = 2 };

    TTimeseriesGraphSeries() = default;
    ~TTimeseriesGraphSeries();
    TTimeseriesGraphSeries(const TTimeseriesGraphSeries&) = delete;
    TTimeseriesGraphSeries& operator=(const TTimeseriesGraphSeries&) = delete;

    void SetChart(QChart* chart);
    void SetStyle(int style);
    void SetColor(const QColor& color);
    void SetTitle(const QString& title);
    void SetWidth(int width);
    // Bars of side-by-side series share each date: this one is `slot` of `slotCount`.
    void SetBarSlot(int slot, int slotCount);
    // A point with `visible` false is a gap.
    void AddXY(double date, double value, bool visible);
    void Clear();
    // Lays the points out in the chart after they were added.
    void Redraw();

    int Style() const { return style_; }
    QColor Color() const { return color_; }
    int Width() const { return width_; }
    // The visible points as plotted (x in chart milliseconds).
    QList<QPointF> Points() const;
    // Every point, the gaps included: the axes span them as they span the visible ones.
    QList<QPointF> AllPoints() const;
    const std::vector<QLineSeries*>& Lines() const { return lines_; }
    QAreaSeries* Bars() const { return bars_; }
    // How far the drawing reaches beyond the first and the last date: half a bar's span for bars, none for
    // lines (chart milliseconds).
    double Overhang() const;

private:
    // The closest spacing of the dates, which bounds the width of the bars.
    double BarSpacing() const;
    void AttachToAxes(QAbstractSeries* series);
    void RemoveFromChart();

    struct TPoint {
        double x;
        double y;
        bool visible;
    };

    QChart* chart_ = nullptr;
    std::vector<TPoint> points_;
    std::vector<QLineSeries*> lines_;
    QAreaSeries* bars_ = nullptr;
    int style_ = stLines;
    QColor color_ = Qt::black;
    int width_ = 1;
    QString title_;
    int slot_ = 0;
    int slotCount_ = 1;
};

} // namespace ui
