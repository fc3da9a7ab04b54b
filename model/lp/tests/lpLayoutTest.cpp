#include "model/lp/lpLayout.h"

#include "model/lp/lindralDriver.h"
#include "model/testing/lpNetworks.h"

#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

using namespace model;
using enum TLpColumnKind;
using enum TLpRowKind;
using model_testing::LpTest;
using model_testing::Solver;

std::vector<std::pair<TNet*, TLpColumnKind>> columnsOf(const TLpFormulation& lp) {
    std::vector<std::pair<TNet*, TLpColumnKind>> list;
    for (const TLpColumn& column : lp.LpColumns)
        list.emplace_back(column.Element, column.Kind);
    return list;
}

std::vector<std::pair<TNet*, TLpRowKind>> rowsOf(const TLpFormulation& lp) {
    std::vector<std::pair<TNet*, TLpRowKind>> list;
    for (const TLpRow& row : lp.LpRows)
        list.emplace_back(row.Element, row.Kind);
    return list;
}

using LpLayoutTest = LpTest;

TEST_F(LpLayoutTest, ARiverBetweenTwoRiverNodes) {
    auto* rn1 = net.riverNode(10);
    auto* rn2 = net.riverNode();
    auto* r1 = net.river(rn1, rn2);
    BuildLpStructure(*scenario, lp);
    EXPECT_EQ(columnsOf(lp),
              (std::vector<std::pair<TNet*, TLpColumnKind>>{{r1, lcRiverFlow}, {rn2, lcNodeOutflow}}));
    EXPECT_EQ(rowsOf(lp), (std::vector<std::pair<TNet*, TLpRowKind>>{
                              {rn1, lrRiverNode}, {rn2, lrRiverNode}, {nullptr, lrSystemBalance}}));
    EXPECT_EQ(lp.RowCount(), 3);
    EXPECT_EQ(lp.LpLeakageMatrix.Rows() + lp.LpReturnMatrix.Rows() + lp.LpPairMatrix.Rows(), 0);
}

// Every kind of element, created out of list order, so that the layout must follow the lists.
TEST_F(LpLayoutTest, ColumnsAndRowsFollowTheListsInTheirOrder) {
    auto* plant = net.treatmentPlant();
    auto* res = net.reservoir(5, 50, 20);
    auto* j1 = net.junction();
    auto* rn1 = net.riverNode(4);
    auto* closed = net.junction();
    closed->ALLOW_DOWNSTREAM_FLOW = false;
    auto* a1 = net.aqueduct(rn1, j1, 10, 0.1);
    auto* r1 = net.river(res, rn1, 0.2);
    auto* a2 = net.aqueduct(j1, plant, 10);
    auto* a3 = net.aqueduct(j1, closed, 10);
    auto* r2 = net.river(rn1, res);
    auto* turbine = net.turbine(res, plant, 5);
    auto* pump = net.pump(plant, res, 5);
    auto* group = net.boreholeGroup(j1, 2);
    // Three aqueducts with a partner make one paired-structure row.
    a1->SetPairedStructure(a2);
    a3->SetPairedStructure(pump);
    auto* constFlow = net.target(TTargetCategory::ConstFlow, a2, 1, 2);
    net.target(TTargetCategory::NoSpill, res, 0, 1); // acts through the spill cost only
    auto* supply = net.target(TTargetCategory::WaterSupply, j1, 3, 1);
    supply->RETURN_NODE = rn1;
    auto* minFlow = net.target(TTargetCategory::MinFlow, r1, 1, 3);
    minFlow->RETURN_NODE = j1; // a return-flow row all the same, with no coefficient
    auto* minVolume = net.target(TTargetCategory::MinVolume, res, 10, 4);
    auto* maxVolume = net.target(TTargetCategory::MaxVolume, res, 40, 4);
    auto* power = net.target(TTargetCategory::PowerGeneration, turbine, 1, 5);
    auto* irrigation = net.target(TTargetCategory::Irrigation, plant, 1, 6);
    auto* maxFlow = net.target(TTargetCategory::MaxFlow, r2, 1, 7);
    BuildLpStructure(*scenario, lp);

    EXPECT_EQ(columnsOf(lp), (std::vector<std::pair<TNet*, TLpColumnKind>>{
                                 {r1, lcRiverFlow},
                                 {r1, lcRiverLeakage},
                                 {r2, lcRiverFlow},
                                 {a1, lcAqueductFlow},
                                 {a1, lcAqueductLeakage},
                                 {a2, lcAqueductFlow},
                                 {a3, lcAqueductFlow},
                                 {res, lcReservoirRuleRelease},
                                 {res, lcReservoirToStorage},
                                 {res, lcReservoirStorageRelease},
                                 {res, lcReservoirDeadStorage},
                                 {res, lcReservoirStorage},
                                 {res, lcReservoirSpill},
                                 {group, lcBoreholePumping},
                                 {group, lcBoreholeSpare},
                                 {constFlow, lcTargetMinFlow},
                                 {constFlow, lcTargetExcessFlow},
                                 {supply, lcTargetConsumption},
                                 {supply, lcTargetReturn},
                                 {minFlow, lcTargetMinFlow},
                                 {minVolume, lcTargetMinVolume},
                                 {maxVolume, lcTargetExcessVolume},
                                 {power, lcTargetFirmPower},
                                 {irrigation, lcTargetConsumption},
                                 {maxFlow, lcTargetExcessFlow},
                                 {pump, lcPumpFlow},
                                 {turbine, lcTurbineFlow},
                             }));
    EXPECT_EQ(rowsOf(lp), (std::vector<std::pair<TNet*, TLpRowKind>>{{rn1, lrRiverNode},
                                                                     {j1, lrJunction},
                                                                     {closed, lrJunction},
                                                                     {plant, lrJunction},
                                                                     {group, lrBorehole},
                                                                     {res, lrReservoirInflow},
                                                                     {res, lrReservoirStorage},
                                                                     {res, lrReservoirOutflow},
                                                                     {nullptr, lrSystemBalance}}));
    EXPECT_EQ(lp.LpLeakageRowCount, 2);
    EXPECT_EQ(lp.LpReturnRowCount, 2);
    EXPECT_EQ(lp.LpPairRowCount, 1);
    EXPECT_EQ(lp.RowCount(), 9 + 2 + 2 + 1);
    for (const TLpDenseMatrix* block : {&lp.LpLeakageMatrix, &lp.LpReturnMatrix, &lp.LpPairMatrix})
        EXPECT_EQ(block->Columns(), lp.ColumnCount());
}

TEST_F(LpLayoutTest, TerminalNodesGetAnOutflowColumnOnlyWhenWaterMayLeave) {
    auto* open = net.junction();
    auto* closed = net.junction();
    closed->ALLOW_DOWNSTREAM_FLOW = false;
    auto* res = net.reservoir(0, 10, 0);
    BuildLpStructure(*scenario, lp);
    std::vector<TNet*> outflows;
    for (const TLpColumn& column : lp.LpColumns)
        if (column.Kind == lcNodeOutflow)
            outflows.push_back(column.Element);
    EXPECT_EQ(outflows, (std::vector<TNet*>{open, res}));
}

TEST_F(LpLayoutTest, ALayoutLargerThanTheWorkingArraysIsRefusedBeforeTheFirstStep) {
    // Every isolated river node is a row and an outflow column.
    for (int k = 0; k < 249; ++k)
        net.riverNode();
    build(Solver::Lindral);
    EXPECT_EQ(lp.RowCount(), 250);

    net.riverNode();
    BuildLpStructure(*scenario, lp);
    TNetworkSimulationLpSolverBellwyn lindral(*scenario, lp, *arrays);
    try {
        lindral.Initialize();
        FAIL() << "251 rows were accepted";
    } catch (const ESolverDriverError& e) {
        EXPECT_STREQ(e.what(), "The number of constraints (251) exceeds the maximum (250).");
    }

    net.riverNode();
    try {
        BuildLpStructure(*scenario, lp);
        FAIL() << "251 columns were accepted";
    } catch (const platform::Exception& e) {
        EXPECT_STREQ(e.what(), "The number of variables (251) exceeds the maximum (250).");
    }
}

} // namespace
