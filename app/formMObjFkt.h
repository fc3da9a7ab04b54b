#pragma once

#include "ui/editor/componentForm.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Ui {
class TFormMObjFkt;
}

namespace model {
class TMorvaneScenario;
class TMultiObjectiveFunction;
class TObjFktCriterion;
} // namespace model

namespace ui {
class TKvStringGrid;
}

namespace app {

class TFormObjFktCriterion;

// "Objective function": a multi-objective function's name, description and, one tab each, its
// objective functions with their criteria. The grids hold working copies of the criteria; the model
// changes only on OK.
class TFormMObjFkt : public ui::TComponentForm {
    Q_OBJECT

public:
    explicit TFormMObjFkt(QWidget* owner = nullptr);
    ~TFormMObjFkt() override;
    // Criteria are added and edited in the criterion form.
    void FormCreate(TFormObjFktCriterion& criterionForm) { criterionForm_ = &criterionForm; }

    bool NewMultiObjectiveFunction(model::TMultiObjectiveFunction*& item);
    bool EditMultiObjectiveFunction(model::TMultiObjectiveFunction& item);

    void ResetForm(model::TMorvaneScenario& scenario);
    void ObjectToForm(model::TMultiObjectiveFunction& item);
    void FormToObject(model::TMultiObjectiveFunction& item) const;
    void ClearTabs();

    // A new tab, numbered after the highest, made the active one.
    void NewTab();
    void BitBtnNewCritClick();
    void BitBtnDeleteCritClick();
    void EditCriterionRow(int row);

    // The types the criterion form may offer now.
    const std::vector<std::uint8_t>& AvailableTypes() const { return available_; }
    ui::TKvStringGrid& ActiveGrid() const;

protected:
    void CollectErrors(model::TMessageDialog& messages) override;

private:
    struct TiTabSheet;

    void Mark(std::uint8_t type);
    void Unmark(std::uint8_t type);
    void AddCriterion(TiTabSheet& tab, std::unique_ptr<model::TObjFktCriterion> criterion);
    void ShowRows(TiTabSheet& tab) const;
    TiTabSheet& ActiveTab() const;

    model::TMorvaneScenario* scenario_ = nullptr;
    std::vector<std::uint8_t> used_;
    std::vector<std::uint8_t> available_;
    std::vector<std::unique_ptr<TiTabSheet>> tabs_;

    std::unique_ptr<Ui::TFormMObjFkt> ui_;
    TFormObjFktCriterion* criterionForm_ = nullptr;
};

} // namespace app
