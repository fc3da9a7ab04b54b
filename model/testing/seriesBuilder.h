#pragma once

#include "model/network/mvTSeries.h"
#include "model/network/netScenario.h"

namespace model_testing {

// A strict monthly series of `months` records of `value` from the first of the month, in every one of
// `sections` sections; no owner.
model::TMvTSeries* MonthlySeries(model::TNetScenario& scenario, int year, int month, int months,
                                 int sections = 1, double value = 1);

} // namespace model_testing
