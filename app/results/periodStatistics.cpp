#include "app/results/periodStatistics.h"

#include "model/network/netScenario.h"
#include "model/network/stepCalendar.h"
#include "platform/catalogue.h"
#include "platform/exception.h"

#include <cmath>
#include <vector>

namespace app {

TPeriodStatistic PeriodStatistics(const model::TNetScenario& scenario, bool convert,
                                  std::span<const double> values, tslib::TDateTime from,
                                  tslib::TDateTime to) {
    const std::int64_t steps = scenario.NrSteps();
    if (!values.empty() && scenario.TimeStep() != model::TScenarioTimeStep::Month)
        throw platform::Exception(platform::tr("Unknown Time Step"));
    std::vector<double> selected;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const int months = static_cast<int>(static_cast<std::int64_t>(i) % steps);
        const tslib::TDateTime date = tslib::IncMonth(scenario.sim_start_date(), months);
        if (from > date || date > to)
            continue;
        int year = 0, month = 0, day = 0;
        tslib::DecodeDate(date, year, month, day);
        selected.push_back(values[i] * (convert ? model::MonthFactor(month) : 1.0));
    }
    TPeriodStatistic result;
    if (selected.empty())
        return result;
    double sum = 0;
    for (double value : selected)
        sum += value;
    result.Mean = sum / static_cast<double>(selected.size());
    if (selected.size() < 2)
        return result;
    double squares = 0;
    for (double value : selected)
        squares += (value - result.Mean) * (value - result.Mean);
    result.StDev = std::sqrt(squares / static_cast<double>(selected.size() - 1));
    return result;
}

} // namespace app
