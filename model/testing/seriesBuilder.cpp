#include "model/testing/seriesBuilder.h"

#include "tslib/dates.h"
#include "tslib/flags.h"

namespace model_testing {

model::TMvTSeries* MonthlySeries(model::TNetScenario& scenario, int year, int month, int months, int sections,
                                 double value) {
    static const tslib::TFlags flags;
    auto* series = new model::TMvTSeries(scenario, flags, nullptr);
    series->SetTimeStep(tslib::TTimeStep::Monthly);
    series->SetStrictTimeStep(true);
    const tslib::TDateTime first = tslib::EncodeDate(year, month, 1);
    for (int section = 1; section <= sections; ++section)
        for (int k = 0; k < months; ++k)
            series->AddToSection(section, {.Date = tslib::IncMonth(first, k), .Value = value});
    return series;
}

} // namespace model_testing
