#include "model/lp/lindralDriver.h"
#include "model/lp/lpCosts.h"
#include "model/lp/lpMatrix.h"
#include "model/lp/lpSolveDriver.h"
#include "model/network/netSession.h"
#include "model/testing/lpNetworks.h"

#include <cmath>
#include <gtest/gtest.h>
#include <lindral.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace model;
using enum TLpColumnKind;
using model_testing::kMarch;
using model_testing::LpTest;
using model_testing::Solver;

// Hand-built step programs whose optimum is worked out by hand, solved through either driver. The
// objectives were also found by lp_solve 5.5 and glpsol 5.0 on the same programs written as MPS files.
class SolverDriverTest : public LpTest, public ::testing::WithParamInterface<Solver> {
protected:
    void build() { LpTest::build(GetParam()); }
};

// RN1 (10 m3/s) -> river with leakage 0.2 -> RN2, where a supply target of 5 m3/s takes its share
// and the rest leaves the network.
TEST_P(SolverDriverTest, ALeakingRiverFeedsASupplyTarget) {
    auto* rn1 = net.riverNode(10);
    auto* rn2 = net.riverNode();
    auto* river = net.river(rn1, rn2, 0.2);
    auto* supply = net.target(TTargetCategory::WaterSupply, rn2, 5 * kMarch, 1);
    build();
    solveStep();
    EXPECT_NEAR(river->Discharge, 8, 1e-9);
    EXPECT_NEAR(river->LeakageLoss, 2, 1e-9);
    EXPECT_NEAR(supply->Supplied, 5 * kMarch, 1e-9);
    EXPECT_NEAR(rn2->SupplyDelivery, 5 * kMarch, 1e-9);
    EXPECT_NEAR(rn2->DownstreamOutflow, 3, 1e-9);
    EXPECT_NEAR(objective(), -7e-5, 1e-15);
}

// A parametric reservoir (50 hm3 available, dead volume 10, rule target 30) serves a supply target of
// 10 m3/s downstream: it keeps its dead volume, releases the 20 hm3 above the rule target first and
// stores what the target leaves.
TEST_P(SolverDriverTest, AReservoirReleasesAboveItsRuleTargetFirst) {
    auto* res = net.reservoir(10, 100, 50);
    res->RuleTarget = 30;
    auto* rn1 = net.riverNode();
    res->SPILL_NODE = rn1;
    auto* river = net.river(res, rn1);
    auto* supply = net.target(TTargetCategory::WaterSupply, rn1, 10 * kMarch, 1);
    build();
    solveStep();
    EXPECT_NEAR(river->Discharge, 10, 1e-9);
    EXPECT_NEAR(res->Release, 10, 1e-9);
    EXPECT_NEAR(res->Storage, 50 - 10 * kMarch, 1e-9);
    EXPECT_NEAR(res->Spill, 0, 1e-9);
    EXPECT_NEAR(supply->Supplied, 10 * kMarch, 1e-9);
    EXPECT_NEAR(rn1->DownstreamOutflow, 0, 1e-9);
    const auto x = values();
    EXPECT_NEAR(x[1], 20 / kMarch, 1e-9); // the rule release
    EXPECT_NEAR(x[4], 10 / kMarch, 1e-9); // the dead storage
    EXPECT_NEAR(objective(), -0.001097371565, 1e-12);
}

// RN1 (6 m3/s) feeds junction J1 through an aqueduct (capacity 5, leakage 0.1, cost 1) and leaves
// the rest to RN2 by river; a borehole group (capacity 4) tops J1 up. J1 serves an irrigation target
// of 4 m3/s (priority 1, returning 25%) and a supply target of 2 m3/s (priority 2, returning 50%),
// both returning to RN2.
TEST_P(SolverDriverTest, TargetsReturningToTheSameNodeAddUp) {
    auto* rn1 = net.riverNode(6);
    auto* rn2 = net.riverNode();
    auto* j1 = net.junction();
    j1->ALLOW_DOWNSTREAM_FLOW = false;
    auto* aqueduct = net.aqueduct(rn1, j1, 5, 0.1);
    aqueduct->UNIT_WATER_COST = 1;
    auto* river = net.river(rn1, rn2);
    auto* group = net.boreholeGroup(j1, 4, 0.5);
    auto* irrigation = net.target(TTargetCategory::Irrigation, j1, 4 * kMarch, 1);
    irrigation->RETURN_NODE = rn2;
    irrigation->RETURN_RATIO = 0.25;
    auto* supply = net.target(TTargetCategory::WaterSupply, j1, 2 * kMarch, 2);
    supply->RETURN_NODE = rn2;
    supply->RETURN_RATIO = 0.5;
    build();
    solveStep();
    EXPECT_NEAR(aqueduct->Discharge, 4.5, 1e-9);
    EXPECT_NEAR(aqueduct->Leakage, 0.5, 1e-9);
    EXPECT_NEAR(river->Discharge, 1, 1e-9);
    EXPECT_NEAR(group->PumpedDischarge, 1.5, 1e-9);
    EXPECT_NEAR(j1->BoreholeInflow, 1.5, 1e-9);
    EXPECT_NEAR(irrigation->Supplied, 3 * kMarch, 1e-9);
    EXPECT_NEAR(supply->Supplied, 1 * kMarch, 1e-9);
    EXPECT_NEAR(j1->IrrigationDelivery, 4 * kMarch, 1e-9);
    EXPECT_NEAR(j1->SupplyDelivery, 2 * kMarch, 1e-9);
    EXPECT_NEAR(rn2->ReturnInflow, 2 * kMarch, 1e-9);
    EXPECT_NEAR(rn2->DownstreamOutflow, 3, 1e-9);
    EXPECT_NEAR(objective(), -56.751015, 1e-9);
}

// A reservoir with the target-volume rule (60 hm3 available, dead volume 10) and a min-volume target
// of 45 hm3 drives a turbine (capacity 8) that must release 3 m3/s for its power target; what is left
// stays in storage.
TEST_P(SolverDriverTest, ATurbineReleasesItsFirmPowerFlow) {
    auto* res = net.reservoir(10, 100, 60);
    res->OPER_RULE_TYPE = kTargetVolumeRule;
    res->MinVolumeBound = 45;
    auto* rn1 = net.riverNode();
    auto* turbine = net.turbine(res, rn1, 8);
    turbine->RequiredRelease = 3 * kMarch;
    net.target(TTargetCategory::PowerGeneration, turbine, 1, 1);
    net.target(TTargetCategory::MinVolume, res, 45, 2);
    build();
    solveStep(50);
    EXPECT_NEAR(turbine->Discharge, 3, 1e-9);
    EXPECT_NEAR(res->Release, 3, 1e-9);
    EXPECT_NEAR(res->Storage, 60 - 3 * kMarch, 1e-9);
    EXPECT_NEAR(rn1->DownstreamOutflow, 3, 1e-9);
    EXPECT_NEAR(objective(), -0.003287514934, 1e-12);
}

TEST_P(SolverDriverTest, APairedStructureRowNeverBinds) {
    auto* rn1 = net.riverNode(10);
    auto* rn2 = net.riverNode();
    net.river(rn1, rn2, 0.2);
    net.target(TTargetCategory::WaterSupply, rn2, 5 * kMarch, 1);
    auto* j1 = net.junction();
    auto* j2 = net.junction();
    net.aqueduct(j1, j2, 0)->SetPairedStructure(net.aqueduct(j2, j1, 0));
    build();
    EXPECT_EQ(lp.LpPairRowCount, 1);
    solveStep();
    EXPECT_NEAR(rn2->DownstreamOutflow, 3, 1e-9);
    EXPECT_NEAR(objective(), -2.1e-4, 1e-15); // the aqueducts' real costs shift the layers
}

TEST_P(SolverDriverTest, AStepWithoutAFeasibleSolutionStopsTheRun) {
    auto* rn1 = net.riverNode(5);
    auto* rn2 = net.riverNode();
    rn2->ALLOW_DOWNSTREAM_FLOW = false;
    net.river(rn1, rn2);
    build();
    try {
        solveStep();
        FAIL() << "solved";
    } catch (const ESolverDriverError& e) {
        EXPECT_STREQ(e.what(), GetParam() == Solver::LpSolve ? "The model is infeasible."
                                                             : "Step 3 LP Optimisation Status:2");
    }
}

// A run reuses the driver step after step; a later step must not see anything of an earlier one.
TEST_P(SolverDriverTest, ConsecutiveStepsAreSolvedAfresh) {
    auto* rn1 = net.riverNode(10);
    auto* rn2 = net.riverNode();
    auto* river = net.river(rn1, rn2, 0.2);
    auto* supply = net.target(TTargetCategory::WaterSupply, rn2, 5 * kMarch, 1);
    build();
    solveStep();
    rn1->ExternalInflow = 2;
    river->LeakageCoefficient = 0.5;
    river->Discharge = 0;
    river->LeakageLoss = 0;
    rn2->SupplyDelivery = 0;
    solveStep();
    EXPECT_NEAR(river->Discharge, 1, 1e-9);
    EXPECT_NEAR(river->LeakageLoss, 1, 1e-9);
    EXPECT_NEAR(supply->Supplied, kMarch, 1e-9);
    EXPECT_NEAR(rn2->DownstreamOutflow, 0, 1e-9);
}

// RN1 (10 m3/s) feeds a supply target of 5 m3/s at J1 through an aqueduct whose leakage coefficient
// stops and starts again from step to step; the rest leaves by river. A coefficient of 0 takes the
// leakage ratio out of the step program and a later one puts it back.
TEST_P(SolverDriverTest, AnAqueductLeakageThatStopsAndStartsIsFollowedStepByStep) {
    auto* rn1 = net.riverNode(10);
    auto* j1 = net.junction();
    j1->ALLOW_DOWNSTREAM_FLOW = false;
    auto* aqueduct = net.aqueduct(rn1, j1, 10, 0.2);
    auto* river = net.river(rn1, net.riverNode());
    net.target(TTargetCategory::WaterSupply, j1, 5 * kMarch, 1);
    build();
    struct Step {
        double coefficient, leakage;
    };
    // leakage = b / (1 - b) x 5 delivered
    for (const Step& step : {Step{0.2, 1.25}, Step{0, 0}, Step{0.5, 5}, Step{0, 0}, Step{0.2, 1.25}}) {
        SCOPED_TRACE(step.coefficient);
        aqueduct->StepLeakage[2] = step.coefficient;
        aqueduct->Discharge = river->Discharge = 0;
        solveStep();
        EXPECT_NEAR(aqueduct->Discharge, 5, 1e-9);
        EXPECT_NEAR(aqueduct->Leakage, step.leakage, 1e-9);
        EXPECT_NEAR(river->Discharge, 5 - step.leakage, 1e-9);
    }
}

INSTANTIATE_TEST_SUITE_P(BothDrivers, SolverDriverTest, ::testing::Values(Solver::LpSolve, Solver::Lindral),
                         [](const auto& info) {
                             return std::string(info.param == Solver::LpSolve ? "LpSolve" : "Lindral");
                         });

using LindralDriverTest = LpTest;

// The library reports in its own message boxes why it could not load the program, and writes no status.
TEST_F(LindralDriverTest, AProgramTheLibraryCannotLoadStopsTheRunWithADefinedStatus) {
    auto* closed = net.junction();
    closed->ALLOW_DOWNSTREAM_FLOW = false; // no column at all
    std::vector<std::string> captions;
    setmessagehandler(
        [](void* context, const char* caption, const char*, int) {
            static_cast<std::vector<std::string>*>(context)->push_back(caption);
            return LINDRAL_IDOK;
        },
        &captions);
    build(Solver::Lindral);
    try {
        solveStep();
        ADD_FAILURE() << "solved";
    } catch (const ESolverDriverError& e) {
        EXPECT_STREQ(e.what(), "Step 3 LP Optimisation Status:-1");
    }
    setmessagehandler(nullptr, nullptr);
    ASSERT_FALSE(captions.empty());
    EXPECT_EQ(captions.front(), "loadlp");
}

TEST(SolverDriverAgreementTest, BothDriversSolveGeneratedNetworksAlike) {
    int solved = 0;
    for (unsigned seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE(seed);
        TNetSession session;
        auto scenario = std::make_unique<TNetScenario>(session);
        scenario->SetCurrentYear(1);
        scenario->SetCurrentStep(1 + static_cast<int>(seed % 12));
        model_testing::GenerateNetwork(*scenario, seed);
        TLpFormulation lp;
        BuildLpStructure(*scenario, lp);
        BuildObjectiveCosts(*scenario, lp, 20);
        BuildLeakageRows(*scenario, lp);
        BuildReturnFlowRows(*scenario, lp);

        TNetworkSimulationLpSolverLpSolve lpSolve(*scenario, lp);
        lpSolve.Initialize();
        lpSolve.Prepare();
        auto arrays = std::make_unique<TLpWorkingArrays>();
        TNetworkSimulationLpSolverBellwyn lindral(*scenario, lp, *arrays);
        lindral.Initialize();
        lindral.Prepare();
        bool lpSolveSolved = true, lindralSolved = true;
        try {
            lpSolve.Solve();
        } catch (const ESolverDriverError&) {
            lpSolveSolved = false;
        }
        try {
            lindral.Solve();
        } catch (const ESolverDriverError&) {
            lindralSolved = false;
        }
        ASSERT_EQ(lpSolveSolved, lindralSolved);
        if (!lpSolveSolved)
            continue;
        ++solved;

        const auto x = lpSolve.ColumnValues();
        double a = 0, b = 0, scale = 0;
        for (int j = 0; j < lp.ColumnCount(); ++j) {
            a += lp.LpCosts[static_cast<std::size_t>(j)] * x[static_cast<std::size_t>(j)];
            b += lp.LpCosts[static_cast<std::size_t>(j)] * arrays->LpSolution[static_cast<std::size_t>(j)];
            scale += std::fabs(lp.LpCosts[static_cast<std::size_t>(j)] * x[static_cast<std::size_t>(j)]);
        }
        EXPECT_NEAR(a, b, 1e-9 * (1 + scale));

        // The extra rows hold in lindral's solution: leakage and returns in their ratio to the delivered
        // and consumed flows.
        lindral.Update();
        for (const TRiver* river : scenario->Rivers())
            EXPECT_NEAR(river->LeakageLoss,
                        river->LeakageCoefficient / (1 - river->LeakageCoefficient) * river->Discharge, 1e-7);
        for (const TAqueduct* aqueduct : scenario->Aqueducts()) {
            const double b = aqueduct->StepLeakage[static_cast<std::size_t>(scenario->PeriodStep() - 1)];
            EXPECT_NEAR(aqueduct->Leakage, aqueduct->hasLeakage() ? b / (1 - b) * aqueduct->Discharge : 0,
                        1e-7);
        }
        for (std::size_t j = 0; j < lp.LpColumns.size(); ++j)
            if (lp.LpColumns[j].Kind == lcTargetReturn) {
                const auto* target = static_cast<const TTarget*>(lp.LpColumns[j].Element);
                const double r = target->RETURN_RATIO;
                EXPECT_NEAR(arrays->LpSolution[j], r / (1 - r) * arrays->LpSolution[j - 1], 1e-7);
            }
    }
    EXPECT_GT(solved, 90);
}

// Small networks whose optimum differs from a near one only in the storage-release layer, the cheapest
// of the step program: in both, a reservoir's water can circle back to it through leaking rivers, and
// releasing more from storage only to lose it on the way costs nothing but that layer's cost times the
// release. The library must see that layer and release what lp_solve releases.
TEST(SolverDriverAgreementTest, TheStorageReleaseLayerDecidesTheReleasesThroughBothDrivers) {
    for (const unsigned seed : {5724u, 3674u}) {
        SCOPED_TRACE(seed);
        TNetSession session;
        auto scenario = std::make_unique<TNetScenario>(session);
        scenario->SetCurrentYear(1);
        scenario->SetCurrentStep(1 + static_cast<int>(seed % 12));
        model_testing::GenerateNetwork(*scenario, seed);
        ASSERT_FALSE(scenario->Reservoirs().Empty());
        TLpFormulation lp;
        BuildLpStructure(*scenario, lp);
        BuildObjectiveCosts(*scenario, lp, 20);
        BuildLeakageRows(*scenario, lp);
        BuildReturnFlowRows(*scenario, lp);

        TNetworkSimulationLpSolverLpSolve lpSolve(*scenario, lp);
        lpSolve.Initialize();
        lpSolve.Prepare();
        lpSolve.Solve();
        auto arrays = std::make_unique<TLpWorkingArrays>();
        TNetworkSimulationLpSolverBellwyn lindral(*scenario, lp, *arrays);
        lindral.Initialize();
        lindral.Prepare();
        lindral.Solve();

        // A release of 0.1 m3/s more than needed would cost 1e-6.
        const auto x = lpSolve.ColumnValues();
        double a = 0, b = 0;
        for (std::size_t j = 0; j < lp.LpColumns.size(); ++j) {
            const TLpColumnKind kind = lp.LpColumns[j].Kind;
            if (kind == lcReservoirRuleRelease || kind == lcReservoirStorageRelease ||
                kind == lcReservoirSpill) {
                EXPECT_NEAR(arrays->LpSolution[j], x[j], 1e-9) << "column " << j;
            }
            a += lp.LpCosts[j] * x[j];
            b += lp.LpCosts[j] * arrays->LpSolution[j];
        }
        EXPECT_NEAR(b, a, 1e-8);
    }
}

} // namespace
