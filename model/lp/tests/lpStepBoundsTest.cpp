#include "model/lp/lpStepBounds.h"

#include "model/testing/lpNetworks.h"
#include "tslib/dates.h"
#include "tslib/errors.h"

#include <gtest/gtest.h>

namespace {

using namespace model;
using enum TLpColumnKind;
using enum TLpRowKind;
using model_testing::kMarch;
using model_testing::LpTest;
using model_testing::Solver;

TEST(MonthFactorTest, IsTheDaysOfTheMonthTimesSecondsPerDayOverAMillion) {
    const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int month = 1; month <= 12; ++month)
        EXPECT_NEAR(MonthFactor(month), days[month - 1] * 0.0864, 1e-12) << month;
    EXPECT_THROW(MonthFactor(0), platform::ERangeError);
    EXPECT_THROW(MonthFactor(13), platform::ERangeError);
}

TEST(MonthFactorTest, FebruaryHas28DaysInLeapYearsToo) {
    model::TNetSession session;
    TNetScenario scenario(session);
    scenario.SetStartDate(tslib::EncodeDate(2008, 1, 1));
    scenario.SetCurrentYear(1);
    scenario.SetCurrentStep(2);
    EXPECT_EQ(StepMonthFactor(scenario), 2.4192);
    scenario.SetCurrentStep(12);
    EXPECT_EQ(StepMonthFactor(scenario), 2.6784);
}

class LpStepBoundsTest : public LpTest {
protected:
    int columnOf(const TNet* element, TLpColumnKind kind) const {
        for (int j = 0; j < lp.ColumnCount(); ++j)
            if (lp.LpColumns[static_cast<std::size_t>(j)].Element == element &&
                lp.LpColumns[static_cast<std::size_t>(j)].Kind == kind)
                return j;
        ADD_FAILURE() << "no such column";
        return 0;
    }
    double bound(const TNet* element, TLpColumnKind kind) const {
        return arrays->LpUpperBounds[static_cast<std::size_t>(columnOf(element, kind))];
    }
};

// The step inflows: 10 m3/s at RN1, 3 of borehole capacity and 26.784 hm3 in the reservoir (10 m3/s
// in March), so every column without a limit of its own is bounded by 23.
TEST_F(LpStepBoundsTest, EveryColumnKindGetsItsBound) {
    constexpr double T = 23;
    constexpr double f = kMarch;
    auto* rn1 = net.riverNode(10);
    auto* rn2 = net.riverNode();
    auto* rn3 = net.riverNode();
    auto* leaky = net.river(rn1, rn2, 0.2);
    auto* wide = net.river(rn2, rn3);
    auto* minFlow = net.target(TTargetCategory::MinFlow, leaky, 5, 1);
    leaky->FlowLowerBound = 6.25; // 5 delivered
    auto* maxFlow = net.target(TTargetCategory::MaxFlow, wide, 1000, 1);
    wide->FlowUpperBound = 1000;

    auto* res = net.reservoir(10, 100, 26.784);
    res->OPER_RULE_TYPE = kTargetVolumeRule;
    res->MinVolumeBound = 30;
    res->MaxVolumeBound = 80;
    auto* minVolume = net.target(TTargetCategory::MinVolume, res, 30, 2);
    auto* maxVolume = net.target(TTargetCategory::MaxVolume, res, 80, 2);
    auto* turbine = net.turbine(res, rn3, 2);
    turbine->RequiredRelease = 3 * f;
    auto* power = net.target(TTargetCategory::PowerGeneration, turbine, 1, 1);

    auto* j1 = net.junction();
    auto* j2 = net.junction();
    auto* j3 = net.junction();
    auto* aqueduct = net.aqueduct(j1, j2, 8, 0.25);
    auto* constFlow = net.target(TTargetCategory::ConstFlow, aqueduct, 2, 3);
    aqueduct->FlowLowerBound = 2;
    aqueduct->FlowUpperBound = 2 + 1e-6;
    auto* pump = net.pump(j2, j3, 4);
    auto* group = net.boreholeGroup(j1, 3);
    auto* supply = net.target(TTargetCategory::WaterSupply, j3, 6 * f, 1);
    supply->RETURN_NODE = rn1;
    supply->RETURN_RATIO = 0.25;

    build(Solver::Lindral);
    driver->Prepare();
    EXPECT_DOUBLE_EQ(driver->TotalInflow, T);

    struct Case {
        const TNet* element;
        TLpColumnKind kind;
        double bound;
    };
    const Case cases[] = {
        {leaky, lcRiverFlow, (T - 6.25) * 0.8},
        {leaky, lcRiverLeakage, T},
        {minFlow, lcTargetMinFlow, 5},
        {wide, lcRiverFlow, T},
        {maxFlow, lcTargetExcessFlow, 0},
        {res, lcReservoirRuleRelease, 0},
        {res, lcReservoirToStorage, T},
        {res, lcReservoirStorageRelease, T},
        {res, lcReservoirDeadStorage, 10 / f},
        {res, lcReservoirStorage, 50 / f},
        {res, lcReservoirSpill, T},
        {minVolume, lcTargetMinVolume, 20 / f},
        {maxVolume, lcTargetExcessVolume, 20 / f},
        {power, lcTargetFirmPower, 2},
        {turbine, lcTurbineFlow, 0},
        {aqueduct, lcAqueductFlow, 1e-6 * 0.75},
        {aqueduct, lcAqueductLeakage, 2},
        {constFlow, lcTargetMinFlow, 1.5},
        {constFlow, lcTargetExcessFlow, (6 - 1e-6) * 0.75},
        {pump, lcPumpFlow, 4},
        {group, lcBoreholePumping, 3},
        {group, lcBoreholeSpare, T},
        {supply, lcTargetConsumption, 4.5},
        {supply, lcTargetReturn, 1.5},
        {rn3, lcNodeOutflow, T},
        {j3, lcNodeOutflow, T},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        EXPECT_NEAR(bound(c.element, c.kind), c.bound, 1e-12);
    }
    // Rows: three river nodes, three junctions, the borehole group, the reservoir's three, the balance.
    EXPECT_EQ(arrays->LpRhs[0], -10);
    EXPECT_EQ(arrays->LpRhs[6], -3);
    EXPECT_NEAR(arrays->LpRhs[7], -10, 1e-12);
    EXPECT_DOUBLE_EQ(arrays->LpRhs[10], T);
    EXPECT_EQ(driver->SystemBalanceRow, 11);
}

TEST_F(LpStepBoundsTest, AParametricReservoirReleasesWhatExceedsItsRuleTarget) {
    auto* res = net.reservoir(10, 100, 50);
    res->RuleTarget = 30;
    build(Solver::Lindral);
    driver->Prepare();
    EXPECT_DOUBLE_EQ(bound(res, lcReservoirRuleRelease), 20 / kMarch);
    res->RuleTarget = 60;
    driver->Prepare();
    EXPECT_EQ(bound(res, lcReservoirRuleRelease), 0);
}

TEST_F(LpStepBoundsTest, WithoutInflowEveryOpenColumnIsFixedAtZero) {
    auto* rn1 = net.riverNode();
    auto* rn2 = net.riverNode();
    auto* river = net.river(rn1, rn2);
    build(Solver::Lindral);
    driver->Prepare();
    EXPECT_EQ(driver->TotalInflow, 0);
    EXPECT_EQ(bound(river, lcRiverFlow), 0);
    EXPECT_EQ(bound(rn2, lcNodeOutflow), 0);
}

TEST_F(LpStepBoundsTest, ANegativeOrMissingBoundFailsTheInternalCheck) {
    auto* node = net.junction(5);
    auto* supply = net.target(TTargetCategory::WaterSupply, node, -1, 1);
    build(Solver::Lindral);
    EXPECT_THROW(driver->Prepare(), tslib::EAssertionFailed);
    supply->StepValues.assign(supply->StepValues.size(), kMissingValue);
    EXPECT_THROW(driver->Prepare(), tslib::EAssertionFailed);
    supply->StepValues.assign(supply->StepValues.size(), 1);
    supply->RETURN_RATIO = 1.5;
    EXPECT_THROW(driver->Prepare(), tslib::EAssertionFailed);
}

} // namespace
