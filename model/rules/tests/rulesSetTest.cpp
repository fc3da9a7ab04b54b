#include "model/rules/rulesSet.h"

#include "model/network/messageDialog.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/run/simulation.h"
#include "model/testing/recordingWindows.h"
#include "platform/exception.h"
#include "platform/formatSettings.h"
#include "tests/support/messageOf.h"
#include "tests/support/recordingPorts.h"
#include "tslib/dates.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace model;
using testing_support::MessageOf;

std::vector<std::string> errorsOf(const TMessageDialog& messages) {
    std::vector<std::string> texts;
    for (int i = 0; i < messages.GetCount(); ++i) {
        EXPECT_EQ(messages.GetMessage(i).Kind, TMessageKind::Error);
        texts.push_back(messages.GetMessage(i).Text);
    }
    return texts;
}

// Two reservoirs, one on each rule, and two borehole groups.
class RulesSetTest : public model_testing::MorvaneSessionTest {
protected:
    void SetUp() override {
        scenario = open();
        scenario->SetScenarioName("Acheloos");
        upper = new TReservoir(*scenario);
        upper->SetNAME("Upper");
        upper->SeasonParameters = {{{0.25, 12.5}, {kMissingValue, 3}}};
        upper->TargetVolumes = {100, 80};
        lower = new TReservoir(*scenario);
        lower->SetNAME("Lower");
        lower->OPER_RULE_TYPE = kTargetVolumeRule;
        lower->TargetVolumes = {40.5, kMissingValue};
        wells = new TBoreholeGroup(*scenario);
        wells->THRESHOLD_UP = 0.75;
        wells->THRESHOLD_LO = 0.125;
        springs = new TBoreholeGroup(*scenario);
        springs->THRESHOLD_LO = kMissingValue;
    }

    // Valid levels and curve for the reservoir the rules-set check looks at.
    static void giveLevels(TReservoir& reservoir) {
        reservoir.reservoir_hsvb = {{100, 110, 120}, {1, 2, 3}, {10, 50, 100}};
        reservoir.SetMAX_LEVEL(120);
        reservoir.SetINIT_LEVEL(115);
        reservoir.SetMIN_LEVEL(100);
    }

    TMorvaneScenario* scenario = nullptr;
    TReservoir* upper = nullptr;
    TReservoir* lower = nullptr;
    TBoreholeGroup* wells = nullptr;
    TBoreholeGroup* springs = nullptr;
};

TEST_F(RulesSetTest, TheSnapshotKeepsTheRulesAsTexts) {
    tslib::SetClock([] { return tslib::EncodeDateTime(2024, 3, 5, 14, 7, 9); });
    TRulesSet* set = nullptr;
    {
        platform::FormatSettingsGuard guard;
        guard.setDecimalSeparator(',');
        set = RulesSetFromScenario(*scenario);
    }
    tslib::SetClock({});

    EXPECT_EQ(set->NAME(), "rules from scenario Acheloos on 2024/03/05 14:07:09");
    EXPECT_EQ(scenario->RulesSets().IndexOf(set), 0);
    ASSERT_EQ(set->ReservoirRules.size(), 2u);
    const auto& [upperWet, upperDry] = set->ReservoirRules[0];
    EXPECT_EQ(upperWet.Reservoir, upper);
    EXPECT_TRUE(upperWet.Parametric);
    EXPECT_TRUE(upperDry.Parametric);
    EXPECT_EQ(upperWet.A, "0,25");
    EXPECT_EQ(upperWet.B, "12,5");
    EXPECT_EQ(upperDry.A, ""); // missing
    EXPECT_EQ(upperDry.B, "3");
    EXPECT_EQ(upperDry.TargetVolume, "80");
    const auto& [lowerWet, lowerDry] = set->ReservoirRules[1];
    EXPECT_EQ(lowerWet.Reservoir, lower);
    EXPECT_FALSE(lowerWet.Parametric);
    EXPECT_EQ(lowerWet.TargetVolume, "40,5");
    EXPECT_EQ(lowerDry.TargetVolume, "");
    ASSERT_EQ(set->BHGroupRules.size(), 2u);
    EXPECT_EQ(set->BHGroupRules[0].BoreholeGroup, wells);
    EXPECT_EQ(set->BHGroupRules[0].UpperThreshold, "0,75");
    EXPECT_EQ(set->BHGroupRules[0].LowerThreshold, "0,125");
    EXPECT_EQ(set->BHGroupRules[1].LowerThreshold, "");
}

TEST_F(RulesSetTest, ApplyingTheSnapshotBringsTheModelBack) {
    const TRulesSet* set = RulesSetFromScenario(*scenario);
    const auto upperBefore = upper->SeasonParameters;
    const auto lowerTargets = lower->TargetVolumes;

    upper->OPER_RULE_TYPE = kTargetVolumeRule;
    upper->SeasonParameters = {{{1, 1}, {1, 1}}};
    upper->TargetVolumes = {1, 1};
    lower->OPER_RULE_TYPE = kParametricRule;
    lower->TargetVolumes = {1, 1};
    wells->THRESHOLD_UP = 0.5;
    springs->THRESHOLD_LO = 0.5;

    ApplyRulesSet(*scenario, *set);
    EXPECT_EQ(upper->OPER_RULE_TYPE, kParametricRule);
    EXPECT_EQ(upper->SeasonParameters[0].A, upperBefore[0].A);
    EXPECT_EQ(upper->SeasonParameters[0].B, upperBefore[0].B);
    EXPECT_EQ(upper->SeasonParameters[1].A, kMissingValue);
    EXPECT_EQ(upper->SeasonParameters[1].B, upperBefore[1].B);
    EXPECT_EQ(upper->TargetVolumes, (std::array<double, 2>{100, 80}));
    EXPECT_EQ(lower->OPER_RULE_TYPE, kTargetVolumeRule);
    EXPECT_EQ(lower->TargetVolumes, lowerTargets);
    EXPECT_EQ(wells->THRESHOLD_UP, 0.75);
    EXPECT_EQ(springs->THRESHOLD_LO, kMissingValue);
}

TEST_F(RulesSetTest, TheSecondSeasonDecidesTheRuleTypeOnApply) {
    auto* set = RulesSetFromScenario(*scenario);
    set->ReservoirRules[0][1].Parametric = false;
    ApplyRulesSet(*scenario, *set);
    EXPECT_EQ(upper->OPER_RULE_TYPE, kTargetVolumeRule);
}

TEST_F(RulesSetTest, AnUnreadableTextChangesNothing) {
    auto* set = RulesSetFromScenario(*scenario);
    set->ReservoirRules[0][0].B = "7";
    set->BHGroupRules[1].UpperThreshold = "abc";
    EXPECT_EQ(MessageOf([&] { ApplyRulesSet(*scenario, *set); }),
              "'abc' is not a valid floating point value");
    EXPECT_EQ(upper->SeasonParameters[0].B, 12.5);
}

TEST_F(RulesSetTest, TheCheckReportsEveryRuleARunCouldNotUse) {
    giveLevels(*upper);
    lower->TargetVolumes[1] = 20;
    const struct {
        const char* name;
        std::int32_t seasons;
        bool withA;
        void (*change)(TRulesSet&);
        std::vector<std::string> errors;
    } cases[] = {
        {"a missing dry-season A counts only with A in use", 2, false, [](TRulesSet&) {}, {}},
        {"A is checked before B, season by season",
         2,
         true,
         [](TRulesSet&) {},
         {"Reservoir 'Upper': The parameter A should have a positive real value"}},
        {"one season only checks the first", 1, true, [](TRulesSet&) {}, {}},
        {"B empty, zero counts as positive",
         1,
         false,
         [](TRulesSet& set) {
             set.ReservoirRules[0][0].A = "-1";
             set.ReservoirRules[0][0].B = "";
             set.ReservoirRules[1][0].TargetVolume = "0";
         },
         {"Reservoir 'Upper': The parameter B should have a positive real value"}},
        {"a negative target volume of the dry season",
         2,
         false,
         [](TRulesSet& set) { set.ReservoirRules[1][1].TargetVolume = "-0.5"; },
         {"Reservoir 'Lower': The target volume should have a positive real value"}},
        {"more than two seasons",
         3,
         false,
         [](TRulesSet&) {},
         {"Reservoir 'Upper': The parametric operating rule needs positive real values for all seasons",
          "Reservoir 'Lower': The parametric operating rule needs positive real values for all seasons"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* set = RulesSetFromScenario(*scenario);
        scenario->seasons = c.seasons;
        scenario->calc_a_and_b_coeff = c.withA;
        c.change(*set);
        TMessageDialog messages;
        EXPECT_EQ(set->Validate(messages), c.errors.empty());
        EXPECT_EQ(errorsOf(messages), c.errors);
        delete set;
    }
}

TEST_F(RulesSetTest, OnlyTheFirstReservoirsLevelsAreChecked) {
    giveLevels(*lower); // the second reservoir is fine; its levels would not be looked at anyway
    upper->SetMAX_LEVEL(kMissingValue);
    upper->SetINIT_LEVEL(90);
    upper->reservoir_hsvb = {{100, 120}, {1, 2}, {10, 100}};
    lower->TargetVolumes = {40.5, 40.5};
    lower->SetMIN_LEVEL(kMissingValue);
    const TRulesSet* set = RulesSetFromScenario(*scenario);
    TMessageDialog messages;
    EXPECT_FALSE(set->Validate(messages));
    EXPECT_EQ(
        errorsOf(messages),
        (std::vector<std::string>{"Reservoir 'Upper': The spill level should have a real value",
                                  "Reservoir 'Upper': The intake level should have a real value",
                                  "Reservoir 'Upper': The L-V-S-curves should be defined by at least three "
                                  "records"}));
}

TEST_F(RulesSetTest, AReservoirMissingFromTheSetIsReported) {
    const TRulesSet* set = RulesSetFromScenario(*scenario);
    auto* added = new TReservoir(*scenario);
    added->SetNAME("Added later");
    testing_support::RecordingMessageBox box;
    const platform::ScopedUserPorts ports(&box, nullptr, nullptr);

    int index = -1;
    EXPECT_TRUE(set->RequireReservoirRule(*lower, index));
    EXPECT_EQ(index, 1);
    EXPECT_TRUE(box.messages().empty());
    EXPECT_FALSE(set->RequireReservoirRule(*added, index));
    EXPECT_EQ(index, -1);
    ASSERT_EQ(box.messages().size(), 1u);
    EXPECT_EQ(box.messages()[0].kind, platform::MessageKind::Error);
    EXPECT_EQ(box.messages()[0].text, "Unable to find reservoir 'Added later'");
}

TEST_F(RulesSetTest, AFreedReservoirLeavesTheSetAndAFreedRunLeavesItsSet) {
    auto* set = RulesSetFromScenario(*scenario);
    delete upper;
    ASSERT_EQ(set->ReservoirRules.size(), 1u);
    EXPECT_EQ(set->ReservoirRules[0][0].Reservoir, lower);

    EXPECT_FALSE(set->HasCompletedSimulation());
    auto* run = new TSimulation(*scenario);
    set->Simulation = run;
    EXPECT_TRUE(set->HasCompletedSimulation());
    run->SetABORT(true);
    EXPECT_FALSE(set->HasCompletedSimulation());
    delete run;
    EXPECT_EQ(set->Simulation, nullptr);
}

} // namespace
