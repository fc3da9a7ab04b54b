#pragma once

#include "tslib/dataList.h"
#include "ui/common/placedForms.h"

#include <memory>

class QAction;
class QCheckBox;
class QMenuBar;

namespace tslib {
class TTimeseries;
}

namespace Ui {
class TFrmStatistics;
}

namespace ui {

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

    // 0 all data, 1-12 a calendar month.
    int MonthIndex() const { return monthIndex_; }
    double GEVShape() const { return gevShape_; }
    void SetGEVShape(double shape);
    bool Unbiased() const { return unbiased_; }
    // The sample the plots, forecasts and tests use, with its Unbiased switch set.
    tslib::TDataList& CurrentSample();
    QCheckBox* CurveBox(int index) const;

private:
    void BuildMenus();
    void MonthTabChanged(int position);
    void ToggleTruncation();
    void AskGEVShape();
    tslib::TDataList& Prepared(tslib::TDataList& sample) const;

    std::unique_ptr<Ui::TFrmStatistics> design_;
    QMenuBar* menuBar_ = nullptr;
    QAction* unbiasedAction_ = nullptr;
    QAction* truncateAction_ = nullptr;
    tslib::TFullDataList full_;
    tslib::TMonthlyDataList monthly_;
    bool monthlySeries_ = false;
    int monthIndex_ = 0;
    bool unbiased_ = true;
    double gevShape_ = 0.15;
};

} // namespace ui
