#pragma once

#include "tslib/dates.h"

#include <span>

namespace model {
class TNetScenario;
}

namespace app {

struct TPeriodStatistic {
    double Mean = 0;
    double StDev = 0; // sample standard deviation; 0 for fewer than two values
};

// The mean and standard deviation of the monthly values of a result array whose dates lie within
// [from, to], all hydrologic scenarios pooled. With `convert` a flow in m3/s becomes hm3 of its month.
// Only a monthly scenario has such statistics: any other raises "Unknown Time Step".
TPeriodStatistic PeriodStatistics(const model::TNetScenario& scenario, bool convert,
                                  std::span<const double> values, tslib::TDateTime from, tslib::TDateTime to);

} // namespace app
