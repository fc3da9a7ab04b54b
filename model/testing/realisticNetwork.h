#pragma once

namespace model {
class TMorvaneScenario;
}

// A run-ready water system built in code: river basins of river nodes and reservoirs draining to
// their outlets, demand nodes fed by aqueducts, pumps and borehole groups, turbines below reservoirs,
// and a mix of targets in three priority levels, with monthly series for every hydrologic scenario.
// The benchmark simulates the full size; tests build small ones from several seeds.
namespace model_testing {

struct RealisticNetworkSize {
    int Reservoirs = 8;
    int RiverNodes = 25;
    int Rivers = 30;
    int Aqueducts = 12;
    int BoreholeGroups = 4;
    int Pumps = 3;
    int Turbines = 2;
    int Targets = 40;
    int HydroScenarios = 100;
    int Years = 10;
    // More than the network's own columns: sub-basins of the same kind are added after the network,
    // then headwater tributaries, until the step program has this many columns. The network itself
    // stays as the other fields and the seed make it.
    int Columns = 0;
};

// A few of each kind, quick to simulate.
inline constexpr RealisticNetworkSize kSmallNetwork{.Reservoirs = 3,
                                                    .RiverNodes = 7,
                                                    .Rivers = 8,
                                                    .Aqueducts = 4,
                                                    .BoreholeGroups = 2,
                                                    .Pumps = 1,
                                                    .Turbines = 1,
                                                    .Targets = 14,
                                                    .HydroScenarios = 2,
                                                    .Years = 2};

// A small network whose series hold more sections than one batch of the database's record rows.
inline constexpr RealisticNetworkSize kManySectionsNetwork{.Reservoirs = 2,
                                                           .RiverNodes = 2,
                                                           .Rivers = 2,
                                                           .Aqueducts = 1,
                                                           .BoreholeGroups = 1,
                                                           .Pumps = 1,
                                                           .Turbines = 1,
                                                           .Targets = 3,
                                                           .HydroScenarios = 300,
                                                           .Years = 1};

// Fills an empty scenario: period from 2001 over the given years, monthly steps. The same size and
// seed always give the same network and series; the network passes the scenario validation.
void BuildRealisticNetwork(model::TMorvaneScenario& scenario, const RealisticNetworkSize& size,
                           unsigned seed);

} // namespace model_testing
