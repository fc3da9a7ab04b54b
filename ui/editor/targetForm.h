#pragma once

#include "ui/editor/componentForm.h"

#include <memory>

namespace Ui {
class TTargetForm;
}

namespace model {
class TGentity;
class TTarget;
} // namespace model

namespace ui {

class TKvStringGrid;

// The target form: reference element, category, priority, return flow, and the target's values, one
// constant or a pattern per step of the year with year-specific rows. The categories offered follow
// the element a new target is placed on.
class TTargetForm : public TComponentForm {
    Q_OBJECT

public:
    explicit TTargetForm(QWidget* owner = nullptr);
    ~TTargetForm() override;

    // From the Targets table: the element is chosen in the form.
    bool NewTarget(model::TTarget*& target);
    // From the canvas: the element is given; an element that cannot carry a target is refused.
    bool NewTargetForElement(model::TGentity& element, model::TTarget*& target);
    bool EditTarget(model::TTarget& target);

    // The element a new target is placed on (null for none); ResetForm offers its categories.
    void SetPresetReference(model::TGentity* element) { presetReference_ = element; }
    void ResetForm();
    void ObjectToForm(const model::TTarget& target);
    // Reads every control first and writes the target only once all of them were read.
    void FormToObject(model::TTarget& target);

    void SetCategory(int category);
    void SetConstantMode(bool on);
    int Category() const { return category_; }

    void NewLineClick();
    void DeleteLineClick();

    Ui::TTargetForm& Design() const { return *ui_; }

protected:
    void CollectErrors(model::TMessageDialog& messages) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Staging;
    Staging Stage();
    bool EnterNew(model::TGentity* element, model::TTarget*& target);
    void FillReferences(const model::TNetScenario& scenario);
    void FillReturnNodes(const model::TNetScenario& scenario);
    void ResetGrids(const model::TNetScenario& scenario);
    void ShowRow(TKvStringGrid& grid, int row, int firstColumn, const std::vector<double>& values);
    const model::TNetScenario& Scenario() const;

    std::unique_ptr<Ui::TTargetForm> ui_;
    model::TGentity* presetReference_ = nullptr;
    // The scenario of the target being edited; null for a new one (the current scenario).
    const model::TNetScenario* scenario_ = nullptr;
    int category_ = 1;
};

} // namespace ui
