#pragma once

#include "model/network/modelTypes.h"

#include <cstdint>

// The calendar of a run's steps: which month a step falls in, and what that month holds. The step
// program's bounds, the step itself and the run's statistics all read it from here.
namespace model {

class TNetScenario;

// The month number 1..12 of the date moved on by n calendar months.
int MonthAfter(std::int32_t months, TDateTime date);

// The month of the 1-based step of the scenario's run, from the start month the scenario keeps: no
// date is decoded step by step.
int StepMonth(const TNetScenario& scenario, std::int32_t step);

// Seconds of the month divided by 1,000,000, February always of 28 days; a month outside 1..12 is a
// range error.
double MonthFactor(int month);

// The factor of the scenario's current step.
double StepMonthFactor(const TNetScenario& scenario);

// Days of the month, February always of 28; a month outside 1..12 is a range error.
int MonthDays(int month);

} // namespace model
