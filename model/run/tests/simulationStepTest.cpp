#include "model/run/simulationStep.h"

#include "model/network/aqueductStructures.h"
#include "model/network/reservoir.h"
#include "model/run/runResults.h"
#include "model/run/simulation.h"
#include "model/run/stepLinks.h"
#include "model/testing/seriesBuilder.h"
#include "model/testing/simulationFixture.h"
#include "tslib/dates.h"
#include "tslib/random.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace model;
using model_testing::MonthlySeries;
using model_testing::SimulationTest;
using C = TTargetCategory;

constexpr double kJanuary = 2.6784;

// A scenario of 2005 whose reservoir holds 10 hm3 at level 110 with a surface of 2 km2 (a row of its
// curve), at the step the test chooses.
class StepTest : public SimulationTest {
protected:
    StepTest() {
        scenario->SetStartDate(tslib::EncodeDate(2005, 1, 1));
        scenario->SetEndDate(tslib::EncodeDate(2005, 12, 31));
        reservoir = new TReservoir(*scenario);
        reservoir->reservoir_hsvb = {{100, 110, 120}, {0, 2, 4}, {0, 10, 40}};
        reservoir->SetMIN_LEVEL(100);
        reservoir->SetMAX_LEVEL(120);
        reservoir->SetINIT_LEVEL(110);
    }

    // The run's start: noise, step values, leakage per step, result arrays.
    void begin() {
        auto* run = new TSimulation(*scenario);
        run->TCalculation::BeginCalculation();
        AllocateRunResults(*scenario);
        LinkStepComponents(*scenario);
    }

    // Step s of the (hydrologic scenario, year) pair i, the year begun.
    void at(int i, int s) {
        scenario->SetCurrentYear(i);
        BeginYear(*scenario);
        scenario->SetCurrentStep(s);
    }

    TReservoir* reservoir;
};

struct ReservoirCase {
    const char* name;
    std::function<void(TMorvaneScenario&, TReservoir&)> setUp;
    double runoff, rainfall, evaporation, leakage, availableWater;
};

TEST_F(StepTest, ReservoirInputsFollowTheirSeriesAndTheLeakageRelation) {
    const std::vector<ReservoirCase> cases{
        {"an inflow alone: 3 m3/s over January",
         [](TMorvaneScenario& s, TReservoir& r) {
             auto* inflow = new TInflow(s);
             inflow->NODE = &r;
             inflow->SetTS(MonthlySeries(s, 2005, 1, 12, 1, 3));
         },
         0, 0, 0, 0, 10 + 3 * kJanuary},
        {"rain and evaporation on 2 km2; a catchment smaller than the surface gives no runoff",
         [](TMorvaneScenario& s, TReservoir& r) {
             r.SUBCAREA = 1;
             r.SetRunoffTS(MonthlySeries(s, 2005, 1, 12, 1, 40));
             r.SetRainTS(MonthlySeries(s, 2005, 1, 12, 1, 50));
             r.SetEvaporationTS(MonthlySeries(s, 2005, 1, 12, 1, 30));
         },
         0, 0.1, 0.06, 0, 10.04},
        {"runoff from the 10 km2 of the catchment beyond the surface",
         [](TMorvaneScenario& s, TReservoir& r) {
             r.SUBCAREA = 12;
             r.SetRunoffTS(MonthlySeries(s, 2005, 1, 12, 1, 40));
         },
         0.4, 0, 0, 0, 10.4},
        {"a negative leakage relation leaks nothing",
         [](TMorvaneScenario&, TReservoir& r) {
             r.reservoir_leakage[0] = {0, 0, 0.01, -5, 0};
         },
         0, 0, 0, 0, 10},
        {"leakage beyond the water present takes all of it",
         [](TMorvaneScenario&, TReservoir& r) {
             r.reservoir_leakage[0] = {0, 0, 0, 100, 0};
         },
         0, 0, 0, 10, 0},
        {"a cubic relation at the start level 110",
         [](TMorvaneScenario&, TReservoir& r) {
             r.reservoir_leakage[0] = {1e-6, -2e-4, 0.01, 0.2, 0};
         },
         0, 0, 0, 1.331 - 2.42 + 1.1 + 0.2, 10 - (1.331 - 2.42 + 1.1 + 0.2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (TInflow* inflow : scenario->Inflows().Snapshot())
            delete inflow;
        reservoir->SUBCAREA = 0;
        reservoir->reservoir_leakage.assign(12, {});
        for (TMvTSeries* series : {reservoir->runoff(), reservoir->rain(), reservoir->evaporation()})
            delete series;
        c.setUp(*scenario, *reservoir);
        begin();
        at(1, 1);

        ComputeStepInputs(*scenario);

        EXPECT_NEAR(reservoir->Runoff, c.runoff, 1e-12);
        EXPECT_NEAR(reservoir->Rainfall, c.rainfall, 1e-12);
        EXPECT_NEAR(reservoir->Evaporation, c.evaporation, 1e-12);
        EXPECT_NEAR(reservoir->Leakage, c.leakage, 1e-12);
        EXPECT_NEAR(reservoir->AvailableWater, c.availableWater, 1e-12);
        EXPECT_EQ(reservoir->StartStorage, 10);
        EXPECT_EQ(reservoir->Storage, 0);
    }
}

TEST_F(StepTest, EachHydrologicScenarioDrawsOnItsOwnNoiseYears) {
    scenario->SetHydroScenarioCount(2); // 5000 noise years each
    for (TLeakageRow& row : reservoir->reservoir_leakage)
        row = {0, 0, 0.01, 0.5, 0.1};
    begin();
    ASSERT_EQ(reservoir->LeakageNoise.size(), 10000u * 12u);
    tslib::SetRandomSeed(5);
    EXPECT_EQ(reservoir->LeakageNoise[0], tslib::RandomNormal(0, 0.1));

    at(2, 3); // hydrologic scenario 2, year 1, March

    ComputeStepInputs(*scenario);

    EXPECT_DOUBLE_EQ(reservoir->Leakage, 0.01 * 110 + 0.5 + reservoir->LeakageNoise[5000 * 12 + 2]);
}

struct TargetCase {
    const char* name;
    C category;
    TGentity* ref;
    double value;
    // The fields the target sets, read after the step's inputs.
    std::function<std::vector<double>()> fields;
    std::vector<double> expected;
    double targetValue;
};

TEST_F(StepTest, TargetsSetTheBoundsAndValuesOfTheirElements) {
    auto* up = new TJunction(*scenario);
    auto* down = new TJunction(*scenario);
    auto* river = new TRiver(*scenario);
    river->NODE_UP = up;
    river->NODE_DOWN = down;
    river->LeakageCoefficient = 0.2;
    auto* aqueduct = new TAqueduct(*scenario);
    aqueduct->NODE_UP = up;
    aqueduct->NODE_DOWN = down;
    aqueduct->discharge_capacity = {{0, {0}, {6}}};
    aqueduct->leakage_conduit = {{0, 0.25}};
    auto* turbine = new TTurbine(*scenario);
    turbine->NODE_UP = up;
    turbine->NODE_DOWN = down;
    turbine->INLETLEVEL = 100;
    turbine->OUTLETLEVEL = 50;
    turbine->psi_curve = {{0, {0}, {0.8}}};
    turbine->PARAM_E = 0.5;
    turbine->INST_CAPACITY = 10;
    const auto flows = [](TConduit* conduit) {
        return [conduit] { return std::vector<double>{conduit->FlowLowerBound, conduit->FlowUpperBound}; };
    };
    const auto value = [](const double& field) { return [&field] { return std::vector<double>{field}; }; };
    const std::vector<TargetCase> cases{
        {"irrigation", C::Irrigation, down, 7, value(down->IrrigationDemand), {7}, 7},
        {"water supply", C::WaterSupply, down, 4, value(down->SupplyDemand), {4}, 4},
        {"minimum flow of a leaking river", C::MinFlow, river, 5, flows(river), {6.25, 1e10}, 6.25},
        {"minimum flow of a leaking aqueduct", C::MinFlow, aqueduct, 3, flows(aqueduct), {4, 1e10}, 4},
        {"maximum flow of a leaking river", C::MaxFlow, river, 8, flows(river), {0, 10}, 0},
        {"maximum flow of an aqueduct beyond its capacity",
         C::MaxFlow,
         aqueduct,
         8,
         flows(aqueduct),
         {0, 8},
         0},
        {"constant flow of a river", C::ConstFlow, river, 4, flows(river), {5, 5 + 1e-6}, 5},
        {"a negative constant flow of a river imposes nothing",
         C::ConstFlow,
         river,
         -1,
         flows(river),
         {0, 1e20},
         0},
        {"a negative constant flow of an aqueduct imposes nothing",
         C::ConstFlow,
         aqueduct,
         -1,
         flows(aqueduct),
         {0, 1e10},
         0},
        {"flow targets on a turbine set nothing", C::MinFlow, turbine, 5, flows(turbine), {0, 1e10}, 0},
        {"minimum volume", C::MinVolume, reservoir, 15, value(reservoir->MinVolumeBound), {15}, 15},
        {"maximum volume", C::MaxVolume, reservoir, 30, value(reservoir->MaxVolumeBound), {30}, 0},
        // 0.5 x 10 MW x 672 h of February x 0.001 = 3.36 GWh, released as 100 x 3.36 / 0.8 / 50 hm3.
        {"power generation from the installed capacity in February",
         C::PowerGeneration,
         turbine,
         99,
         value(turbine->RequiredRelease),
         {8.4},
         3.36},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (TTarget* target : scenario->Targets().Snapshot())
            delete target;
        auto* target = new TTarget(*scenario);
        target->CATEGORY = c.category;
        target->REF = c.ref;
        target->USE_CONST_VAL = true;
        target->CONST_DATA_VAL = c.value;
        begin();
        at(1, 2);

        ComputeStepInputs(*scenario);

        const std::vector<double> fields = c.fields();
        ASSERT_EQ(fields.size(), c.expected.size());
        for (std::size_t i = 0; i < fields.size(); ++i)
            EXPECT_NEAR(fields[i], c.expected[i], 1e-9) << "field " << i;
        EXPECT_NEAR(target->TargetValue, c.targetValue, 1e-9);
        EXPECT_FALSE(target->FailedStep);
    }
}

struct DeficitCase {
    const char* name;
    double targetValue;
    double supplied;
    double deficit;
    bool fails;
};

TEST_F(StepTest, AConsumptionTargetFailsWhenItsDeficitExceedsOneMillionth) {
    auto* node = new TJunction(*scenario);
    auto* irrigation = new TTarget(*scenario);
    irrigation->CATEGORY = C::Irrigation;
    irrigation->REF = node;
    irrigation->RETURN_RATIO = 0.2;
    irrigation->USE_CONST_VAL = true;
    const std::vector<DeficitCase> cases{
        {"8 consumed of 10 with a fifth returned is all of it", 10, 8, 0, false},
        {"7.9 consumed misses 10 - 7.9 / 0.8", 10, 7.9, 0.125, true},
        {"a deficit of exactly 1e-6 is no failure", 1e-6, 0, 1e-6, false},
    };
    begin();
    at(1, 1);
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const DeficitCase& c = cases[k];
        SCOPED_TRACE(c.name);
        scenario->SetCurrentStep(static_cast<int>(k) + 1);
        irrigation->FailedStep = false; // as every step's inputs reset it
        irrigation->TargetValue = c.targetValue;
        irrigation->Supplied = c.supplied;

        StoreTargetResults(*scenario);

        EXPECT_NEAR(irrigation->Deficit, c.deficit, 1e-12);
        EXPECT_EQ(irrigation->FailedStepResults[k], c.fails);
        EXPECT_EQ(irrigation->StepFailures[0][k], c.fails ? 1 : 0);
    }
    EXPECT_EQ(irrigation->FailedStepCount, 1);
    EXPECT_NEAR(irrigation->AnnualDeficit, 0.125, 1e-12);
    EXPECT_EQ(irrigation->AnnualFailedTargetValue, 10);
    EndYear(*scenario);
    EXPECT_EQ(irrigation->FailedYearCount, 1);
    EXPECT_EQ(irrigation->YearFailures[0], 1);
    EXPECT_NEAR(irrigation->YearDeficits[0], 0.125, 1e-12);
}

TEST_F(StepTest, TheSystemDemandCountsLastMonthsPumpingFromTheSecondYearOn) {
    scenario->SetEndDate(tslib::EncodeDate(2006, 12, 31));
    auto* node = new TJunction(*scenario);
    auto* supply = new TTarget(*scenario);
    supply->CATEGORY = C::WaterSupply;
    supply->REF = node;
    supply->USE_CONST_VAL = true;
    supply->CONST_DATA_VAL = 10;
    auto* group = new TBoreholeGroup(*scenario);
    group->NODE = node;
    begin();
    std::fill(group->PumpedDischargeResults.begin(), group->PumpedDischargeResults.end(), 1.0);

    at(1, 5);
    EXPECT_EQ(SystemDemand(*scenario), 10);
    at(2, 1);
    EXPECT_DOUBLE_EQ(SystemDemand(*scenario), 10 - 2.63);
}

TEST_F(StepTest, StoredResultsCarryTheBalancesOfNodesAndTheEnergies) {
    auto* junction = new TJunction(*scenario);
    auto* river = new TRiver(*scenario);
    river->NODE_UP = reservoir;
    river->NODE_DOWN = new TRiverNode(*scenario);
    auto* aqueduct = new TAqueduct(*scenario);
    aqueduct->NODE_UP = reservoir;
    aqueduct->NODE_DOWN = junction;
    auto* pump = new TPump(*scenario);
    pump->NODE_UP = junction;
    pump->NODE_DOWN = reservoir;
    auto* group = new TBoreholeGroup(*scenario);
    group->NODE = junction;
    group->SPEC_ENERGY = 0.5;
    begin();
    at(1, 1);
    ComputeStepInputs(*scenario);
    river->Discharge = 3;
    river->LeakageLoss = 0.5;
    aqueduct->Discharge = 2;
    aqueduct->Leakage = 0.25;
    pump->Discharge = 1;
    pump->Head = 40;
    pump->StepEnergyCoefficient = 0.3;
    group->PumpedDischarge = 0.4;
    reservoir->Storage = 40;

    StoreStepResults(*scenario);

    EXPECT_EQ(reservoir->RiverOutflowResults[0], 3.5);
    EXPECT_EQ(static_cast<TRiverNode*>(river->NODE_DOWN)->RiverInflowResults[0], 3);
    EXPECT_EQ(reservoir->StructureOutflowResults[0], 2.25);
    EXPECT_EQ(reservoir->StructureInflowResults[0], 1);
    EXPECT_EQ(junction->StructureInflowResults[0], 2);
    EXPECT_EQ(junction->StructureOutflowResults[0], 1);
    EXPECT_NEAR(pump->EnergyResults[0], 1 * 0.3 * 40 * kJanuary * 1e6 / 100, 1e-6);
    EXPECT_NEAR(group->EnergyResults[0], 0.4 * 0.5 * kJanuary * 1e6, 1e-6);
    EXPECT_EQ(reservoir->LevelResults[0], 120);
    EXPECT_EQ(reservoir->Surface, 4);
}

} // namespace
