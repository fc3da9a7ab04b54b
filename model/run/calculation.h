#pragma once

#include "model/network/modelTypes.h"
#include "model/network/net.h"

#include <functional>
#include <memory>
#include <string>

namespace model {

class TMessageDialog;
class TRunScenario;
class TNetworkSimulationLpSolver;

// The base of every run of a scenario: its solver driver, its start and end, and the abort flag and
// hold state that the run-state windows set while the run pumps their events.
class TCalculation : public TNet {
public:
    // Chooses the driver by the scenario's solver option and joins the scenario's calculations.
    explicit TCalculation(TRunScenario& scenario);
    // Stops being the scenario's last calculation and leaves the list.
    ~TCalculation() override;

    TRunScenario& MorvaneScenario() const { return scenario_; }
    TNetworkSimulationLpSolver& Driver() const { return *driver_; }

    // The run is to stop, or was stopped.
    bool ABORT() const { return abort_; }
    virtual void SetABORT(bool value);

    // Run, hold, or one step and then hold; every change reshapes the simulation-state window.
    THoldState HoldState() const { return holdState_; }
    void SetHoldState(THoldState state);

    TDateTime StartCalculation() const { return start_; }
    TDateTime EndCalculation() const { return end_; }
    // For a run read back from storage; a run sets its own times.
    void SetStartCalculation(TDateTime value) { start_ = value; }
    void SetEndCalculation(TDateTime value) { end_ = value; }
    // The times as date and time text.
    std::string GetStartCalculation() const;
    std::string GetEndCalculation() const;
    // The time the run took, or has taken so far while it runs, as elapsed-time text.
    std::string ElapsedTime() const;

    // Validates the scenario into the collector; a scenario without any node is refused too.
    bool ValidateScenario(TMessageDialog& messages) const;

    // Starts the run: time, last calculation, random seed 5 and the reservoirs' leakage noise, the
    // series offsets, the targets' step values and the aqueducts' leakage per step.
    virtual void BeginCalculation();
    virtual void FinishCalculation();

    static const TPropertyTable<TCalculation>& Properties();

protected:
    // NAME := the scenario's name, "-" and the current date and time.
    void NameAfterScenarioAndNow();
    // Runs the whole calculation; the scenario is Idle again afterwards, also when it raised, and then
    // the end the run reported is told.
    bool RunThenIdle(const std::function<bool()>& run);
    // The run's end, told by an information message once the windows show it: the progress at once,
    // the message after RunThenIdle has made the scenario Idle.
    void ReportEnd(std::string message);

private:
    TRunScenario& scenario_;
    std::unique_ptr<TNetworkSimulationLpSolver> driver_;
    TDateTime start_ = 0;
    TDateTime end_ = 0;
    bool abort_ = false;
    THoldState holdState_ = THoldState::Run;
    std::string endMessage_;
};

} // namespace model
