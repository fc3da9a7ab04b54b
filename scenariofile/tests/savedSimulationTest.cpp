#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
#include "model/network/mvTSeries.h"
#include "model/network/nodes.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "model/run/simulation.h"
#include "model/testing/realisticNetwork.h"
#include "scenariofile/scenarioFile.h"
#include "scenariofile/tests/scenarioFileFixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace scenariofile_test {
namespace {

using namespace model;

template <typename T> const T& SameItem(const TListNet<T>& list, const T& item) {
    T* found = nullptr;
    EXPECT_TRUE(list.FindByID(item.ID(), found)) << item.NAME();
    return *found;
}

// Reals keep 15 significant digits in the document, so the builder's random curves and coefficients
// come back within round-off of what they were.
void ExpectSameResults(const std::vector<double>& opened, const std::vector<double>& original,
                       const std::string& what) {
    ASSERT_EQ(opened.size(), original.size()) << what;
    for (std::size_t i = 0; i < opened.size(); ++i)
        ASSERT_NEAR(opened[i], original[i], 1e-9 * std::max(1.0, std::fabs(original[i])))
            << what << " step " << i + 1;
}

using SavedSimulationTest = ScenarioFileTest;

// Everything the step programs read is in the file: spill nodes, the target
// volumes of the target-volume rule and the infiltration of river segments included.
TEST_F(SavedSimulationTest, TheBenchmarkNetworkSavedAndOpenedSimulatesToTheSameResults) {
    TMorvaneScenario& original = *open();
    session.SetCurrentScenario(&original);
    model_testing::BuildRealisticNetwork(original,
                                         {.Reservoirs = 4,
                                          .RiverNodes = 9,
                                          .Rivers = 11,
                                          .Aqueducts = 5,
                                          .BoreholeGroups = 2,
                                          .Pumps = 2,
                                          .Turbines = 2,
                                          .Targets = 18,
                                          .HydroScenarios = 3,
                                          .Years = 2},
                                         15);
    // The values the file would once have lost are all used by this network.
    const auto& reservoirs = original.Reservoirs();
    ASSERT_TRUE(std::any_of(reservoirs.begin(), reservoirs.end(), [](const TReservoir* r) {
        return r->SPILL_NODE && r->OPER_RULE_TYPE == kTargetVolumeRule;
    }));
    ASSERT_TRUE(std::any_of(original.Rivers().begin(), original.Rivers().end(),
                            [](const TRiver* river) { return river->LeakageCoefficient > 0; }));
    // A series keeps the decimals of its precision in the file; the builder's random values need more
    // than the default two to come back as the same single-precision numbers.
    for (TMvTSeries* series : original.TimeSeries())
        series->SetPrecision(12);
    const std::string path = (folder / "benchmark.mvs").string();
    scenariofile::SaveScenarioFile(session, path);
    ASSERT_TRUE(messageBox.messages().empty());
    ASSERT_TRUE(scenariofile::LoadScenarioFile(session, path));
    TMorvaneScenario& opened = *session.GetCurrentScenario();
    ASSERT_NE(&opened, &original);
    EXPECT_EQ(opened.TimeSeries().Count(), original.TimeSeries().Count());

    for (TMorvaneScenario* scenario : {&original, &opened}) {
        session.SetCurrentScenario(scenario);
        ASSERT_TRUE((new TSimulation(*scenario))->Execute()) << testing::PrintToString(messageWindow.shown);
    }
    for (const TReservoir* reservoir : original.Reservoirs()) {
        const TReservoir& copy = SameItem(opened.Reservoirs(), *reservoir);
        EXPECT_EQ(NameOf(copy.SPILL_NODE), NameOf(reservoir->SPILL_NODE));
        ExpectSameResults(copy.StorageResults, reservoir->StorageResults, reservoir->NAME() + " storage");
        ExpectSameResults(copy.SpillResults, reservoir->SpillResults, reservoir->NAME() + " spill");
        ExpectSameResults(copy.LeakageResults, reservoir->LeakageResults, reservoir->NAME() + " leakage");
    }
    for (const TConduit* conduit : original.Conduits())
        ExpectSameResults(SameItem(opened.Conduits(), *conduit).DischargeResults, conduit->DischargeResults,
                          conduit->NAME() + " discharge");
    for (const TNode* node : original.Nodes())
        ExpectSameResults(SameItem(opened.Nodes(), *node).SupplyDeliveryResults, node->SupplyDeliveryResults,
                          node->NAME() + " supply");
    for (const TTarget* target : original.Targets()) {
        const TTarget& copy = SameItem(opened.Targets(), *target);
        EXPECT_EQ(copy.FailedStepResults, target->FailedStepResults) << target->NAME();
        EXPECT_NEAR(copy.Statistics.AverageAnnualDeficit, target->Statistics.AverageAnnualDeficit, 1e-9)
            << target->NAME();
    }
}

} // namespace
} // namespace scenariofile_test
