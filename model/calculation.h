#pragma once

#include "model/net.h"

namespace model {

class TMorvaneScenario;

// The base of every run of a scenario: what the open scenario needs to know of its last run. The
// run itself (driver, times, hold state, the loops) belongs to the simulation and the optimisation.
class TCalculation : public TNet {
public:
    // Joins the scenario's calculations list.
    explicit TCalculation(TMorvaneScenario& scenario);
    // Stops being the scenario's last calculation and the simulation of its rules sets, and leaves
    // the list.
    ~TCalculation() override;

    TMorvaneScenario& MorvaneScenario() const { return scenario_; }

    // The run is to stop, or was stopped.
    bool ABORT() const { return abort_; }
    void SetABORT(bool value) { abort_ = value; }

private:
    TMorvaneScenario& scenario_;
    bool abort_ = false;
};

} // namespace model
