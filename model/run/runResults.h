#pragma once

// The result arrays and the figures of a run that every network component holds.
namespace model {

class TRunScenario;

// Fresh result arrays for a run, one zero entry per step of the run (hydrologic scenarios x years x
// steps per year), and every statistic and system total of the run back at 0. A negative return
// ratio of a target is raised to 0.
void AllocateRunResults(TRunScenario& scenario);

} // namespace model
