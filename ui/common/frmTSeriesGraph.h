#pragma once

#include "platform/exception.h"
#include "tslib/timeseries.h"
#include "ui/common/placedForms.h"
#include "ui/common/tsGraphSeries.h"

#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QValueAxis>
#include <memory>
#include <vector>

class QMenuBar;
class QPrinter;

namespace Ui {
class TFrmTSeriesGraph;
}

namespace ui {

// A time series plotted against a date axis in a unit other than the graph's.
class EIncompatible : public platform::Exception {
public:
    using platform::Exception::Exception;
};

// The graph window of time series: lines or bars against a date axis, with zoom, pan, colours, line
// width, legend, print, copy and save as a bitmap. It refers to the caller's series and never owns
// them; the caller removes a series before freeing it.
class TFrmTSeriesGraph : public TLForm {
    Q_OBJECT

public:
    explicit TFrmTSeriesGraph(QWidget* owner = nullptr);
    ~TFrmTSeriesGraph() override;

    bool AllowDifferentUnits() const { return allowDifferentUnits_; }
    void SetAllowDifferentUnits(bool allow) { allowDifferentUnits_ = allow; }

    bool AddSeries(const tslib::TTimeseries* series);
    bool RemoveSeries(const tslib::TTimeseries* series);
    void Refresh();
    void ClearGraph();
    void CycleColors();
    void ThickLines();
    void ThinLines();
    void SetStyle(int style);
    void ZoomIn();
    void ZoomOut();
    void UndoZoom();
    void ShowLegend(bool on);

    // Saves the chart as a bitmap; raises "Could not save the bitmap" on any failure.
    void SaveBitmap(const QString& fileName);
    // Prints the chart on `printer`'s page (a PDF file as well as paper).
    void PrintTo(QPrinter& printer);
    void CopyToClipboard();

    int Count() const { return static_cast<int>(plotted_.size()); }
    const TTimeseriesGraphSeries& GraphSeries(int index) const { return *graphSeries_[index]; }
    QChart* Chart() const;
    QDateTimeAxis* DateAxis() const { return dateAxis_; }
    QValueAxis* ValueAxis() const { return valueAxis_; }
    int Width() const { return width_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildMenus();
    void AddPoints(const tslib::TTimeseries& series, TTimeseriesGraphSeries& graph);
    void FitDateAxis();
    void FitValueAxis();
    void ArrangeBars();
    void Pan(double horizontal, double vertical);
    // Gives the window its own taskbar button: no window of the program is its transient parent.
    void ReleaseTransientParent();

    std::unique_ptr<Ui::TFrmTSeriesGraph> design_;
    QMenuBar* menuBar_ = nullptr;
    // Print setup chooses the page that Print then uses.
    std::unique_ptr<QPrinter> printer_;
    QDateTimeAxis* dateAxis_ = nullptr;
    QValueAxis* valueAxis_ = nullptr;
    bool allowDifferentUnits_ = false;
    std::vector<const tslib::TTimeseries*> plotted_;
    std::vector<std::unique_ptr<TTimeseriesGraphSeries>> graphSeries_;
    int style_ = TTimeseriesGraphSeries::stLines;
    int colorCounter_ = 0;
    int width_ = 1;
    std::string unit_;
};

} // namespace ui
