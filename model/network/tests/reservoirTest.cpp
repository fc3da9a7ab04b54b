#include "model/network/reservoir.h"

#include "model/network/conduits.h"
#include "model/network/target.h"
#include "model/testing/modelFixture.h"
#include "platform/exception.h"
#include "tests/support/recordingPorts.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace model;

// The power-law curve V = 0.1 (H - 100)^2, S = 0.2 (H - 100) between 100 and 130 m.
class ReservoirTest : public model_testing::ScenarioTest {
protected:
    TReservoir* withCurve(TReservoirRuleType ruleType = kParametricRule) {
        auto* reservoir = new TReservoir(*scenario);
        reservoir->reservoir_hsvb = {{100, 110, 120, 130}, {0, 2, 4, 6}, {0, 10, 40, 90}};
        reservoir->OPER_RULE_TYPE = ruleType;
        return reservoir;
    }
    TTarget* volumeTarget(TReservoir* reservoir, TTargetCategory category, std::vector<double> values) {
        auto* target = new TTarget(*scenario);
        target->REF = reservoir;
        target->CATEGORY = category;
        target->StepValues = std::move(values);
        return target;
    }
};

TEST_F(ReservoirTest, ANewReservoirHasOneLeakageRowPerStepOfTheYear) {
    auto* monthly = new TReservoir(*scenario);
    EXPECT_EQ(monthly->reservoir_leakage.size(), 12u);
    EXPECT_FALSE(monthly->hasLeakage());
    EXPECT_EQ(monthly->OPER_RULE_TYPE, kParametricRule);
    EXPECT_EQ(monthly->MIN_LEVEL(), kMissingValue);
    EXPECT_EQ(monthly->SUBCAREA, kMissingValue);
    EXPECT_EQ(monthly->SpillNode(), "none");
    scenario->SetTimeStep(TScenarioTimeStep::Day);
    auto* daily = new TReservoir(*scenario);
    EXPECT_EQ(daily->reservoir_leakage.size(), 365u);
    daily->reservoir_leakage[200].sigma = 0.5;
    EXPECT_TRUE(daily->hasLeakage());
}

TEST_F(ReservoirTest, LevelsSetVolumesAndTheScenarioTotals) {
    auto* parametric = withCurve();
    parametric->SetMAX_LEVEL(125);
    parametric->SetMIN_LEVEL(105);
    parametric->SetINIT_LEVEL(115);
    EXPECT_NEAR(parametric->Capacity(), 62.5, 1e-12);
    EXPECT_NEAR(parametric->DeadVolume(), 2.5, 1e-12);
    EXPECT_NEAR(parametric->UsefulStorage(), 60, 1e-12);
    EXPECT_NEAR(parametric->InitVolume(), 22.5, 1e-12);

    auto* targetVolume = withCurve(kTargetVolumeRule);
    targetVolume->SetMAX_LEVEL(130);
    targetVolume->SetMIN_LEVEL(110);
    EXPECT_NEAR(scenario->TotalCapacity(), 152.5, 1e-12);
    EXPECT_NEAR(scenario->TotalDeadVolume(), 12.5, 1e-12);
    EXPECT_NEAR(scenario->TotalParametricDeadVolume(), 2.5, 1e-12);
    EXPECT_NEAR(scenario->TotalUsefulStorage(), 140, 1e-12);

    // Freeing a reservoir takes its volumes out of the totals at once.
    delete parametric;
    EXPECT_NEAR(scenario->TotalCapacity(), 90, 1e-12);
    EXPECT_NEAR(scenario->TotalDeadVolume(), 10, 1e-12);
    EXPECT_EQ(scenario->TotalParametricDeadVolume(), 0);
    EXPECT_NEAR(scenario->TotalUsefulStorage(), 80, 1e-12);
}

TEST_F(ReservoirTest, LevelsOutsideTheCurveTakeItsEnds) {
    auto* reservoir = withCurve();
    reservoir->SetMIN_LEVEL(90);
    reservoir->SetMAX_LEVEL(140);
    EXPECT_EQ(reservoir->DeadVolume(), 0);
    EXPECT_EQ(reservoir->Capacity(), 90);
    EXPECT_NEAR(reservoir->VolumeToLevel(22.5), 115, 1e-12);
    EXPECT_NEAR(reservoir->VolumeToSurface(22.5), 3, 1e-12);

    auto* empty = new TReservoir(*scenario);
    empty->SetMAX_LEVEL(120);
    empty->SetMIN_LEVEL(100);
    empty->SetINIT_LEVEL(110);
    EXPECT_EQ(empty->Capacity(), 0);
    EXPECT_EQ(empty->DeadVolume(), 0);
    EXPECT_EQ(empty->InitVolume(), 0);
}

TEST_F(ReservoirTest, VolumeTargetsComeFromTheFirstTargetAndAreLimited) {
    auto* reservoir = withCurve();
    reservoir->SetMAX_LEVEL(120); // 40
    reservoir->SetMIN_LEVEL(110); // 10
    auto* other = withCurve();
    volumeTarget(other, TTargetCategory::MinVolume, {30});
    volumeTarget(reservoir, TTargetCategory::MaxVolume, {35, 50});
    volumeTarget(reservoir, TTargetCategory::MinVolume, {5, 20, 60});
    volumeTarget(reservoir, TTargetCategory::MinVolume, {25, 25, 25});

    struct Case {
        int step;
        double minimum, maximum;
    };
    for (const Case& c : {Case{0, 10, 35}, Case{1, 20, 40}}) {
        double value = -1;
        ASSERT_TRUE(reservoir->GetMinVolumeTarget(c.step, value));
        EXPECT_EQ(value, c.minimum);
        ASSERT_TRUE(reservoir->GetMaxVolumeTarget(c.step, value));
        EXPECT_EQ(value, c.maximum);
    }
    double value = -1;
    ASSERT_TRUE(reservoir->GetMinVolumeTarget(2, value));
    EXPECT_EQ(value, 40);
    EXPECT_THROW(reservoir->GetMaxVolumeTarget(2, value), platform::ERangeError);
    EXPECT_THROW(reservoir->GetMinVolumeTarget(-1, value), platform::ERangeError);
    EXPECT_FALSE(other->GetMaxVolumeTarget(0, value));
}

TEST_F(ReservoirTest, AnEmptyNameIsRefusedWithAMessage) {
    testing_support::RecordingUserPorts ports;
    auto* reservoir = new TReservoir(*scenario);
    reservoir->SetNAME("");
    EXPECT_EQ(reservoir->NAME(), "Res1");
    ASSERT_EQ(ports.messageBox.messages().size(), 1u);
    EXPECT_EQ(ports.messageBox.messages()[0].kind, platform::MessageKind::Error);
    EXPECT_EQ(ports.messageBox.messages()[0].text, "The value for the property NAME is not valid");
    EXPECT_EQ(ports.messageBox.messages()[0].buttons, platform::MessageButton::Ok);
    reservoir->SetNAME("Mornos");
    EXPECT_EQ(reservoir->NAME(), "Mornos");
}

TEST_F(ReservoirTest, ANameHoldingANulIsRefusedWithAMessage) {
    testing_support::RecordingUserPorts ports;
    auto* reservoir = new TReservoir(*scenario);
    reservoir->SetNAME(std::string("Mor\0nos", 7));
    EXPECT_EQ(reservoir->NAME(), "Res1");
    ASSERT_EQ(ports.messageBox.messages().size(), 1u);
    EXPECT_EQ(ports.messageBox.messages()[0].text, "The value for the property NAME is not valid");
}

TEST_F(ReservoirTest, SinkNodes) {
    auto* reservoir = new TReservoir(*scenario);
    EXPECT_TRUE(reservoir->IsSinkNode());
    auto* river = new TRiver(*scenario);
    river->NODE_DOWN = reservoir;
    EXPECT_TRUE(reservoir->IsSinkNode());
    river->NODE_UP = reservoir;
    EXPECT_FALSE(reservoir->IsSinkNode());
}

} // namespace
