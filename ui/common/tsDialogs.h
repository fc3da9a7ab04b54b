#pragma once

#include "ui/common/iComponent.h"

#include <QPointer>
#include <QString>

namespace tslib {
class TMultiTimeseries;
class TTimeseries;
} // namespace tslib

namespace ui {

class TFrmTSeriesGraph;

// Opens the graph window of time series on first use and keeps it; the window refers to the series
// it plots and never owns them.
class TTimeSeriesGraphForm : public TIComponent {
    Q_OBJECT

public:
    using TIComponent::TIComponent;
    ~TTimeSeriesGraphForm() override;

    bool AllowDifferentUnits = false;

    void Show();
    // False without a window; "Time series with incompatible units." passes on.
    bool Add(const tslib::TTimeseries& series);
    bool Remove(const tslib::TTimeseries& series);
    void Hide();
    void Clear();
    void BringToFront();
    void SetWindowState(Qt::WindowStates state);
    bool Visible() const;
    Qt::WindowStates WindowState() const;
    TFrmTSeriesGraph* Window() const;

private:
    QPointer<TFrmTSeriesGraph> window_;
};

// Opens the statistics window modally on one series; the series must be set before every call.
class TStatisticsForm : public TIComponent {
    Q_OBJECT

public:
    using TIComponent::TIComponent;

    const tslib::TTimeseries* Timeseries = nullptr;

    bool Execute();
};

// The header of a series in the small properties window; the caller copies the values in and out.
class TTimeseriesPropertiesDialog : public TIComponent {
    Q_OBJECT

public:
    using TIComponent::TIComponent;

    int TimeStep = 0;
    bool StrictTimeStep = false;
    bool HydrologicalYear = false;
    double DateOffset = 0;
    bool DateOffsetUnspecified = true;
    int VariableType = 1;
    QString Title;
    QString Comment;
    QString MUnit;
    int Precision = 2;

    bool Execute();
};

// Opens the multi-series editor on the caller's multi-series; the window is made anew for each call.
class TMultiTimeseriesDialog : public TIComponent {
    Q_OBJECT

public:
    explicit TMultiTimeseriesDialog(QObject* owner = nullptr);

    int TargetTimestep = 4;
    bool IsHydrologicalYear = false;
    bool ReadOnly = false;
    QString Caption;
    // The caller's; never freed here.
    tslib::TMultiTimeseries* MultiTimeseries = nullptr;

    // True when the user kept the changes, which are then in MultiTimeseries.
    bool Execute();
};

// The multi-series editor's time step for a scenario time step: year 5 (annual), month 4 (monthly),
// day 3 (daily); any other raises "Unknown time step".
int TargetTimestepOf(int scenarioTimeStep);

} // namespace ui
