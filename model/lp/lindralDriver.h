#pragma once

#include "model/lp/lpWorkingArrays.h"
#include "model/lp/solverDriver.h"

namespace model {

// Solves the steps with the program's own solver library: every step builds the program in the
// scenario's working arrays, loads it, optimises, reads the solution and unloads it again.
class TNetworkSimulationLpSolverBellwyn : public TNetworkSimulationLpSolver {
public:
    // The working arrays are the scenario's and outlive the driver.
    TNetworkSimulationLpSolverBellwyn(TNetScenario& scenario, TLpFormulation& formulation,
                                      TLpWorkingArrays& arrays);

    // Refuses a program larger than the working arrays before the first step.
    void Initialize() override;
    void Prepare() override;
    // A status other than optimal raises ESolverDriverError "Step <RunStep> LP Optimisation
    // Status:<status>"; -1 when the library could not load the program.
    void Solve() override;
    void Update() override;

private:
    void PrepareMatrix();
    void PrepareRhsAndBounds();

    TLpWorkingArrays& w_;
};

} // namespace model
