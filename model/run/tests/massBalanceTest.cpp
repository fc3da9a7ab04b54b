#include "model/lp/lpStepBounds.h"
#include "model/network/aqueductStructures.h"
#include "model/network/modelUtils.h"
#include "model/network/reservoir.h"
#include "model/run/simulation.h"
#include "model/testing/realisticNetwork.h"
#include "model/testing/simulationFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace model;
using model_testing::SimulationTest;

// Everything that enters the network in a step leaves it, is used or stays stored, in m3/s:
// inflows + borehole capacity + the reservoirs' runoff and rain less evaporation =
// river, aqueduct and reservoir leakage + consumption + outflows + spare borehole capacity
// + change of storage + spill of reservoirs without a spill node.
struct StepBalance {
    double In = 0;
    double Out = 0;
};

StepBalance stepBalance(const TMorvaneScenario& s, std::size_t r, bool firstStepOfHydroScenario) {
    const double f = MonthFactor(MonthAfter(static_cast<std::int32_t>(r), s.sim_start_date()));
    StepBalance b;
    for (const TNode* node : s.Nodes()) {
        b.In += node->ExternalInflowResults[r];
        // The delivery holds the returned part too, which the return node receives again.
        b.Out += (node->SupplyDeliveryResults[r] + node->IrrigationDeliveryResults[r] -
                  node->ReturnInflowResults[r]) /
                 f;
        if (!node->DownstreamOutflowResults.empty())
            b.Out += node->DownstreamOutflowResults[r];
    }
    for (const TBoreholeGroup* group : s.BoreholeGroups()) {
        b.In += group->PUMP_CAPACITY;
        b.Out += group->PUMP_CAPACITY - group->PumpedDischargeResults[r];
    }
    for (const TRiver* river : s.Rivers())
        b.Out += river->LeakageLossResults[r];
    for (const TAqueduct* aqueduct : s.Aqueducts())
        b.Out += aqueduct->LeakageResults[r];
    for (const TReservoir* res : s.Reservoirs()) {
        const double start = firstStepOfHydroScenario ? res->InitVolume() : res->StorageResults[r - 1];
        b.In += (res->RunoffResults[r] + res->RainfallResults[r] - res->EvaporationResults[r]) / f;
        b.Out += (res->LeakageResults[r] + res->StorageResults[r] - start) / f;
        if (!res->SPILL_NODE)
            b.Out += res->SpillResults[r] / f;
    }
    return b;
}

class GeneratedNetworkBalance : public SimulationTest, public ::testing::WithParamInterface<unsigned> {
protected:
    void expectEveryStepBalances() {
        for (const bool solverLibrary : {true, false}) {
            SCOPED_TRACE(solverLibrary ? "solver library" : "lp_solve");
            scenario->UseSolverLibrary = solverLibrary;
            auto* run = new TSimulation(*scenario);
            ASSERT_TRUE(run->Execute()) << testing::PrintToString(collector.shown);

            const auto steps =
                static_cast<std::size_t>(scenario->NrScenarioYears() * scenario->StepsPerYear());
            const auto perHydroScenario = static_cast<std::size_t>(scenario->NrSteps());
            for (std::size_t r = 0; r < steps; ++r) {
                const StepBalance b = stepBalance(*scenario, r, r % perHydroScenario == 0);
                ASSERT_NEAR(b.In, b.Out, 1e-6 * std::max(1.0, std::fabs(b.In))) << "step " << r + 1;
            }
            delete run;
        }
    }
};

TEST_P(GeneratedNetworkBalance, EveryStepBalancesWithEitherSolver) {
    model_testing::BuildRealisticNetwork(*scenario, model_testing::kSmallNetwork, GetParam());
    expectEveryStepBalances();
}

// The benchmark network enlarged by sub-basins to the largest program a step allows.
TEST_P(GeneratedNetworkBalance, TheLargestNetworkBalancesWithEitherSolver) {
    model_testing::BuildRealisticNetwork(
        *scenario, {.HydroScenarios = 2, .Years = 2, .Columns = kLpMaxColumns}, GetParam());
    TLpFormulation lp;
    BuildLpColumns(*scenario, lp);
    ASSERT_EQ(lp.ColumnCount(), kLpMaxColumns);
    expectEveryStepBalances();
}

INSTANTIATE_TEST_SUITE_P(Seeds, GeneratedNetworkBalance, ::testing::Values(1u, 2u, 3u, 4u, 5u));

} // namespace
