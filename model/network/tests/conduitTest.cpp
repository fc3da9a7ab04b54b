#include "model/network/aqueductStructures.h"
#include "model/network/nodes.h"
#include "model/network/reservoir.h"
#include "model/testing/modelFixture.h"
#include "tslib/dates.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace model;
using tslib::EncodeDate;

class ConduitTest : public model_testing::ScenarioTest {
protected:
    // Capacity 0, 10, 40, 90 at heads 100 .. 130 (a power law) from 2005, doubled from 2008.
    TAqueduct* withCapacity() {
        auto* aqueduct = new TAqueduct(*scenario);
        aqueduct->discharge_capacity = {{EncodeDate(2005, 1, 1), {100, 110, 120, 130}, {0, 10, 40, 90}},
                                        {EncodeDate(2008, 1, 1), {100, 110, 120, 130}, {0, 20, 80, 180}}};
        return aqueduct;
    }
};

TEST_F(ConduitTest, TheCurveInEffectChangesOnItsDate) {
    auto* aqueduct = withCapacity();
    struct Case {
        int step;
        double head, capacity;
    };
    // Step n looks at the date n months after the start: step 36 is 2008-01-01.
    for (const Case& c : {Case{35, 115, 22.5}, Case{36, 115, 45}, Case{0, 115, 22.5}, Case{-4, 115, 22.5},
                          Case{500, 115, 45}, Case{36, 140, 180}, Case{36, 90, 0}, Case{1, 105, 2.5}}) {
        SCOPED_TRACE(c.step);
        EXPECT_NEAR(aqueduct->DischargeCapacity(c.step, c.head), c.capacity, 1e-12);
    }
}

TEST_F(ConduitTest, CurvesWithFewOrFallingValuesInterpolateLinearly) {
    auto* pump = new TPump(*scenario);
    EXPECT_EQ(pump->EnergyCoefficient(1, 50), 0);
    pump->psi_curve = {{0, {10}, {0.7}}};
    EXPECT_EQ(pump->EnergyCoefficient(1, 50), 0.7);
    pump->psi_curve = {{0, {10, 20}, {0.5, 0.9}}};
    EXPECT_NEAR(pump->EnergyCoefficient(1, 12.5), 0.6, 1e-12);
    pump->psi_curve = {{0, {10, 20, 30}, {0.9, 0.8, 0.5}}};
    EXPECT_NEAR(pump->EnergyCoefficient(1, 25), 0.65, 1e-12);
    pump->psi_curve = {{0, {10, 20}, {0.5, 0.9, 1.0}}};
    EXPECT_THROW(pump->EnergyCoefficient(1, 15), platform::ERangeError);
}

TEST_F(ConduitTest, CapacityIsReducedOrUnlimited) {
    auto* aqueduct = withCapacity();
    aqueduct->Head = 115;
    aqueduct->DECREASE_COEFF = 0.2;
    scenario->SetCurrentYear(1);
    scenario->SetCurrentStep(1);
    aqueduct->UpdateCapacity();
    EXPECT_NEAR(aqueduct->StepCapacity, 0.8 * 22.5, 1e-12);

    auto* empty = new TAqueduct(*scenario);
    empty->UpdateCapacity();
    EXPECT_EQ(empty->StepCapacity, 0);
    scenario->actual_discharge_capacity = false;
    empty->UpdateCapacity();
    EXPECT_EQ(empty->StepCapacity, 1e10);
}

TEST_F(ConduitTest, HeadFollowsReservoirLevels) {
    auto* upper = new TReservoir(*scenario);
    auto* lower = new TReservoir(*scenario);
    auto* junction = new TJunction(*scenario);
    upper->Level = 250;
    lower->Level = 120;
    auto* turbine = new TTurbine(*scenario);
    turbine->INLETLEVEL = 300;
    turbine->OUTLETLEVEL = 100;
    turbine->psi_curve = {{0, {100, 200}, {0.8, 0.9}}};

    struct Case {
        TNode* up;
        TNode* down;
        bool outletVariable;
        double head;
    };
    for (const Case& c :
         {Case{upper, lower, true, 130}, Case{upper, lower, false, 150}, Case{junction, lower, true, 180},
          Case{junction, junction, true, 200}, Case{nullptr, upper, true, 50}}) {
        turbine->NODE_UP = c.up;
        turbine->NODE_DOWN = c.down;
        turbine->OUTLET_VAR = c.outletVariable;
        turbine->UpdateHead();
        EXPECT_EQ(turbine->Head, c.head);
    }
    turbine->UpdateEnergyCoefficient();
    EXPECT_NEAR(turbine->StepEnergyCoefficient, 0.8, 1e-12);
}

TEST_F(ConduitTest, LeakageTableExpandsOverThePeriod) {
    scenario->SetStartDate(EncodeDate(2005, 3, 1));
    scenario->SetEndDate(EncodeDate(2006, 12, 31));
    auto* aqueduct = new TAqueduct(*scenario);
    aqueduct->leakage_conduit = {{EncodeDate(2005, 4, 15), 0.1}, {EncodeDate(2006, 1, 1), 0.2}};
    aqueduct->ExpandLeakageTable();
    // Step k stands for the month k after January of the start year; the row of 2005-04-15 first
    // reaches 2005-05-01 (step 4).
    std::vector<double> expected(24, 0.1);
    for (int k = 0; k < 4; ++k)
        expected[k] = 0;
    for (int k = 12; k < 24; ++k)
        expected[k] = 0.2;
    EXPECT_EQ(aqueduct->StepLeakage, expected);

    aqueduct->leakage_conduit.clear();
    aqueduct->ExpandLeakageTable();
    EXPECT_EQ(aqueduct->StepLeakage, std::vector<double>(24, 0.0));
}

TEST_F(ConduitTest, AqueductLeakageFlag) {
    auto* aqueduct = new TAqueduct(*scenario);
    struct Case {
        std::vector<TLeakageRecord> rows;
        bool hasLeakage;
    };
    for (const Case& c : {Case{{}, false}, Case{{{0, 0}}, false}, Case{{{0, 1e-7}}, false},
                          Case{{{0, 2e-7}}, true}, Case{{{0, 0}, {0, 0}}, true}}) {
        aqueduct->leakage_conduit = c.rows;
        EXPECT_EQ(aqueduct->hasLeakage(), c.hasLeakage);
    }
}

} // namespace
