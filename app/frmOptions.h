#pragma once

#include "ui/editor/componentForm.h"

#include <cstdint>
#include <memory>
#include <string>

class QButtonGroup;

namespace Ui {
class TfrmOptions;
}

namespace model {
class TMorvaneScenario;
}

namespace app {

// "Scenario Options": the period, hydrologic scenarios, seasons, aqueduct capacities, rule
// coefficients, optimiser settings, the animation's discharge unit and the firm-energy reliability of
// one scenario. The borehole thresholds and the solver choice keep their hidden page.
class TfrmOptions : public ui::TComponentForm {
    Q_OBJECT

public:
    explicit TfrmOptions(QWidget* owner = nullptr);
    ~TfrmOptions() override;

    // Loads the scenario's options and shows the form; on OK stores them and marks the scenario
    // modified and its options changed since the last run. True exactly on OK.
    bool EditScenarioOptions(model::TMorvaneScenario& scenario);

    void ResetForm();
    void ObjectToForm(const model::TMorvaneScenario& scenario);
    void FormToObject(model::TMorvaneScenario& scenario) const;

    // Each sets its field and checks one box of its exclusive pair.
    void SetSeasons(int count);
    void SetActualCapacity(std::uint8_t flag);
    void SetDefaultThresholds(std::uint8_t flag);
    void SetUseAandB(std::uint8_t flag);
    void SetSolverLibrary(std::uint8_t flag);

protected:
    void CollectErrors(model::TMessageDialog& messages) override;

private:
    void ConnectPairs();
    // Why the run the typed period and hydrologic scenarios make is too large to count at the loaded
    // scenario's time step; empty when it is not.
    std::string RunSizeError() const;

    std::unique_ptr<Ui::TfrmOptions> ui_;
    // The animation's discharge units by their codes 0, 1 and 2.
    QButtonGroup* radioGroupUnit;
    std::int32_t stepsPerYear_ = 12;
    int seasons_ = 2;
    std::uint8_t actualCapacity_ = 1;
    std::uint8_t defaultThresholds_ = 0;
    std::uint8_t useAandB_ = 1;
    std::uint8_t solverLibrary_ = 1;
};

} // namespace app
