#pragma once

#include "ui/editor/componentForm.h"

#include <cstdint>

class QButtonGroup;
class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTabWidget;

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
    void BuildSimulationPage(QWidget& page);
    void BuildOptimisationPage(QWidget& page);
    void BuildAnimationPage(QWidget& page);
    void BuildEnergyPage(QWidget& page);
    void BuildAdvancedPage(QWidget& page);
    void ConnectPairs();

    int seasons_ = 2;
    std::uint8_t actualCapacity_ = 1;
    std::uint8_t defaultThresholds_ = 0;
    std::uint8_t useAandB_ = 1;
    std::uint8_t solverLibrary_ = 1;

    QTabWidget* PageControl1;
    QLineEdit* edtNrHydrScenarios;
    QCheckBox* checkBoxAqueductActualDC;
    QCheckBox* checkBoxAqueductUnlimitDC;
    QDateEdit* StartSimDatePicker;
    QDateEdit* EndSimDatePicker;
    QCheckBox* checkBoxTwoSeasons;
    QCheckBox* checkBoxNoSeasons;
    QDateEdit* StartWetSeasonDatePicker;
    QDateEdit* StartDrySeasonDatePicker;
    QCheckBox* CheckBoxCalcAandB;
    QCheckBox* CheckBoxCalcOnlyB;
    QLineEdit* EdtPopSize;
    QLineEdit* EdtMaxNrSim;
    QLineEdit* EdtConvRatio;
    QButtonGroup* radioGroupUnit;
    QLineEdit* edtEnPrimary;
    QCheckBox* checkBoxDefaultThresholds;
    QCheckBox* checkBoxDistinctThresholds;
    QLineEdit* EdtUpThresh;
    QLineEdit* EdtLoThresh;
    QCheckBox* checkBox_lp_solve;
    QCheckBox* checkBox_lp_bellwyn;
    QPushButton* BitBtnOK;
    QPushButton* BitBtnCancel;
};

} // namespace app
