#pragma once

// The phases of one step of a simulation, on the scenario's current step (its counters set by the
// run). Flows are in m3/s, volumes in hm3; the month factor of the step turns one into the other.
namespace model {

class TRunScenario;
class TNetworkSimulationLpSolver;

// The step's heads, capacities and energy coefficients; its resets and inputs (inflows, reservoir
// runoff, rainfall, evaporation, leakage and available water); the bounds and values the targets set;
// the scenario's available storage.
void ComputeStepInputs(TRunScenario& scenario);

// The consumption the operating rules keep back for the step (hm3): the step values of the
// irrigation and water-supply targets, less what the borehole groups pumped in the previous step
// (from the second year of a hydrologic scenario on).
double SystemDemand(const TRunScenario& scenario);

// Everything before the solve: the inputs, the rule targets, the costs and step rows, and the driver's
// Prepare.
void PrepareStep(TRunScenario& scenario, TNetworkSimulationLpSolver& driver);

// After the driver's Update: the balances and energies of the step and their per-step results.
void StoreStepResults(TRunScenario& scenario);
// The targets' deficits and failures of the step.
void StoreTargetResults(TRunScenario& scenario);

// The start and the end of a year of a hydrologic scenario: reservoirs back at their initial volume
// in its first year, and the targets' yearly failure bookkeeping.
void BeginYear(TRunScenario& scenario);
void EndYear(TRunScenario& scenario);

} // namespace model
