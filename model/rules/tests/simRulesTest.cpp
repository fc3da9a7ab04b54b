#include "model/rules/simRules.h"

#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "model/rules/rulesSet.h"
#include "model/session/morvaneScenario.h"
#include "model/testing/simulationFixture.h"
#include "tslib/dates.h"

#include <gtest/gtest.h>
#include <numeric>
#include <string>
#include <vector>

namespace {

using namespace model;
using model_testing::SimulationTest;

// An object of a parametric reservoir with dead volume 10 and capacity 110 whose limits are those.
TReservoirObj parametric(double b, double lower = 10, double upper = 110) {
    TReservoirObj object;
    object.Parametric = true;
    object.B = b;
    object.DeadVolume = 10;
    object.Capacity = 110;
    object.LowerLimit = lower;
    object.UpperLimit = upper;
    return object;
}

struct AllocationCase {
    const char* name;
    TReservoirObjects objects;
    double x;
    std::vector<double> results;
};

TEST(AllocateStorage, SharesTheSystemStorageWithinTheLimits) {
    TReservoirObj targetVolume = parametric(0);
    targetVolume.Parametric = false;
    targetVolume.TargetVolume = 40;
    const std::vector<AllocationCase> cases{
        // First shares 150 clamped to 100 each: 200 is 100 too many, the flat correction halves both.
        {"two equal parametric reservoirs", {{parametric(0.5), parametric(0.5)}, {}, {}}, 120, {60, 60}},
        {"below the lower limits without minimum-volume targets",
         {{parametric(0.5), parametric(0.5)}, {}, {}},
         15,
         {10, 10}},
        // 40 less the parametric dead volumes 20 leaves 20 above the first one's dead volume.
        {"below the lower limits, the minimum-volume target first",
         {{parametric(0.5, 50), parametric(0.5)}, {0}, {}},
         40,
         {30, 10}},
        // 200 less the upper limits leaves 30 for the room above the maximum-volume target.
        {"above the upper limits, the maximum-volume target last",
         {{parametric(0.5, 10, 60), parametric(0.5)}, {}, {0}},
         200,
         {90, 110}},
        // The full reservoir has no room to share; the other takes the 30 above the lower limits.
        {"a reservoir held at its capacity",
         {{parametric(0.5, 110, 110), parametric(0.5)}, {0}, {}},
         150,
         {110, 40}},
        // First shares 30 and 100 are 60 too many; the correction drives the first below 0, so it is
        // clamped to 0 and the second halved, then raised to the 70 above the lower limits.
        {"the correction moves a target-volume reservoir too",
         {{targetVolume, parametric(0.5)}, {}, {}},
         90,
         {10, 80}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TReservoirObjects objects = c.objects;

        AllocateStorage(objects, c.x, 20, 220);

        ASSERT_EQ(objects.Objects.size(), c.results.size());
        for (std::size_t i = 0; i < c.results.size(); ++i)
            EXPECT_NEAR(objects.Objects[i].Result, c.results[i], 0.1) << "reservoir " << i;
    }
}

class RulesTest : public SimulationTest {
protected:
    RulesTest() {
        scenario->SetStartDate(tslib::EncodeDate(2005, 1, 1));
        scenario->SetEndDate(tslib::EncodeDate(2005, 12, 31));
    }

    // Dead volume 10, capacity 110.
    TReservoir* reservoir(const std::string& name) {
        auto* r = new TReservoir(*scenario);
        r->SetNAME(name);
        r->reservoir_hsvb = {{100, 110, 120}, {0, 2, 4}, {0, 10, 110}};
        r->SetMIN_LEVEL(110);
        r->SetMAX_LEVEL(120);
        r->SetINIT_LEVEL(115);
        r->SeasonParameters = {{{0, 0.5}, {0, 0.5}}};
        return r;
    }
};

TEST_F(RulesTest, TheSeasonOfAStepFollowsTheMonthsOfTheSeasonDates) {
    auto* r = reservoir("R");
    r->SeasonParameters = {{{0, 0.1}, {0, 0.9}}};
    scenario->seasons = 2;
    TReservoirObjects objects;
    CreateReservoirObjects(*scenario, nullptr, objects);
    const auto wetSteps = [&](int wetMonth, int dryMonth) {
        scenario->wet_season_start_date = tslib::EncodeDate(2000, wetMonth, 1);
        scenario->dry_season_start_date = tslib::EncodeDate(2000, dryMonth, 1);
        std::vector<int> wet;
        for (int k = 1; k <= 24; ++k) {
            EXPECT_TRUE(SetPeriodRuleParameters(*scenario, nullptr, objects, k));
            if (objects.Objects[0].B == 0.1)
                wet.push_back(k);
        }
        return wet;
    };

    EXPECT_EQ(wetSteps(10, 4), (std::vector<int>{1, 2, 3, 10, 11, 12, 13, 14, 15, 22, 23, 24}));
    EXPECT_EQ(wetSteps(3, 9), (std::vector<int>{3, 4, 5, 6, 7, 8, 15, 16, 17, 18, 19, 20}));
    scenario->seasons = 1;
    EXPECT_EQ(wetSteps(10, 4).size(), 24u);
}

TEST_F(RulesTest, ARulesSetGivesTheParametersAndMustHoldEveryReservoir) {
    auto* first = reservoir("First");
    auto* rules = RulesSetFromScenario(*scenario);
    rules->ReservoirRules[0][0] = {first, true, "2", "0.25", ""};
    rules->ReservoirRules[0][1] = {first, false, "", "", "70"};
    scenario->seasons = 2;
    scenario->wet_season_start_date = tslib::EncodeDate(2000, 1, 1);
    scenario->dry_season_start_date = tslib::EncodeDate(2000, 7, 1);
    TReservoirObjects objects;
    CreateReservoirObjects(*scenario, rules, objects);
    TReservoirObj& object = objects.Objects[0];
    EXPECT_TRUE(object.Parametric); // season 1 decides

    EXPECT_TRUE(SetPeriodRuleParameters(*scenario, rules, objects, 1));
    EXPECT_EQ(object.A, 0); // parameter A unused
    EXPECT_EQ(object.B, 0.25);
    scenario->calc_a_and_b_coeff = true;
    EXPECT_TRUE(SetPeriodRuleParameters(*scenario, rules, objects, 1));
    EXPECT_EQ(object.A, 2);
    EXPECT_TRUE(SetPeriodRuleParameters(*scenario, rules, objects, 8));
    EXPECT_EQ(object.TargetVolume, 70);

    reservoir("Added later");
    CreateReservoirObjects(*scenario, rules, objects);
    EXPECT_FALSE(SetPeriodRuleParameters(*scenario, rules, objects, 1));
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].text, "Unable to find reservoir 'Added later'");
}

TEST_F(RulesTest, RuleTargetsComeFromTheTablesBetweenTheDeadVolumesAndTheCapacities) {
    auto* a = reservoir("A");
    auto* b = reservoir("B");
    scenario->nr_steps_rules = 10;
    scenario->SetCurrentYear(1);
    scenario->SetCurrentStep(5);

    BuildRuleTables(*scenario);

    // Useful storage 200 in 10 levels of 20 above the dead volumes 20: the two equal reservoirs share
    // each level equally.
    const double w = 20;
    ASSERT_EQ(a->RuleTable.size(), 10u);
    ASSERT_EQ(a->RuleTable[0].size(), 12u);
    EXPECT_NEAR(a->RuleTable[0][0], 10 + w / 2, 0.1);
    EXPECT_NEAR(a->RuleTable[3][4], 10 + 4 * w / 2, 0.1);
    EXPECT_NEAR(b->RuleTable[9][11], 110, 0.1);

    struct Case {
        double level;
        double target;
    };
    // Levels rounding to 0 give the dead volume, to 9 or more the capacity; between, the rule target
    // is linear in the storage: 5.5 levels lie halfway between rows 4 and 5.
    for (const Case& c : {Case{0.4, 10}, Case{8.6, 110}, Case{5.5, 10 + 5.5 * w / 2}}) {
        ComputeRuleTargets(*scenario, 20 + c.level * w);
        EXPECT_NEAR(a->RuleTarget, c.target, 0.1) << c.level;
        EXPECT_NEAR(b->RuleTarget, c.target, 0.1) << c.level;
    }
}

TEST_F(RulesTest, ATargetVolumeReservoirHasItsTargetInEveryCell) {
    reservoir("A");
    auto* fixed = reservoir("Fixed");
    fixed->OPER_RULE_TYPE = kTargetVolumeRule;
    fixed->TargetVolumes = {60, 45};
    scenario->seasons = 2;
    scenario->wet_season_start_date = tslib::EncodeDate(2000, 1, 1);
    scenario->dry_season_start_date = tslib::EncodeDate(2000, 7, 1);
    scenario->nr_steps_rules = 10;

    BuildRuleTables(*scenario);

    for (const auto& row : fixed->RuleTable) {
        EXPECT_EQ(row[5], 60);
        EXPECT_EQ(row[6], 45);
    }
    EXPECT_EQ(fixed->RuleTarget, 45); // that of the last step
}

TEST_F(RulesTest, VolumeTargetsLimitTheirReservoirInTheirSteps) {
    auto* r = reservoir("R");
    auto* minimum = new TTarget(*scenario);
    minimum->CATEGORY = TTargetCategory::MinVolume;
    minimum->REF = r;
    minimum->StepValues.assign(12, 30);
    minimum->StepValues[6] = 50;
    auto* maximum = new TTarget(*scenario);
    maximum->CATEGORY = TTargetCategory::MaxVolume;
    maximum->REF = r;
    maximum->StepValues.assign(12, 90);
    TReservoirObjects objects;
    CreateReservoirObjects(*scenario, nullptr, objects);
    EXPECT_EQ(objects.MinVolume, std::vector<std::size_t>{0});
    EXPECT_EQ(objects.MaxVolume, std::vector<std::size_t>{0});

    SetPeriodVolumeLimits(*scenario, objects, 7);

    EXPECT_EQ(objects.Objects[0].LowerLimit, 50);
    EXPECT_EQ(objects.Objects[0].UpperLimit, 90);
}

} // namespace
