#pragma once

#include "model/rules/simRules.h"
#include "ui/common/placedForms.h"

#include <QColor>
#include <memory>
#include <optional>

class QChart;
class QChartView;
class QLabel;

namespace Ui {
class TRulesReservoirChartForm;
}

namespace model {
class TRulesSet;
class TRunScenario;
} // namespace model

namespace ui {

// How the rule-based allocation shares a total system storage among the reservoirs in one step of
// the period: a curve of target storage per reservoir with its volume-target lines, the same numbers
// as a table, and the allocation's input data. The track bar picks the step.
class TRulesReservoirChartForm : public TLForm {
    Q_OBJECT

public:
    explicit TRulesReservoirChartForm(QWidget* owner = nullptr);
    ~TRulesReservoirChartForm() override;

    // The rules of a set, or the reservoirs' current parameters when `set` is null; shown modally
    // unless they do not validate.
    void ShowRulesChart(model::TRunScenario& scenario, const model::TRulesSet* set);
    // The steps of ShowRulesChart before the modal loop; False when the chart is not to be shown.
    bool PrepareChart(model::TRunScenario& scenario, const model::TRulesSet* set);
    // Draws step `step` of the period, kept within it; False when the season's rules cannot be set.
    bool SelectStep(int step);
    int CurrentStep() const { return currentStep_; }

    QChart& Chart() const;
    Ui::TRulesReservoirChartForm& Design() const { return *ui_; }

    // The colour of curve i: ten fixed ones, then the chart's own.
    static std::optional<QColor> CurveColour(int index);

private:
    bool Validate(const model::TRunScenario& scenario, const model::TRulesSet* set);
    bool DrawStep(int step);
    void ShowInputData();
    void ShowPriorityList(class TKvStringGrid& grid, const std::vector<std::size_t>& indices, bool minimum);
    void AddVolumeLine(const QString& title, double value, int index, Qt::PenStyle style);
    void ShowLegend();

    std::unique_ptr<Ui::TRulesReservoirChartForm> ui_;
    QChartView* Chart1;
    QLabel* legend_;
    model::TRunScenario* scenario_ = nullptr;
    const model::TRulesSet* set_ = nullptr;
    int currentStep_ = 1;
    model::TReservoirObjects objects_;
};

} // namespace ui
