#include "model/network/target.h"

#include "model/network/modelErrors.h"
#include "model/network/nodes.h"
#include "model/network/reservoir.h"
#include "model/testing/modelFixture.h"
#include "tslib/dates.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace model;
using tslib::EncodeDate;

constexpr double M = kMissingValue;

std::vector<double> repeated(const std::vector<double>& pattern, std::size_t count) {
    std::vector<double> values;
    for (std::size_t j = 0; j < count; ++j)
        values.push_back(pattern[j % pattern.size()]);
    return values;
}

class TargetTest : public model_testing::ScenarioTest {
protected:
    void SetUp() override {
        scenario->SetStartDate(EncodeDate(2005, 1, 1));
        scenario->SetEndDate(EncodeDate(2007, 12, 31));
        target = new TTarget(*scenario);
        target->REF = new TJunction(*scenario);
        target->CATEGORY = TTargetCategory::WaterSupply;
    }
    TTarget* target = nullptr;
};

TEST_F(TargetTest, ANewTargetHasItsDefaults) {
    EXPECT_EQ(target->NAME(), "T1");
    EXPECT_EQ(target->PRIORITY, 4);
    EXPECT_EQ(target->X_CANVAS, 40);
    EXPECT_EQ(target->LABEL_Y, 12);
    EXPECT_TRUE(target->vis_show_text_name);
    EXPECT_EQ(target->Reference(), "J2");
    EXPECT_EQ(target->ReturnNode(), "none");
    EXPECT_EQ(target->CategoryName(), "Water supply");
}

TEST_F(TargetTest, StepValuesComeFromTheConstantThePatternAndTheYearlyRows) {
    const std::vector<double> pattern{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::vector<double> row2006(12, 50);
    std::vector<double> patternThen2006 = repeated(pattern, 36);
    std::fill(patternThen2006.begin() + 12, patternThen2006.end(), 50);
    std::vector<double> only2007(36, M);
    std::fill(only2007.begin() + 24, only2007.end(), 70);

    struct Case {
        std::string name;
        bool useConstant;
        std::vector<double> pattern;
        std::vector<TRecPeriod> rows;
        std::vector<double> expected;
    };
    const std::vector<Case> cases{
        {"pattern over three years", false, pattern, {}, repeated(pattern, 36)},
        {"short pattern wraps", false, {1, 2, 3, 4, 5}, {}, repeated({1, 2, 3, 4, 5}, 36)},
        {"pattern then a row from 2006", false, pattern, {{2006, row2006}}, patternThen2006},
        {"later rows override earlier ones",
         false,
         {},
         {{2006, {60}}, {2007, {70}}, {2006, {50}}},
         [] {
             std::vector<double> v(36, M);
             std::fill(v.begin() + 12, v.end(), 50);
             return v;
         }()},
        {"a row keeps the alignment of the period",
         false,
         {},
         {{2005, {1, 2, 3, 4, 5}}},
         repeated({1, 2, 3, 4, 5}, 36)},
        {"rows with a missing value or year are ignored",
         false,
         {},
         {{2007, {70}}, {2005, {1, M}}, {kMissingInteger, {9}}},
         only2007},
        {"pattern with a missing value is ignored", false, {1, M}, {}, std::vector<double>(36, M)},
        {"nothing complete", false, {}, {}, std::vector<double>(36, M)},
        {"the constant wins", true, pattern, {{2006, row2006}}, std::vector<double>(36, 8.5)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        target->USE_CONST_VAL = c.useConstant;
        target->CONST_DATA_VAL = 8.5;
        target->PatternValues = c.pattern;
        target->curve_target = c.rows;
        target->BuildStepValues();
        EXPECT_EQ(target->StepValues, c.expected);
    }
}

TEST_F(TargetTest, VolumeTargetsAreLimitedToTheReservoir) {
    auto* reservoir = new TReservoir(*scenario);
    reservoir->reservoir_hsvb = {{100, 110, 120}, {0, 1, 2}, {5, 20, 40}};
    reservoir->SetMIN_LEVEL(100); // dead volume 5
    reservoir->SetMAX_LEVEL(120); // capacity 40
    target->REF = reservoir;
    target->PatternValues = {0, 30, 100};
    for (auto category : {TTargetCategory::MinVolume, TTargetCategory::MaxVolume}) {
        target->CATEGORY = category;
        target->BuildStepValues();
        EXPECT_EQ(target->StepValues, repeated({5, 30, 40}, 36));
    }
    target->CATEGORY = TTargetCategory::NoSpill;
    target->BuildStepValues();
    EXPECT_EQ(target->StepValues, repeated({0, 30, 100}, 36));

    target->CATEGORY = TTargetCategory::MinVolume;
    target->REF = new TJunction(*scenario);
    EXPECT_THROW(target->BuildStepValues(), EInvalidCast);
    target->REF = nullptr;
    EXPECT_THROW(target->BuildStepValues(), EInvalidCast);
}

TEST_F(TargetTest, FailureStatistics) {
    scenario->SetEndDate(EncodeDate(2006, 12, 31));
    scenario->SetHydroScenarioCount(2);
    // Two years, two hydrologic scenarios: failures in March 2005 (once), June 2006 (twice) and
    // July 2006 (once).
    target->FailedYearCount = 3;
    target->YearFailures = {1, 2};
    target->YearDeficits = {4, 10};
    target->StepFailures.assign(2, std::vector<std::int32_t>(12, 0));
    target->StepDeficits.assign(2, std::vector<double>(12, 0));
    target->StepFailures[0][2] = 1;
    target->StepDeficits[0][2] = 4;
    target->StepFailures[1][5] = 2;
    target->StepDeficits[1][5] = 6;
    target->StepFailures[1][6] = 1;
    target->StepDeficits[1][6] = 4;

    EXPECT_DOUBLE_EQ(target->AverageAnnualFailureProbability(), 0.75);
    EXPECT_DOUBLE_EQ(target->MaxAnnualFailureProbability(), 1);
    EXPECT_DOUBLE_EQ(target->AverageAnnualDeficit(), 3.5);
    EXPECT_DOUBLE_EQ(target->MaxAnnualDeficit(), 5);
    EXPECT_DOUBLE_EQ(target->MaxStepFailureProbability(), 1);
    EXPECT_DOUBLE_EQ(target->MaxMonthlyDeficitPerFailure(), 4);

    target->StepFailures.assign(2, std::vector<std::int32_t>(12, 0));
    EXPECT_EQ(target->MaxMonthlyDeficitPerFailure(), 0);

    target->YearDeficits = {4};
    EXPECT_THROW(target->AverageAnnualDeficit(), platform::ERangeError);

    scenario->SetStartDate(EncodeDate(2008, 1, 1)); // no years
    EXPECT_EQ(target->AverageAnnualFailureProbability(), 0);
    EXPECT_EQ(target->AverageAnnualDeficit(), 0);
}

} // namespace
