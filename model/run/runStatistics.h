#pragma once

// The figures a run condenses from its per-step results: yearly averages per component and the totals
// of the whole system, which the objective criteria read.
namespace model {

class TRunScenario;

// Over the result arrays of the last run, also when it stopped early (its unreached entries are 0).
// The turbines' figures are skipped when the run was aborted: their firm energy would rank the
// zeros of the unreached steps.
void ComputeStatistics(TRunScenario& scenario, bool aborted);

} // namespace model
