#pragma once

#include "model/network/mvTSeries.h"
#include "model/session/morvaneScenario.h"

#include <string>

namespace scenariofile_test {

// A scenario that uses every element of the scenario document: every component kind, targets of all
// nine categories, rule parameters with optimisation results, paired aqueducts, dated curves,
// objective functions, control variables, missing values, Greek names and series on reservoirs and
// an inflow. Its ids are those of a scenario built from nothing: nodes first.
model::TMorvaneScenario& BuildAllElementsScenario(model::TMorvaneScenario& scenario);

// A strict monthly series of `months` records from January of `year` in `sections` sections, every
// value distinct (section * 1000 + month index + fraction); one record is null and one flagged.
model::TMvTSeries* MonthlySeries(model::TNetScenario& scenario, int year, int months, int sections);

// The series as its file entry holds it.
std::string SeriesText(const model::TMvTSeries& series);

} // namespace scenariofile_test
