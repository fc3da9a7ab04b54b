#pragma once

#include "model/lp/lpLayout.h"
#include "model/lp/lpWorkingArrays.h"
#include "model/network/modelTypes.h"
#include "model/network/netScenario.h"
#include "model/objectives/systemTotals.h"
#include "model/run/stepLinks.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace model {

class TCalculation;

// What the optimiser works on during an optimisation run; the run fills it.
struct TOptimiserState {
    // Read by the minimiser during the run; aborting the optimisation sets it.
    bool Stop = false;
    // The bounds of the optimisation's variables (n of each).
    std::vector<double> Lower;
    std::vector<double> Upper;
    // The minimiser's vector: the best point once the run has ended.
    std::vector<double> X;
    // The lowest objective value of the candidates while the run goes; at its end that of the
    // returned point.
    double BestValue = 0;
    std::int32_t Evaluations = 0;
};

// The scenario as its runs see it: the network with the options the runs read, the linear program of
// the running simulation, the totals of the last run, the optimiser's state, the system state and the
// last calculation. It registers the clean-ups of the rules, objectives and runs with the network, so
// that anything that goes away is forgotten by what refers to it.
class TRunScenario : public TNetScenario, public TSystemTotals {
public:
    explicit TRunScenario(TNetSession& session);
    // Frees the items while the run's part of the scenario still exists.
    ~TRunScenario() override;

    TSystemState SystemState() const { return systemState_; }
    // The open scenario also shows the state in the windows; a state outside the known ones is a
    // range error.
    virtual void SetSystemState(TSystemState state);

    // The calculation that began last; it clears this when it is freed.
    TCalculation* LastCalculation = nullptr;

    TOptimiserState Optimiser;

    // Options stored and edited, read by the runs.
    std::int32_t opt_population = 10; // must exceed the number of optimisation variables
    std::int32_t opt_maxn = 2000;     // candidate evaluations of an optimisation
    double opt_convergence = 1.0;
    double FirmEnergyReliability = 99.0; // per cent
    // The solver of every new calculation: the solver library, or lp_solve. Never stored.
    bool UseSolverLibrary = true;

    // The linear program of the running simulation, rebuilt by every run, and the arrays the solver
    // library reads it from, which keep their address for the scenario's life.
    TLpFormulation LpFormulation;
    const std::unique_ptr<TLpWorkingArrays> LpWorkingArrays = std::make_unique<TLpWorkingArrays>();

    // What the steps of the running simulation follow; every run links it anew.
    TStepLinks StepLinks;

    // The water above the dead volumes of the current step (hm3), in all reservoirs and in those with
    // a parametric rule.
    double AvailableStorage = 0;
    double AvailableStorageParametric = 0;

private:
    TSystemState systemState_ = TSystemState::Idle;
};

} // namespace model
