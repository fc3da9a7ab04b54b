#pragma once

#include "ui/editor/componentForm.h"

#include <memory>

namespace Ui {
class TRulesForm;
}

namespace model {
class TRulesSet;
}

namespace ui {

class TFormRuleBHGroup;
class TFormRuleReservoir;

// A rules set as two tables, one row per reservoir and per borehole group of the scenario; a double
// click on a row edits its parameters in the row's own form. A set that a completed simulation used
// keeps its tables read-only.
class TRulesForm : public TComponentForm {
    Q_OBJECT

public:
    explicit TRulesForm(QWidget* owner = nullptr);
    ~TRulesForm() override;

    bool NewRulesSet(model::TRulesSet*& set);
    bool EditRulesSet(model::TRulesSet& set);

    void ResetForm(const model::TNetScenario& scenario);
    void ObjectToForm(const model::TRulesSet& set);
    void FormToObject(model::TRulesSet& set) const;
    void SetUsage(bool used);

    // The row's parameters through the row forms; the cells take the texts on OK.
    void EditReservoirRow(int row);
    void EditBHGroupRow(int row);

    Ui::TRulesForm& Design() const { return *ui_; }
    TFormRuleReservoir& ReservoirRuleForm() const { return *reservoirRuleForm_; }
    TFormRuleBHGroup& BHGroupRuleForm() const { return *bhGroupRuleForm_; }

protected:
    void CollectErrors(model::TMessageDialog& messages) override;
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::TRulesForm> ui_;
    TFormRuleReservoir* reservoirRuleForm_;
    TFormRuleBHGroup* bhGroupRuleForm_;
    int resMouseRow_ = -1;
    int bhMouseRow_ = -1;
};

} // namespace ui
