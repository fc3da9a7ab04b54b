#include "model/run/simulation.h"

#include "model/lp/lpStepBounds.h"
#include "model/network/aqueductStructures.h"
#include "model/network/reservoir.h"
#include "model/rules/rulesSet.h"
#include "model/run/optimisation.h"
#include "model/testing/realisticNetwork.h"
#include "model/testing/seriesBuilder.h"
#include "model/testing/simulationFixture.h"
#include "tests/support/messageOf.h"
#include "tslib/dates.h"
#include "tslib/random.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace model;
using model_testing::HandNetwork;
using model_testing::kSmallNetwork;
using model_testing::SimulationTest;
using testing_support::MessageOf;
using Calls = std::vector<std::string>;

// The calls of the run itself: layout, animation, event pump, hold states, the progress shown at the
// end, the state texts and the message boxes.
Calls runCalls(const Calls& calls) {
    Calls kept;
    for (const std::string& call : calls)
        if (call == "StoreNetworkLayout" || call == "BuildNetwork" || call == "process" || call == "wait" ||
            call == "ShowProgress" || call == "Message" || call.starts_with("ShowStep") ||
            call.starts_with("HoldState") || call.starts_with("SetStatusText(0"))
            kept.push_back(call);
    return kept;
}

// A message box that notes in the windows' call log when it opens.
class LoggedMessageBox : public testing_support::RecordingMessageBox {
public:
    explicit LoggedMessageBox(Calls& log) : log_(log) {}
    platform::MessageButton show(platform::MessageKind kind, std::string_view text, std::string_view caption,
                                 platform::MessageButtons buttons) override {
        log_.push_back("Message");
        return RecordingMessageBox::show(kind, text, caption, buttons);
    }

private:
    Calls& log_;
};

Calls showSteps(int first, int last) {
    Calls calls;
    for (int step = first; step <= last; ++step) {
        calls.push_back("process");
        calls.push_back("ShowStep(" + std::to_string(step) + ", live)");
    }
    return calls;
}

// The buttons of the simulation-state window, as they act on the scenario's last calculation.
void pressGoHold(TMorvaneScenario& scenario) {
    TCalculation& run = *scenario.LastCalculation;
    run.SetHoldState(run.HoldState() == THoldState::Run ? THoldState::SingleStep : THoldState::Run);
}

void pressNext(TMorvaneScenario& scenario) {
    scenario.LastCalculation->SetHoldState(THoldState::SingleStep);
}

void pressAbort(TMorvaneScenario& scenario) {
    scenario.LastCalculation->SetABORT(true);
}

// The hand computation: hydrologic scenario 1 (10 m3/s) serves the 5 m3/s in full; scenario 2 (4 m3/s)
// misses 1 m3/s every month, 31.536 hm3 a year, in both years. So half of the 4 (scenario, year)
// pairs fail, every year fails in one of two scenarios, the deficit is 31.536 / 2 per year, the
// largest monthly shortfall that of a 31-day month, and the node receives (5 + 4) x 31.536 x 2 / 4.
struct HandResults {
    double averageFailure = 0.5;
    double maxFailure = 0.5;
    double averageDeficit = 15.768;
    double maxDeficit = 15.768;
    double maxMonthlyDeficitPerFailure = 2.6784;
    double withdrawal = 141.912;
};

class HandNetworkRun : public SimulationTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HandNetworkRun, GivesTheHandComputedStatisticsWithEitherSolver) {
    scenario->UseSolverLibrary = GetParam();
    const HandNetwork net(*scenario);
    auto* run = new TSimulation(*scenario);

    EXPECT_TRUE(run->Execute());

    const HandResults expected;
    const TTargetStatistics& s = net.Supply->Statistics;
    EXPECT_NEAR(s.AverageAnnualFailureProbability, expected.averageFailure, 1e-12);
    EXPECT_NEAR(s.MaxAnnualFailureProbability, expected.maxFailure, 1e-12);
    EXPECT_NEAR(s.AverageAnnualDeficit, expected.averageDeficit, 1e-6);
    EXPECT_NEAR(s.MaxAnnualDeficit, expected.maxDeficit, 1e-6);
    EXPECT_NEAR(net.Supply->MaxMonthlyDeficitPerFailure(), expected.maxMonthlyDeficitPerFailure, 1e-6);
    EXPECT_NEAR(net.RN2->AnnualWithdrawal, expected.withdrawal, 1e-6);
    EXPECT_EQ(net.Supply->FailedYearCount, 2);
    EXPECT_EQ(net.Supply->FailedStepCount, 24);
    // January 2005 of hydrologic scenario 2 is entry 24; it failed, that of scenario 1 did not.
    EXPECT_FALSE(net.Supply->FailedStepResults[0]);
    EXPECT_TRUE(net.Supply->FailedStepResults[24]);
    EXPECT_NEAR(net.RN2->SupplyDeliveryResults[24], 4 * 2.6784, 1e-9);
    EXPECT_NEAR(net.R1->DischargeResults[1], 10, 1e-9);
    EXPECT_NEAR(net.RN2->DownstreamOutflowResults[1], 5, 1e-9);
    EXPECT_NEAR(net.RN1->RiverOutflowResults[1], 10, 1e-9);
    EXPECT_NEAR(net.RN2->RiverInflowResults[1], 10, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Solvers, HandNetworkRun, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "SolverLibrary" : "LpSolve"; });

// Every size the validation accepts completes: 10000 hydrologic scenarios of a year are 120000 steps,
// whose months the statistics count thousands of years past the start date. The pump is the source's
// only way out, so it carries the whole 10 m3/s and its pumping figures (the ones that count months
// over the whole run) are computed.
TEST_F(SimulationTest, TheLargestNumberOfHydrologicScenariosRunsToItsStatistics) {
    constexpr int kScenarios = 10000;
    scenario->SetStartDate(tslib::EncodeDate(2005, 1, 1));
    scenario->SetEndDate(tslib::EncodeDate(2005, 12, 31));
    scenario->SetHydroScenarioCount(kScenarios);
    auto* source = new TRiverNode(*scenario);
    auto* demand = new TRiverNode(*scenario);
    auto* inflow = new TInflow(*scenario);
    inflow->NODE = source;
    inflow->SetTS(model_testing::MonthlySeries(*scenario, 2005, 1, 12, kScenarios, 10));
    auto* pump = new TPump(*scenario);
    pump->NODE_UP = source;
    pump->NODE_DOWN = demand;
    pump->discharge_capacity = {{0, {0}, {20}}};
    pump->psi_curve = {{0, {0}, {0.5}}};
    pump->UNIT_PUMP_COST = 0.1;
    auto* supply = new TTarget(*scenario);
    supply->CATEGORY = TTargetCategory::WaterSupply;
    supply->REF = demand;
    supply->PRIORITY = 1;
    for (int month = 1; month <= 12; ++month)
        supply->PatternValues.push_back(5 * MonthFactor(month));
    auto* run = new TSimulation(*scenario);

    ASSERT_TRUE(run->Execute()) << ::testing::PrintToString(shownMessages());

    ASSERT_EQ(pump->DischargeResults.size(), std::size_t{12} * kScenarios);
    EXPECT_NEAR(pump->DischargeResults.back(), 10, 1e-9);
    // December of the last hydrologic scenario: 10 m3/s for 31 days at 0.1 a cubic metre.
    EXPECT_NEAR(pump->CostResults.back(), 0.1 * 10 * 2.6784 * 1e6, 1e-3);
    EXPECT_EQ(supply->FailedStepCount, 0);
}

TEST_F(SimulationTest, ExecuteRunsThroughTheWindowsAndLeavesTheResultsReady) {
    const HandNetwork net(*scenario);
    scenario->SetHydroScenarioCount(1);
    const TDateTime start = tslib::EncodeDateTime(2024, 3, 1, 8, 0, 0);
    TDateTime now = start;
    const tslib::TClock saved = tslib::SetClock([&now] { return now; });
    // The run takes 1 h 2 min 5 s, as far as the clock can tell.
    pump.script.push_back([&now, start] { now = start + 3725.0 / 86400; });
    LoggedMessageBox endMessage(windows.calls);
    const platform::ScopedUserPorts shown(&endMessage, nullptr, nullptr);
    auto* run = new TSimulation(*scenario);
    windows.take();

    const bool completed = run->Execute();
    tslib::SetClock(saved);

    EXPECT_TRUE(completed);
    Calls expected{"SetStatusText(0, Simulating...)", "StoreNetworkLayout", "BuildNetwork"};
    for (const std::string& call : showSteps(1, 24))
        expected.push_back(call);
    // The progress window and the status bar show the end before the message about it opens.
    for (const char* call : {"ShowProgress", "SetStatusText(0, Idle)", "Message"})
        expected.push_back(call);
    EXPECT_EQ(runCalls(windows.take()), expected);
    ASSERT_EQ(endMessage.messages().size(), 1u);
    EXPECT_EQ(endMessage.messages()[0].kind, platform::MessageKind::Information);
    EXPECT_EQ(endMessage.messages()[0].text, "Simulation terminated in 1h 2' 5\" ");
    EXPECT_TRUE(collector.shown.empty());

    std::string reason;
    EXPECT_TRUE(scenario->CheckReady(reason)) << reason;
    EXPECT_EQ(scenario->LastCalculation, run);
    EXPECT_EQ(scenario->SystemState(), TSystemState::Idle);
    ASSERT_EQ(scenario->RulesSets().Count(), 1);
    EXPECT_EQ(run->RulesSet, scenario->RulesSets()[0]);
    EXPECT_EQ(run->RulesSet->NAME(), "rules from simulation " + run->NAME());
    EXPECT_EQ(run->RulesSet->Simulation, run);
    EXPECT_EQ(run->ObjectiveValue(), 0); // no optimisation, no criteria
    delete run;
    EXPECT_EQ(scenario->RulesSets()[0]->Simulation, nullptr);
    EXPECT_FALSE(scenario->IsReady());
}

TEST_F(SimulationTest, AScenarioWithoutNodesIsRefusedBeforeAnythingRuns) {
    auto* run = new TSimulation(*scenario);
    windows.take();

    EXPECT_FALSE(run->Execute());

    ASSERT_EQ(collector.shown.size(), 1u);
    EXPECT_NE(collector.shown[0].back().find("You have to design the network first."), std::string::npos);
    EXPECT_EQ(runCalls(windows.take()), Calls{"SetStatusText(0, Idle)"});
    EXPECT_TRUE(box.messages().empty());
    EXPECT_EQ(scenario->LastCalculation, nullptr);
    EXPECT_EQ(scenario->RulesSets().Count(), 0);
}

struct FailureCase {
    bool solverLibrary;
    const char* message;
};

class FailingRun : public SimulationTest, public ::testing::WithParamInterface<FailureCase> {};

// Water that reaches a sink which lets none leave, and cannot all be used there, has no feasible step.
TEST_P(FailingRun, EndsIdleWithoutResultsAndWithoutTheEndMessage) {
    const HandNetwork net(*scenario);
    net.RN2->ALLOW_DOWNSTREAM_FLOW = false;
    scenario->UseSolverLibrary = GetParam().solverLibrary;
    auto* run = new TSimulation(*scenario);

    EXPECT_EQ(MessageOf([run] { run->Execute(); }), GetParam().message);

    const Calls calls = runCalls(windows.take());
    EXPECT_EQ(calls.back(), "SetStatusText(0, Idle)");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "process"), 0);
    EXPECT_TRUE(box.messages().empty());
    std::string reason;
    EXPECT_FALSE(scenario->CheckReady(reason));
    EXPECT_EQ(reason, "The network properties have been modified since the last simulation. Execute a "
                      "simulation first.");
}

INSTANTIATE_TEST_SUITE_P(Solvers, FailingRun,
                         ::testing::Values(FailureCase{true, "Step 1 LP Optimisation Status:2"},
                                           FailureCase{false, "The model is infeasible."}));

TEST_F(SimulationTest, HoldSingleStepAndAbortActAtTheirPointsOfTheStep) {
    const HandNetwork net(*scenario);
    scenario->SetHydroScenarioCount(1);
    TMorvaneScenario& s = *scenario;
    pump.script = {
        {},                       // step 1
        [&s] { pressNext(s); },   // step 2 completes, then holds
        {},                       // the run window's timer wakes the wait
        [&s] { pressGoHold(s); }, // Go
        [&s] { pressGoHold(s); }, // step 3: Hold while running is a single step
        [&s] { pressAbort(s); },  // abort while held
    };
    auto* run = new TSimulation(*scenario);
    EXPECT_EQ(windows.take().back(), "HoldState(0)"); // a new run resets the window

    EXPECT_FALSE(run->Execute());

    const Calls expected{"SetStatusText(0, Simulating...)", "StoreNetworkLayout", "BuildNetwork", "process",
                         "ShowStep(1, live)", "process", "HoldState(2)", "ShowStep(2, live)", "HoldState(1)",
                         "wait", "wait", "HoldState(0)", "process", "HoldState(2)", "ShowStep(3, live)",
                         "HoldState(1)", "wait",
                         // Step 4 is solved, sees the abort and stores nothing.
                         "process", "ShowProgress", "SetStatusText(0, Idle)"};
    EXPECT_EQ(runCalls(windows.take()), expected);
    EXPECT_EQ(shownMessages().size(), 1u); // the end message, after an abort too
    EXPECT_NEAR(net.R1->DischargeResults[2], 10, 1e-9);
    EXPECT_EQ(net.R1->DischargeResults[3], 0);
    std::string reason;
    EXPECT_FALSE(scenario->CheckReady(reason));
    EXPECT_EQ(reason, "The last calculation is uncompleted");
}

TEST_F(SimulationTest, TheStepsBeforeTheStartPeriodOfTheFirstYearAreNeverSimulated) {
    const HandNetwork net(*scenario);
    scenario->StartPeriod = 4;
    auto* run = new TSimulation(*scenario);
    windows.take();

    EXPECT_TRUE(run->Execute());

    const Calls calls = runCalls(windows.take());
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "process"), 2 * (9 + 12));
    EXPECT_EQ(calls[3], "process");
    EXPECT_EQ(calls[4], "ShowStep(4, live)");
    for (const std::size_t hydroScenario : {0u, 24u}) {
        for (std::size_t step = 0; step < 3; ++step)
            EXPECT_EQ(net.R1->DischargeResults[hydroScenario + step], 0);
        EXPECT_GT(net.R1->DischargeResults[hydroScenario + 3], 0);
    }
    // Nine months of the first year and twelve of the second in the scenario that fails.
    EXPECT_EQ(net.Supply->FailedStepCount, 21);
}

TEST_F(SimulationTest, TwoRunsOfTheSameScenarioGiveTheSameResults) {
    model_testing::BuildRealisticNetwork(*scenario, kSmallNetwork, 7);
    const TReservoir* leaking = nullptr;
    for (const TReservoir* reservoir : scenario->Reservoirs())
        if (reservoir->hasLeakage())
            leaking = reservoir;
    ASSERT_NE(leaking, nullptr);
    const auto results = [this] {
        std::vector<std::vector<double>> arrays;
        for (const TReservoir* reservoir : scenario->Reservoirs()) {
            arrays.push_back(reservoir->LeakageResults);
            arrays.push_back(reservoir->StorageResults);
        }
        for (const TConduit* conduit : scenario->Conduits())
            arrays.push_back(conduit->DischargeResults);
        return arrays;
    };

    ASSERT_TRUE((new TSimulation(*scenario))->Execute());
    const auto first = results();
    ASSERT_TRUE((new TSimulation(*scenario))->Execute());

    EXPECT_EQ(results(), first);
    // The noise moves the leakage from step to step.
    EXPECT_NE(leaking->LeakageResults[0], leaking->LeakageResults[1]);
}

// Every reservoir with leakage rows draws its 10000 x 12 values from the one generator in list order,
// those whose coefficients are all 0 included: the noise of a leaking reservoir listed after one without
// leakage follows the draws of both reservoirs before it.
TEST_F(SimulationTest, EveryReservoirWithLeakageRowsDrawsItsNoiseInListOrder) {
    auto* first = new TReservoir(*scenario);
    auto* dry = new TReservoir(*scenario);
    auto* last = new TReservoir(*scenario);
    ASSERT_EQ(dry->reservoir_leakage.size(), 12u);
    ASSERT_FALSE(dry->hasLeakage());
    for (std::size_t month = 0; month < 12; ++month) {
        first->reservoir_leakage[month].sigma = 0.5;
        last->reservoir_leakage[month] = {0, 0, 0.001, 0.2, 0.1 * static_cast<double>(month + 1)};
    }

    auto* run = new TSimulation(*scenario);
    run->BeginCalculation();

    // By hand: seed 5, then noise year by noise year, month by month, reservoir after reservoir.
    constexpr std::size_t kValues = 10000 * 12;
    tslib::SetRandomSeed(5);
    for (std::size_t k = 0; k < kValues; ++k)
        tslib::RandomNormal(0, 0.5); // the first reservoir's
    for (std::size_t k = 0; k < kValues; ++k)
        tslib::RandomNormal(0, 0); // the dry one's: zeros, yet drawn
    std::vector<double> expected(kValues);
    for (std::size_t k = 0; k < kValues; ++k)
        expected[k] = tslib::RandomNormal(0, 0.1 * static_cast<double>(k % 12 + 1));
    EXPECT_EQ(dry->LeakageNoise, std::vector<double>(kValues, 0.0));
    ASSERT_EQ(last->LeakageNoise.size(), kValues);
    EXPECT_EQ(last->LeakageNoise, expected);
    scenario->SetSystemState(TSystemState::Idle);
}

// A turbine between two river nodes whose levels give it a head of 50 m: the target asks 2 GWh a month,
// which a discharge of 5 hm3 over the month gives with an energy coefficient of 0.8.
struct PowerCase {
    double capacity; // m3/s
    double januaryDeficit;
};

class PowerTarget : public SimulationTest, public ::testing::WithParamInterface<PowerCase> {};

TEST_P(PowerTarget, ComparesTheTurbinesEnergyWithTheTargetInGWh) {
    scenario->SetStartDate(tslib::EncodeDate(2005, 1, 1));
    scenario->SetEndDate(tslib::EncodeDate(2005, 12, 31));
    auto* up = new TRiverNode(*scenario);
    auto* down = new TRiverNode(*scenario);
    auto* river = new TRiver(*scenario);
    river->NODE_UP = up;
    river->NODE_DOWN = down;
    auto* turbine = new TTurbine(*scenario);
    turbine->NODE_UP = up;
    turbine->NODE_DOWN = down;
    turbine->INLETLEVEL = 100;
    turbine->OUTLETLEVEL = 50;
    turbine->discharge_capacity = {{0, {0}, {GetParam().capacity}}};
    turbine->psi_curve = {{0, {0}, {0.8}}};
    auto* inflow = new TInflow(*scenario);
    inflow->NODE = up;
    inflow->SetTS(model_testing::MonthlySeries(*scenario, 2005, 1, 12, 1, 10));
    auto* power = new TTarget(*scenario);
    power->CATEGORY = TTargetCategory::PowerGeneration;
    power->REF = turbine;
    power->PRIORITY = 1;
    power->USE_CONST_VAL = true;
    power->CONST_DATA_VAL = 2;

    ASSERT_TRUE((new TSimulation(*scenario))->Execute()) << testing::PrintToString(collector.shown);

    const double january = GetParam().januaryDeficit;
    EXPECT_NEAR(power->StepDeficits[0][0], january, 1e-9);
    EXPECT_EQ(power->FailedStepResults[0], january > 0);
    EXPECT_EQ(power->FailedYearCount, january > 0 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Capacities, PowerTarget,
    ::testing::Values(PowerCase{10, 0},
                      // 1 m3/s x 0.8 x 50 m x 2.6784e6 s / 100 = 1.07136e6 kWh in January.
                      PowerCase{1, 2 - 1.07136}));

struct ActivationCase {
    const char* name;
    double initialLevel;
    double pumped;
};

// A reservoir supplies a junction through an aqueduct; a borehole group at the junction could serve
// part of the 2 m3/s there. Whether it pumps depends on how full the reservoirs with a parametric rule
// are: above the upper threshold it stays off, below the lower one it pumps all it can.
TEST_F(SimulationTest, BoreholeGroupsPumpWhenTheReservoirsRunLow) {
    scenario->SetStartDate(tslib::EncodeDate(2005, 1, 1));
    scenario->SetEndDate(tslib::EncodeDate(2005, 12, 31));
    auto* reservoir = new TReservoir(*scenario);
    reservoir->reservoir_hsvb = {{100, 110, 120}, {0, 2, 4}, {0, 10, 110}};
    reservoir->SUBCAREA = 0;
    reservoir->SetMIN_LEVEL(110);
    reservoir->SetMAX_LEVEL(120);
    auto* junction = new TJunction(*scenario);
    auto* aqueduct = new TAqueduct(*scenario);
    aqueduct->NODE_UP = reservoir;
    aqueduct->NODE_DOWN = junction;
    aqueduct->discharge_capacity = {{0, {0}, {10}}};
    auto* group = new TBoreholeGroup(*scenario);
    group->NODE = junction;
    group->PUMP_CAPACITY = 1.5;
    group->SPEC_ENERGY = 0.1;
    group->THRESHOLD_LO = 0.3;
    group->THRESHOLD_UP = 0.7;
    auto* supply = new TTarget(*scenario);
    supply->CATEGORY = TTargetCategory::WaterSupply;
    supply->REF = junction;
    supply->PRIORITY = 1;
    for (int month = 1; month <= 12; ++month)
        supply->PatternValues.push_back(2 * MonthFactor(month));

    for (const ActivationCase& c :
         {ActivationCase{"nearly full", 119, 0}, ActivationCase{"nearly empty", 111, 1.5}}) {
        SCOPED_TRACE(c.name);
        reservoir->SetINIT_LEVEL(c.initialLevel);

        ASSERT_TRUE((new TSimulation(*scenario))->Execute()) << testing::PrintToString(collector.shown);

        EXPECT_NEAR(group->PumpedDischargeResults[0], c.pumped, 1e-9);
        EXPECT_NEAR(aqueduct->DischargeResults[0], 2 - c.pumped, 1e-9);
    }
}

TEST_F(SimulationTest, ACandidateOfAnAbortedOptimisationRunsToTheEndWithItsTurbineFigures) {
    model_testing::BuildRealisticNetwork(*scenario, kSmallNetwork, 3);
    ASSERT_EQ(scenario->Turbines().Count(), 1);
    auto* optimisation = new TOptimisation(*scenario, nullptr, nullptr);
    optimisation->BeginCalculation();
    auto* candidate = new TSimulation(*scenario);
    candidate->ParentOptimisation = optimisation;
    candidate->SetABORT(true);
    EXPECT_TRUE(optimisation->ABORT());
    candidate->SetABORT(false);
    // The user aborts the optimisation; the running candidate does not notice.
    optimisation->SetABORT(true);

    EXPECT_TRUE(candidate->RunAllHydroScenarios());

    EXPECT_GT(scenario->Turbines()[0]->AnnualEnergy, 0);
    EXPECT_GT(scenario->TotalFirmPowerGeneration, 0);
    EXPECT_EQ(scenario->RulesSets().Count(), 0); // no snapshot for a candidate
    EXPECT_TRUE(box.messages().empty());
}

TEST_F(SimulationTest, AnAbortedRunComputesItsFiguresButThoseOfTheTurbines) {
    model_testing::BuildRealisticNetwork(*scenario, kSmallNetwork, 3);
    TMorvaneScenario& s = *scenario;
    pump.script = {{}, [&s] { pressAbort(s); }};

    EXPECT_FALSE((new TSimulation(*scenario))->Execute());

    EXPECT_EQ(scenario->Turbines()[0]->AnnualEnergy, 0);
    EXPECT_EQ(scenario->TotalFirmPowerGeneration, 0);
    // One step stored; the withdrawal of that step is spread over the run's years.
    double withdrawal = 0;
    for (const TNode* node : scenario->Nodes())
        withdrawal += node->AnnualWithdrawal;
    EXPECT_GT(withdrawal, 0);
}

TEST_F(SimulationTest, EveryRunRecomputesTheStorageTotalsOfChangedRuleTypes) {
    model_testing::BuildRealisticNetwork(*scenario, kSmallNetwork, 4);
    ASSERT_GT(scenario->TotalParametricDeadVolume(), 0);
    for (TReservoir* reservoir : scenario->Reservoirs())
        reservoir->OPER_RULE_TYPE = kTargetVolumeRule;

    ASSERT_TRUE((new TSimulation(*scenario))->Execute());

    EXPECT_EQ(scenario->TotalParametricDeadVolume(), 0);
    // Every reservoir now aims at its target volume of the season.
    const TReservoir& first = *scenario->Reservoirs()[0];
    EXPECT_EQ(first.RuleTable[50][0], first.TargetVolumes[0]);
}

TEST_F(SimulationTest, ARunWithARulesSetAppliesItAndTakesNoSnapshot) {
    model_testing::BuildRealisticNetwork(*scenario, kSmallNetwork, 4);
    auto* rules = RulesSetFromScenario(*scenario);
    for (TReservoirRulePair& pair : rules->ReservoirRules)
        for (TReservoirRule& rule : pair) {
            rule.Parametric = false;
            rule.TargetVolume = "10";
        }
    auto* run = new TSimulation(*scenario, rules);

    ASSERT_TRUE(run->Execute());

    EXPECT_EQ(scenario->RulesSets().Count(), 1);
    EXPECT_EQ(run->RulesSet, rules);
    EXPECT_EQ(rules->Simulation, run);
    EXPECT_TRUE(rules->HasCompletedSimulation());
    for (const TReservoir* reservoir : scenario->Reservoirs())
        EXPECT_EQ(reservoir->OPER_RULE_TYPE, kTargetVolumeRule);
    EXPECT_EQ(scenario->TotalParametricDeadVolume(), 0);
    delete rules;
    EXPECT_EQ(run->RulesSet, nullptr);
}

class NonFiniteStep : public SimulationTest, public ::testing::WithParamInterface<bool> {};

TEST_P(NonFiniteStep, StopsTheRunNamingTheStepBeforeAnySolve) {
    scenario->UseSolverLibrary = GetParam();
    const HandNetwork net(*scenario);

    // An infinite demand passes the validation (it is a value) and would bound the consumption by
    // nothing.
    net.Supply->PatternValues[2] = std::numeric_limits<double>::infinity();
    EXPECT_EQ(MessageOf([this] { (new TSimulation(*scenario))->Execute(); }),
              "Step 3: The upper bound of column 2 of the linear program is not a finite number. The "
              "simulation stops.");
    EXPECT_EQ(std::count(windows.calls.begin(), windows.calls.end(), "process"), 2);
    EXPECT_EQ(scenario->SystemState(), TSystemState::Idle);

    // An optimisation's candidate is not validated: an infinite leakage makes the leakage row, the
    // fourth after the rows of RN1, RN2 and the system balance, undefined.
    net.Supply->PatternValues[2] = 1;
    net.R1->LeakageCoefficient = std::numeric_limits<double>::infinity();
    auto* candidate = new TSimulation(*scenario);
    candidate->TCalculation::BeginCalculation();
    EXPECT_EQ(MessageOf([candidate] { candidate->RunAllHydroScenarios(); }),
              "Step 1: The coefficient of row 4, column 1 of the linear program is not a finite number. The "
              "simulation stops.");
}

INSTANTIATE_TEST_SUITE_P(Solvers, NonFiniteStep, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "SolverLibrary" : "LpSolve"; });

} // namespace
