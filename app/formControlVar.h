#pragma once

#include "ui/editor/componentForm.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QCheckBox;
class QWidget;

namespace Ui {
class TFormControlVar;
}

namespace model {
class TControlVariable;
class TControlVariablesSet;
class TMorvaneScenario;
} // namespace model

namespace app {

// "Control Variables": which of the variables the scenario's components allow a set uses, each with
// its resolution and bounds. The candidates are working copies; the set changes only on OK.
class TFormControlVar : public ui::TComponentForm {
    Q_OBJECT

public:
    explicit TFormControlVar(QWidget* owner = nullptr);
    ~TFormControlVar() override;

    bool NewControlVariablesSet(model::TControlVariablesSet*& item);
    bool EditControlVariablesSet(model::TControlVariablesSet& item);

    // The name and the candidates of the scenario, those of `set` (if any) used with its settings.
    void Load(model::TMorvaneScenario& scenario, const model::TControlVariablesSet* set);
    void FormToObject(model::TControlVariablesSet& set) const;
    void FreeCandidates();

    // The text a variable shows in the grids.
    static std::string DisplayText(const model::TControlVariable& variable);
    const std::vector<std::unique_ptr<model::TControlVariable>>& Known() const { return known_; }
    const std::vector<std::unique_ptr<model::TControlVariable>>& Used() const { return used_; }
    const model::TControlVariable* Shown() const { return shown_; }

    void ShowVariable(model::TControlVariable* variable);
    void BitBtnAddClick();
    void BitBtnRemoveClick();
    void BitBtnClearClick();

protected:
    void CollectErrors(model::TMessageDialog& messages) override;

private:
    bool CheckVariable();
    void FillGrids();
    void ShowFirst(bool knownFirst);
    void SetResolution(std::uint8_t resolution);
    std::uint8_t Resolution() const;

    std::vector<std::unique_ptr<model::TControlVariable>> known_;
    std::vector<std::unique_ptr<model::TControlVariable>> used_;
    model::TControlVariable* shown_ = nullptr;

    std::unique_ptr<Ui::TFormControlVar> ui_;
    // The resolution boxes by resolution 1..4.
    std::array<QCheckBox*, 4> resolutionBoxes_{};
};

} // namespace app
