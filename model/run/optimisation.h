#pragma once

#include "model/network/listNet.h"
#include "model/run/simulation.h"

#include <cstdint>
#include <span>

namespace model {

class TControlVariablesSet;
class TMultiObjectiveFunction;

// A search for the control-variable values that minimise the objective of a multi-objective
// function. The stochastic minimiser proposes candidates; each is written into the model through the
// control variables and judged by a whole simulation. Only the newest candidate simulation is kept:
// when the run ends, that is the simulation of the best point, whose values the model then holds.
//
// The program creates it with the two sets and calls Execute; the optimisation-state window is shown
// every evaluation, and its abort sets ABORT on the scenario's last calculation, this optimisation.
class TOptimisation : public TCalculation, public TSimulationParent {
public:
    // Named after the scenario and the current date and time; joins the scenario's optimisations.
    TOptimisation(TRunScenario& scenario, TControlVariablesSet* variables,
                  TMultiObjectiveFunction* objectives);
    // Frees its simulations; other simulations that name it as their parent forget it.
    ~TOptimisation() override;

    // Not owned; each clears itself here when it is freed.
    TControlVariablesSet* ControlVariablesSet;
    TMultiObjectiveFunction* MultiObjectiveFunction;

    // Also tells the minimiser to stop: the running candidate completes, then the best point found
    // so far is evaluated once more.
    void SetABORT(bool value) override;

    // The scenario checks, then those of the objective and the control variables; every problem goes
    // into the collector. True when none is an error.
    bool Validate(TMessageDialog& messages) const;

    // Optimising, the evaluation count reset, then the common start of a run (random seed included:
    // the minimiser draws from the same generator, so equal scenarios give equal runs).
    void BeginCalculation() override;
    // End time and "Optimisation terminated on %s".
    void FinishCalculation() override;

    // The whole run: validation (the messages shown), then the minimiser over the variables' bounds
    // with the scenario's optimiser options. False when the validation failed. The scenario is Idle
    // again afterwards, also when a candidate raised (which ends the run without the end message).
    bool Execute();

    // Candidate simulations run so far, the final evaluation of the best point included.
    std::int32_t EvaluationCount() const { return evaluationCount_; }
    int SimulationCount() const { return simulations_.Count(); }
    // The kept simulation; null before the first candidate.
    TSimulation* LastSimulation() const;
    TSimulation* FirstSimulation() const;

    // For the candidate simulations: a candidate whose run ends records the control-variable values
    // and criterion figures of this optimisation; a candidate that is freed leaves the list.
    void RecordCandidate(TSimulation& candidate) const override;
    // Takes a stored simulation back as its kept candidate, for a run read back from storage.
    void AdoptCandidate(TSimulation& candidate);
    void ReleaseCandidate(TSimulation& candidate) override;

private:
    // The minimiser's objective: the candidate written into the model, simulated and judged.
    double EvaluateCandidate(std::span<const double> x);
    void WriteCandidate(std::span<const double> x) const;
    // Fills the optimiser's bounds from the variables: Max(0, minimum) .. maximum per value.
    void PrepareOptimiser() const;

    TList<TSimulation> simulations_;
    std::int32_t evaluationCount_ = 0;
};

} // namespace model
