#include "model/lp/lpMatrix.h"

#include "model/lp/lindralDriver.h"
#include "model/network/netSession.h"
#include "model/testing/lpNetworks.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace model;
using enum TLpColumnKind;
using enum TLpRowKind;
using model_testing::LpTest;

int columnOf(const TLpFormulation& lp, const TNet* element, TLpColumnKind kind) {
    for (int j = 0; j < lp.ColumnCount(); ++j)
        if (lp.LpColumns[static_cast<std::size_t>(j)].Element == element &&
            lp.LpColumns[static_cast<std::size_t>(j)].Kind == kind)
            return j;
    ADD_FAILURE() << "no such column";
    return 0;
}

int rowOf(const TLpFormulation& lp, const TNet* element, TLpRowKind kind) {
    for (int i = 0; i < static_cast<int>(lp.LpRows.size()); ++i)
        if (lp.LpRows[static_cast<std::size_t>(i)].Element == element &&
            lp.LpRows[static_cast<std::size_t>(i)].Kind == kind)
            return i;
    ADD_FAILURE() << "no such row";
    return 0;
}

// Water is neither made nor lost: whatever a column takes out of one continuity row it puts into
// another (the system-balance row counting what leaves), and the inflows close the balance.
TEST(LpMatrixBalanceTest, EveryColumnAndTheRightHandSidesSumToZeroOnGeneratedNetworks) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        TNetSession session;
        auto scenario = std::make_unique<TNetScenario>(session);
        scenario->SetCurrentYear(1);
        scenario->SetCurrentStep(1 + static_cast<int>(seed % 12));
        model_testing::GenerateNetwork(*scenario, seed);
        TLpFormulation lp;
        BuildLpStructure(*scenario, lp);
        for (int j = 0; j < lp.ColumnCount(); ++j) {
            double sum = 0;
            for (int i = 0; i < lp.LpMatrix.Rows(); ++i)
                sum += lp.LpMatrix(i, j);
            EXPECT_EQ(sum, 0) << "column " << j << " of kind "
                              << static_cast<int>(lp.LpColumns[static_cast<std::size_t>(j)].Kind);
        }

        auto arrays = std::make_unique<TLpWorkingArrays>();
        TNetworkSimulationLpSolverBellwyn driver(*scenario, lp, *arrays);
        driver.Initialize();
        driver.Prepare();
        double sum = 0, magnitude = 0;
        for (int i = 0; i < lp.LpMatrix.Rows(); ++i) {
            sum += arrays->LpRhs[static_cast<std::size_t>(i)];
            magnitude += std::fabs(arrays->LpRhs[static_cast<std::size_t>(i)]);
        }
        EXPECT_NEAR(sum, 0, 1e-12 * magnitude);
    }
}

using LpMatrixTest = LpTest;

TEST_F(LpMatrixTest, ALeakingRiverLosesItsLeakageUpstreamOnly) {
    auto* a = net.riverNode(5);
    auto* b = net.riverNode();
    auto* river = net.river(a, b, 0.2);
    auto* minFlow = net.target(TTargetCategory::MinFlow, river, 1, 1);
    BuildLpStructure(*scenario, lp);
    BuildLeakageRows(*scenario, lp);
    const int flow = columnOf(lp, river, lcRiverFlow);
    const int leakage = columnOf(lp, river, lcRiverLeakage);
    const int band = columnOf(lp, minFlow, lcTargetMinFlow);
    const int outflow = columnOf(lp, b, lcNodeOutflow);
    EXPECT_EQ(lp.LpLeakageMatrix(0, flow), 0.25);
    EXPECT_EQ(lp.LpLeakageMatrix(0, leakage), -1);
    EXPECT_EQ(lp.LpLeakageMatrix(0, band), 0.25);
    EXPECT_EQ(lp.LpLeakageMatrix(0, outflow), 0);
    const int rowA = rowOf(lp, a, lrRiverNode), rowB = rowOf(lp, b, lrRiverNode);
    EXPECT_EQ(lp.LpMatrix(rowA, flow), -1);
    EXPECT_EQ(lp.LpMatrix(rowA, leakage), -1);
    EXPECT_EQ(lp.LpMatrix(rowB, flow), 1);
    EXPECT_EQ(lp.LpMatrix(rowB, leakage), 0);
    EXPECT_EQ(lp.LpMatrix(rowOf(lp, nullptr, lrSystemBalance), leakage), 1);
    // Solver numbering puts the leakage row right after the continuity rows.
    EXPECT_EQ(lp.Coefficient(static_cast<int>(lp.LpRows.size()), flow), 0.25);
}

TEST_F(LpMatrixTest, AqueductLeakageTakesTheCoefficientOfThePeriodStep) {
    auto* a = net.junction(5);
    auto* b = net.junction();
    auto* aqueduct = net.aqueduct(a, b, 10, 0.5);
    aqueduct->StepLeakage[2] = 0.2; // period step 3
    BuildLpStructure(*scenario, lp);
    BuildLeakageRows(*scenario, lp);
    EXPECT_EQ(lp.LpLeakageMatrix(0, columnOf(lp, aqueduct, lcAqueductFlow)), 0.25);
    EXPECT_EQ(lp.LpLeakageMatrix(0, columnOf(lp, aqueduct, lcAqueductLeakage)), -1);
}

TEST_F(LpMatrixTest, ASupplyTargetReturnsPartOfItsWithdrawal) {
    auto* n = net.junction(5);
    auto* m = net.riverNode();
    auto* supply = net.target(TTargetCategory::WaterSupply, n, 5, 1);
    supply->RETURN_NODE = m;
    supply->RETURN_RATIO = 0.3;
    BuildLpStructure(*scenario, lp);
    BuildReturnFlowRows(*scenario, lp);
    const int consumed = columnOf(lp, supply, lcTargetConsumption);
    const int returned = columnOf(lp, supply, lcTargetReturn);
    EXPECT_EQ(lp.LpMatrix(rowOf(lp, n, lrJunction), consumed), -1);
    EXPECT_EQ(lp.LpMatrix(rowOf(lp, n, lrJunction), returned), -1);
    EXPECT_EQ(lp.LpMatrix(rowOf(lp, m, lrRiverNode), consumed), 0);
    EXPECT_EQ(lp.LpMatrix(rowOf(lp, m, lrRiverNode), returned), 1);
    EXPECT_DOUBLE_EQ(lp.LpReturnMatrix(0, consumed), 0.3 / 0.7);
    EXPECT_EQ(lp.LpReturnMatrix(0, returned), -1);
}

TEST_F(LpMatrixTest, SpillGoesToTheSpillNodeOrLeavesTheSystem) {
    auto* rn = net.riverNode();
    auto* withNode = net.reservoir(0, 10, 5);
    withNode->SPILL_NODE = rn;
    auto* without = net.reservoir(0, 10, 5);
    BuildLpStructure(*scenario, lp);
    const int system = rowOf(lp, nullptr, lrSystemBalance);
    const int spillA = columnOf(lp, withNode, lcReservoirSpill);
    const int spillB = columnOf(lp, without, lcReservoirSpill);
    EXPECT_EQ(lp.LpMatrix(rowOf(lp, rn, lrRiverNode), spillA), 1);
    EXPECT_EQ(lp.LpMatrix(system, spillA), 0);
    EXPECT_EQ(lp.LpMatrix(rowOf(lp, rn, lrRiverNode), spillB), 0);
    EXPECT_EQ(lp.LpMatrix(system, spillB), 1);
}

TEST_F(LpMatrixTest, ATurbineBetweenReservoirsSplitsItsFlow) {
    auto* r1 = net.reservoir(0, 10, 5);
    auto* r2 = net.reservoir(0, 10, 5);
    auto* turbine = net.turbine(r1, r2, 10);
    auto* power = net.target(TTargetCategory::PowerGeneration, turbine, 1, 1);
    BuildLpStructure(*scenario, lp);
    const int firm = columnOf(lp, power, lcTargetFirmPower);
    const int own = columnOf(lp, turbine, lcTurbineFlow);
    struct Case {
        TReservoir* reservoir;
        TLpRowKind row;
        double firm, own;
    };
    // The firm-power flow arrives in the lower reservoir's inflow, the rest only passes its outflow.
    for (const Case& c : {Case{r1, lrReservoirOutflow, -1, -1}, Case{r1, lrReservoirInflow, 0, 0},
                          Case{r2, lrReservoirInflow, 1, 0}, Case{r2, lrReservoirOutflow, 0, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.row));
        const int row = rowOf(lp, c.reservoir, c.row);
        EXPECT_EQ(lp.LpMatrix(row, firm), c.firm);
        EXPECT_EQ(lp.LpMatrix(row, own), c.own);
    }
}

TEST_F(LpMatrixTest, ACoefficientOrRatioOfOneIsRefused) {
    auto* a = net.riverNode(5);
    auto* river = net.river(a, net.riverNode(), 1);
    BuildLpStructure(*scenario, lp);
    EXPECT_THROW(BuildLeakageRows(*scenario, lp), platform::EZeroDivide);

    river->LeakageCoefficient = 0.5;
    auto* supply = net.target(TTargetCategory::WaterSupply, a, 5, 1);
    supply->RETURN_NODE = net.riverNode();
    supply->RETURN_RATIO = 1;
    BuildLpStructure(*scenario, lp);
    EXPECT_NO_THROW(BuildLeakageRows(*scenario, lp));
    EXPECT_THROW(BuildReturnFlowRows(*scenario, lp), platform::EZeroDivide);
}

TEST_F(LpMatrixTest, AColumnOfTheWrongElementClassFailsTheCast) {
    auto* node = net.junction(5);
    net.target(TTargetCategory::MinFlow, node, 1, 1); // a flow target on a node
    EXPECT_THROW(BuildLpStructure(*scenario, lp), EInvalidCast);
}

} // namespace
