#pragma once

#include "ui/common/placedForms.h"

#include <memory>

class QWidget;

namespace Ui {
class TFormOptimisation;
}

namespace model {
class TControlVariablesSet;
class TMorvaneScenario;
class TMultiObjectiveFunction;
} // namespace model

namespace ui {
class TPropertiesDialog;
}

namespace app {

class TProgramForms;

// "Optimisation": the current scenario's control-variable sets and multi-objective functions in two
// tables; "Run" optimises over the selected row of each.
class TFormOptimisation : public ui::TLForm {
    Q_OBJECT

public:
    explicit TFormOptimisation(QWidget* owner = nullptr);
    ~TFormOptimisation() override;
    // Works on the current scenario of the main window's session; its tables open the program's set and
    // function forms.
    void FormCreate(const TProgramForms& forms) { forms_ = &forms; }

    // Fills both tables from the current scenario; the form's show does it too.
    void LoadTables();
    // The objects of the selected rows; null without a selection.
    model::TControlVariablesSet* SelectedControlVariables() const;
    model::TMultiObjectiveFunction* SelectedObjectiveFunction() const;
    void Button2Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    model::TMorvaneScenario& CurrentScenario() const;

    std::unique_ptr<Ui::TFormOptimisation> ui_;
    ui::TPropertiesDialog* PropDlgContrVar;
    ui::TPropertiesDialog* PropDlgObjFkt;
    const TProgramForms* forms_ = nullptr;
};

} // namespace app
