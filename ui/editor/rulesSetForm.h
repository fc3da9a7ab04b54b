#pragma once

#include "ui/common/placedForms.h"

#include <functional>
#include <memory>

namespace Ui {
class TRulesSetForm;
}

namespace model {
class TRulesSet;
class TRunScenario;
} // namespace model

namespace ui {

class TRulesForm;
class TRulesReservoirChartForm;

// The scenario's rules sets with their last status: new, open, delete, chart one, or run a
// simulation with one. New and opened sets go to the rules form, charts to the chart form.
class TRulesSetForm : public TLForm {
    Q_OBJECT

public:
    TRulesSetForm(TRulesForm& rulesForm, TRulesReservoirChartForm& chartForm, QWidget* owner = nullptr);
    ~TRulesSetForm() override;

    void ShowRulesSets(model::TRunScenario& scenario);
    // The steps of ShowRulesSets before the modal loop.
    void SetScenario(model::TRunScenario& scenario);
    void FillList();

    // Runs a simulation of the scenario with the set; True when the run completed. The main window
    // may replace it; by default the model's own run with a rules set.
    std::function<bool(model::TRunScenario& scenario, model::TRulesSet& set)> SimulateWithRules;

    // The button handlers. A row without a set makes Simulate, Open, Delete and a double click do nothing.
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();
    void BitBtn4Click();
    void BitBtn5Click();
    void StrGrdRulesSetDblClick();

    // The set of a list row; null for a row without one.
    model::TRulesSet* SetOfRow(int row) const;

    Ui::TRulesSetForm& Design() const { return *ui_; }

private:
    int SelectedRow() const;
    void OpenRow(int row);

    std::unique_ptr<Ui::TRulesSetForm> ui_;
    TRulesForm& rulesForm_;
    TRulesReservoirChartForm& chartForm_;
    model::TRunScenario* scenario_ = nullptr;
    int mouseRow_ = -1;
};

// The model's run of a scenario with a rules set: it stays the scenario's last calculation when it
// completed, and is freed otherwise.
bool SimulateWithRulesSet(model::TRunScenario& scenario, model::TRulesSet& set);

} // namespace ui
