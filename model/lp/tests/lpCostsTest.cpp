#include "model/lp/lpCosts.h"

#include "model/testing/lpNetworks.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace model;
using enum TLpColumnKind;
using model_testing::LpTest;

class LpCostsTest : public LpTest {
protected:
    double cost(const TNet* element, TLpColumnKind kind) const {
        for (int j = 0; j < lp.ColumnCount(); ++j)
            if (lp.LpColumns[static_cast<std::size_t>(j)].Element == element &&
                lp.LpColumns[static_cast<std::size_t>(j)].Kind == kind)
                return lp.LpCosts[static_cast<std::size_t>(j)];
        ADD_FAILURE() << "no such column";
        return 0;
    }
};

TEST_F(LpCostsTest, TheRuleLayerOutweighsTheRealCosts) {
    auto* j1 = net.junction();
    auto* aqueduct = net.aqueduct(j1, net.junction(), 10);
    aqueduct->UNIT_WATER_COST = 2;
    auto* res = net.reservoir(0, 10, 5);
    BuildLpStructure(*scenario, lp);
    BuildObjectiveCosts(*scenario, lp, 0);
    EXPECT_DOUBLE_EQ(cost(aqueduct, lcAqueductFlow), 2.00001);
    EXPECT_DOUBLE_EQ(cost(res, lcReservoirRuleRelease), -2.00002);
    EXPECT_DOUBLE_EQ(cost(res, lcReservoirStorageRelease), 0.00001);
    for (TLpColumnKind kind : {lcReservoirToStorage, lcReservoirStorage})
        EXPECT_EQ(cost(res, kind), 0);
}

// Three consumption targets at a terminal junction: S is 1e-5 (the outflow) when the targets are
// priced, level 3 has two columns and level 1 gets 2 x (V + e) + V with V = 2e-5.
TEST_F(LpCostsTest, EachPriorityLevelOutweighsTheLevelsBelow) {
    auto* j = net.junction();
    auto* low1 = net.target(TTargetCategory::WaterSupply, j, 1, 3);
    auto* low2 = net.target(TTargetCategory::Irrigation, j, 1, 3);
    auto* high = net.target(TTargetCategory::WaterSupply, j, 1, 1);
    auto* outside = net.target(TTargetCategory::WaterSupply, j, 1, 9);
    BuildLpStructure(*scenario, lp);
    BuildObjectiveCosts(*scenario, lp, 0);
    EXPECT_DOUBLE_EQ(cost(j, lcNodeOutflow), 1e-5);
    EXPECT_DOUBLE_EQ(cost(low1, lcTargetConsumption), -2e-5);
    EXPECT_DOUBLE_EQ(cost(low2, lcTargetConsumption), -2e-5);
    EXPECT_DOUBLE_EQ(cost(high, lcTargetConsumption), -8e-5);
    EXPECT_EQ(cost(outside, lcTargetConsumption), 0);
}

TEST_F(LpCostsTest, ExcessBandsArePenalisedAndShortfallBandsRewarded) {
    auto* a = net.riverNode(1);
    auto* river = net.river(a, net.riverNode());
    auto* constFlow = net.target(TTargetCategory::ConstFlow, river, 1, 1);
    BuildLpStructure(*scenario, lp);
    BuildObjectiveCosts(*scenario, lp, 0);
    // Outflow 1e-5; V = 2e-5 for level 1 with its two columns.
    EXPECT_DOUBLE_EQ(cost(constFlow, lcTargetMinFlow), -2e-5);
    EXPECT_DOUBLE_EQ(cost(constFlow, lcTargetExcessFlow), 2e-5);
    EXPECT_EQ(cost(river, lcRiverFlow), 0);
}

// Real cost 0.30001 of the group; the rule layer brings S to 0.60004, so the borehole layer's V is 0.60005.
TEST_F(LpCostsTest, BoreholeGroupsFollowTheStorageOfTheParametricReservoirs) {
    auto* res = net.reservoir(0, 100, 50);
    auto* group = net.boreholeGroup(res, 2, 0.3);
    group->THRESHOLD_LO = 0.2;
    group->THRESHOLD_UP = 0.8;
    BuildLpStructure(*scenario, lp);
    struct Case {
        double availableStorage, cost;
    };
    for (const Case& c : {Case{90, 0.60005}, Case{10, -0.60005}, Case{50, 0.30001}}) {
        SCOPED_TRACE(c.availableStorage);
        BuildObjectiveCosts(*scenario, lp, c.availableStorage);
        EXPECT_DOUBLE_EQ(cost(group, lcBoreholePumping), c.cost);
    }

    auto* full = net.reservoir(50, 50, 0); // no useful storage anywhere
    group->NODE = full;
    delete res;
    BuildLpStructure(*scenario, lp);
    BuildObjectiveCosts(*scenario, lp, 90);
    EXPECT_DOUBLE_EQ(cost(group, lcBoreholePumping), 0.30001);
}

TEST_F(LpCostsTest, SpillOfAReservoirWithANoSpillTargetCostsMostOfAll) {
    auto* guarded = net.reservoir(0, 100, 50);
    auto* other = net.reservoir(0, 100, 50);
    net.target(TTargetCategory::NoSpill, guarded, 0, 1);
    net.target(TTargetCategory::WaterSupply, other, 10, 1);
    BuildLpStructure(*scenario, lp);
    BuildObjectiveCosts(*scenario, lp, 0);
    const double spill = cost(guarded, lcReservoirSpill);
    double others = 0;
    for (int j = 0; j < lp.ColumnCount(); ++j)
        others += std::fabs(lp.LpCosts[static_cast<std::size_t>(j)]);
    others -= spill;
    EXPECT_GT(spill, others);
    EXPECT_DOUBLE_EQ(cost(other, lcReservoirSpill), -cost(other, lcReservoirDeadStorage));
    // Twice the layer's V: the sum of every magnitude so far (the guarded spill's own storage cost,
    // equal to the other spill's, included) plus e.
    EXPECT_NEAR(spill, 2 * (others + cost(other, lcReservoirSpill) + 1e-5), 1e-12 * spill);
}

TEST_F(LpCostsTest, CostsSpreadOverFourteenOrdersOfMagnitudeAreRefused) {
    auto* aqueduct = net.aqueduct(net.junction(), net.junction(), 10);
    aqueduct->UNIT_WATER_COST = 1e7;
    BuildLpStructure(*scenario, lp);
    EXPECT_NO_THROW(BuildObjectiveCosts(*scenario, lp, 0));
    aqueduct->UNIT_WATER_COST = 1e9;
    try {
        BuildObjectiveCosts(*scenario, lp, 0);
        FAIL() << "accepted";
    } catch (const platform::Exception& e) {
        EXPECT_STREQ(e.what(),
                     "The mathematical formulation of the problem may result to arithmetical instabilities "
                     "during the simulation (diffOrderOfMagnitude=14). Hints: Reduce the size of the "
                     "network and/or reduce the number of targets");
    }
}

} // namespace
