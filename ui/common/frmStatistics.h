#pragma once

#include "tslib/dataList.h"
#include "tslib/probabilityPaper.h"
#include "ui/common/placedForms.h"
#include "ui/common/statisticsForecasts.h"
#include "ui/common/statisticsPlot.h"

#include <memory>
#include <optional>
#include <vector>

class QAction;
class QCheckBox;
class QMenu;
class QMenuBar;
class QPrinter;

namespace tslib {
class TTimeseries;
}

namespace Ui {
class TFrmStatistics;
}

namespace ui {

class TFrmConfIntSettings;
class TFrmProcessingDialog;
class TStatisticsChart;

// The statistics window of one monthly or annual series: the sample's moments and the fitted
// parameters of the 27 distributions, per month and for all data.
class TFrmStatistics : public TLForm {
    Q_OBJECT

public:
    explicit TFrmStatistics(QWidget* owner = nullptr);
    ~TFrmStatistics() override;

    // Raises for a series that is neither monthly nor annual.
    void LoadTimeseries(const tslib::TTimeseries& series);
    void Recalculate(bool redrawOnly = false);
    void FillParameterTable();
    void UncheckAllCurves();
    void Redraw(bool visibilityOnly = false);
    // Chooses a paper by its "View" item: 0 Linear, 1 Normal, 2 Log Normal, 3 Gumbel Max, ...,
    // 7 GEV Min; the log-normal paper is the normal one with a logarithmic value axis.
    void SelectPaper(int item);
    void SetUserMaxValue(double value) { UserMaxValue = value; }
    // The "Forecasts" table for an input already entered (a percentage, a return period or a value).
    void ShowForecasts(statistics::TForecastKind kind, double input);
    // The goodness-of-fit table; `classes` is used by the chi-square test only.
    void ShowTest(statistics::TTestKind kind, int classes);
    // Draws the Monte Carlo limits of the distribution of TDistributionType code tag - 1.
    void DrawConfidenceLimits(int tag);
    TFrmProcessingDialog& ProcessingDialog() const { return *processingDialog_; }
    TFrmConfIntSettings& SettingsDialog() const { return *settingsDialog_; }
    // The table of the drawn limits, with an "Interpolated" row at F (a fraction) when given.
    void ShowConfidenceForecasts(std::optional<double> interpolateF);
    // Runs the settings dialog and keeps its choice when it closes with OK.
    void EditConfidenceSettings();

    // 0 all data, 1-12 a calendar month.
    int MonthIndex() const { return monthIndex_; }
    double GEVShape() const { return gevShape_; }
    void SetGEVShape(double shape);
    bool Unbiased() const { return unbiased_; }
    // The sample the plots, forecasts and tests use, with its Unbiased switch set.
    tslib::TDataList& CurrentSample();
    QCheckBox* CurveBox(int index) const;
    TStatisticsChart& Chart() const { return *chart_; }
    tslib::TProbabilityPaper PaperKind() const { return paperKind_; }
    statistics::TRange ValueAxisRange() const { return valueRange_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildMenus();
    void ArrangeBody();
    // The side panel's width without scrolling, and the split of the window between it and the plot.
    int SidePanelWidth() const;
    void SplitBody();
    void MonthTabChanged(int position);
    void ToggleTruncation();
    void AskGEVShape();
    void AskMaxValue();
    void AskForecast(statistics::TForecastKind kind);
    void AskXSquareTest();
    void BuildConfidenceMenu(QMenu& menu);
    QString SampleCaption() const;
    void SetAxes();
    void DrawDistributionCurves();
    void DrawEmpiricalPoints();
    void SetAxisTitlesAndGrid();
    void UpdateSeriesVisibility();
    QCheckBox* PointBox(int index) const;
    tslib::TDataList& Prepared(tslib::TDataList& sample) const;

    std::unique_ptr<Ui::TFrmStatistics> design_;
    QMenuBar* menuBar_ = nullptr;
    // Print Setup chooses the page that Print Chart then uses.
    std::unique_ptr<QPrinter> printer_;
    QAction* unbiasedAction_ = nullptr;
    QAction* truncateAction_ = nullptr;
    std::vector<QAction*> paperActions_;
    TStatisticsChart* chart_ = nullptr;
    tslib::TProbabilityPaper paperKind_ = tslib::TProbabilityPaper::Normal;
    statistics::TLabelling labelling_ = statistics::TLabelling::Exceedance;
    statistics::TRange paperRange_;
    statistics::TRange valueRange_;
    double UserMaxValue = 0;
    // Without a parent: the window is disabled during a run while the dialog's Stop must work.
    std::unique_ptr<TFrmProcessingDialog> processingDialog_;
    TFrmConfIntSettings* settingsDialog_ = nullptr;
    int MCIterationsIndex = 1;
    int MCPointsIndex = 1;
    int MCConfidenceIndex = 1;
    tslib::TFullDataList full_;
    tslib::TMonthlyDataList monthly_;
    bool monthlySeries_ = false;
    int monthIndex_ = 0;
    bool unbiased_ = true;
    double gevShape_ = 0.15;
    // Once the user moved the splitter, the split is theirs.
    bool sideChosen_ = false;
};

} // namespace ui
