#pragma once

#include "model/rules/rulesSet.h"
#include "model/run/calculation.h"

#include <memory>
#include <vector>

namespace model {

class TControlVarData;
class TControlVariable;
class TControlVariablesSet;
class TMultiObjectiveFunction;
class TObjFktCriterion;
class TObjFktCriterionData;
class TRulesSet;
class TSimulation;

// The optimisation a candidate simulation is evaluated for, as the simulation sees it.
class TSimulationParent {
public:
    // The candidate's abort stops the optimisation too.
    virtual void SetABORT(bool value) = 0;
    // A candidate whose run ended records the parent's control-variable and criterion data.
    virtual void RecordCandidate(TSimulation& candidate) const = 0;
    // A candidate that is freed leaves the parent.
    virtual void ReleaseCandidate(TSimulation& candidate) = 0;

protected:
    ~TSimulationParent() = default;
};

// One simulation of a scenario: every hydrologic scenario through the whole period, one linear
// program per step, the results left in the network components' result arrays.
//
// A run of its own: create it (with the rules set to apply, if any) and call Execute. An optimisation
// evaluates a candidate by setting ParentOptimisation and calling RunAllHydroScenarios alone, after
// its own BeginCalculation: no validation, no rules snapshot, no message.
class TSimulation : public TCalculation, public TRulesSetSimulation {
public:
    // Named after the scenario and the current date and time; joins the scenario's simulations.
    explicit TSimulation(TRunScenario& scenario);
    // The same, with a rules set that Execute applies to the model first.
    TSimulation(TRunScenario& scenario, TRulesSet* rules);
    // Lets go of the rules sets, leaves its optimisation and the scenario's simulations.
    ~TSimulation() override;

    // The rules set the run applied, or the snapshot it took of the model's rules; not owned.
    TRulesSet* RulesSet = nullptr;
    // The optimisation whose candidate this run evaluates; it also receives the run's abort, and the
    // run records the optimisation's control-variable and criterion data. Null for a run of its own.
    TSimulationParent* ParentOptimisation = nullptr;

    void SetABORT(bool value) override;
    bool Aborted() const override { return ABORT(); }

    // The whole run: the rules set applied, the scenario validated (the messages shown), then begin,
    // all hydrologic scenarios and finish. False when the validation failed or the run was aborted.
    // The scenario is Idle again afterwards, also when something raised.
    bool Execute();

    // Simulating, the snapshot of the rules when there is no rules set, then the common start.
    void BeginCalculation() override;
    // End time, results ready, and "Simulation terminated in %s" once the windows show the end.
    void FinishCalculation() override;

    // Allocation, rule tables, the program's layout and the driver, then every (hydrologic scenario,
    // year) and its steps, and the statistics at the end, also after an abort. False after an abort.
    bool RunAllHydroScenarios();

    // Control-variable values and criterion figures of the run, in the order of the sets; each call
    // replaces the previous data.
    void CollectControlVarData(const TControlVariablesSet& variables);
    void CollectCriterionData(const TMultiObjectiveFunction& objectives);
    const std::vector<std::unique_ptr<TControlVarData>>& ControlVarData() const { return controlVarData_; }
    const std::vector<std::unique_ptr<TObjFktCriterionData>>& CriterionData() const { return criterionData_; }
    // Appends one stored value, for a run read back from storage.
    void AddControlVarData(std::unique_ptr<TControlVarData> data);
    void AddCriterionData(std::unique_ptr<TObjFktCriterionData> data);
    // Frees the data that refer to a variable or criterion that goes.
    void RemoveControlVarData(const TControlVariable* variable);
    void RemoveCriterionData(const TObjFktCriterion* criterion);

    // The weighted criteria added up, of the failure-probability criteria only the largest (never
    // below 0); 0 without criterion data.
    double ObjectiveValue() const;

private:
    bool RunYear();
    // The run's figures, and the control-variable and criterion data of the optimisation it serves.
    void ComputeRunStatistics();
    bool SimulateStep();
    // Waits while the run is held, without spinning; a single step holds after its step.
    void HoldIfAsked();

    std::vector<std::unique_ptr<TControlVarData>> controlVarData_;
    std::vector<std::unique_ptr<TObjFktCriterionData>> criterionData_;
};

} // namespace model
