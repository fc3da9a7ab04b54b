#pragma once

#include "ui/common/placedForms.h"

#include <QDate>
#include <memory>

class QBarSeries;
class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTabWidget;

namespace model {
class TMorvaneScenario;
class TTarget;
} // namespace model

namespace Ui {
class TFormFailureCurves;
}

namespace app {

// Months between two labels under a chart of this many monthly bars: every month while few, else every
// 2nd, 3rd, 6th or 12th month, or whole years, so that at most `mostLabels` labels show (24, or fewer
// where the chart is too narrow for them).
int MonthLabelStride(int months, int mostLabels = 24);

// "Failure curves": per target, how its failures and deficits spread over the months of the period
// across the hydrologic scenarios.
class TFormFailureCurves : public ui::TIForm {
    Q_OBJECT

public:
    enum TPage { FailurePage = 0, DeficitPage = 1, DemandPage = 2 };

    explicit TFormFailureCurves(QWidget* owner = nullptr);
    ~TFormFailureCurves() override;

    // The curves of the scenario's first target over the whole period, shown modally.
    void ShowFailureCurves(model::TMorvaneScenario& scenario);
    // The steps of ShowFailureCurves before the modal loop; False when nothing can be drawn.
    bool PrepareFailureCurves(model::TMorvaneScenario& scenario);
    // The one drawing routine; every control calls it again with the stored values and its change.
    void DrawFailureCurves(model::TMorvaneScenario& scenario, model::TTarget& target, bool showValues,
                           int period, TPage page);

    QTabWidget& PageControl1() const;
    QChartView& Chart(TPage page) const;
    // The bar series of the page's chart; null before the first drawing.
    QBarSeries* Bars(TPage page) const;
    QLabel& Label1() const;
    QScrollBar& ScrollBar1() const;
    QLineEdit& Edit3() const;
    QPushButton& Panel7() const;
    QComboBox& ComboBox1() const;

private:
    void Redraw();
    // The month labels of the page's chart, as many as its width holds.
    void LabelMonths(TPage page);

    model::TMorvaneScenario* scenario_ = nullptr;
    model::TTarget* target_ = nullptr;
    TPage page_ = FailurePage;
    int period_ = 0;
    bool showValues_ = false;
    bool drawing_ = false;
    // The first month of the bars and their count, for the labels.
    QDate firstMonth_;
    int monthsShown_ = 0;
    std::unique_ptr<Ui::TFormFailureCurves> ui_;
};

} // namespace app
