#pragma once

namespace model {
class TMvTSeries;
}

namespace app {

class TMvMainForm;

// Tools > "Make time series" (the simulation time-series designer) and Properties > "Time &series"
// (the table of the scenario's series, each opened in the multi-series editor).
void InstallTimeSeriesCommands(TMvMainForm& window);

// The table's edit hook: the multi-series editor on one series, at the scenario's time step.
bool EditTimeSeriesCallback(model::TMvTSeries& item);

} // namespace app
