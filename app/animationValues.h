#pragma once

#include <cstdint>

namespace model {
class TMorvaneScenario;
}

namespace app {

// The factor from m3/s to the animation's discharge unit at a run step: 1 for m3/s, 8.64 for
// 10.000 m3/day, and for hm3/month the days of the step's calendar month x 0.0864, February at 28 days.
double DischargeUnitFactor(const model::TMorvaneScenario& scenario, std::int32_t step, std::uint8_t unit);

// Before a drawing is built: dead storages, the target and consumption marks of every component
// cleared, and those of every component a target hangs on set.
void ResetDisplayFields(model::TMorvaneScenario& scenario);

// Fills the display fields of every component for one run step (1-based over the hydrologic scenarios
// and their steps): the running step's own values when `live`, else the stored results of that step.
void FillDisplayFields(model::TMorvaneScenario& scenario, std::int32_t step, bool live, std::uint8_t unit);

} // namespace app
