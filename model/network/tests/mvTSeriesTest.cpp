#include "model/network/mvTSeries.h"

#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/testing/modelFixture.h"
#include "model/testing/seriesBuilder.h"
#include "platform/formatSettings.h"
#include "tests/support/messageOf.h"
#include "tslib/dates.h"
#include "tslib/flags.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace model;
using model_testing::MonthlySeries;
using model_testing::ScenarioTest;
using testing_support::MessageOf;

TEST_F(ScenarioTest, TheOffsetCountsMonthsFromTheSeriesToTheSimulationStart) {
    const struct {
        int year, month, offset;
    } cases[] = {{2000, 10, 51}, {2005, 1, 0}, {2004, 12, 1}, {2006, 3, -14}};
    for (const auto& c : cases) {
        auto* series = MonthlySeries(*scenario, c.year, c.month, 3);
        EXPECT_EQ(series->calcSimOffset(), c.offset) << c.year << "-" << c.month;
    }

    scenario->SetTimeStep(TScenarioTimeStep::Year);
    EXPECT_EQ(MessageOf([&] { scenario->TimeSeries().First()->calcSimOffset(); }),
              "f. TMvTSeries.calcSimOffset: The calculation of the offset is not implemented for the given "
              "time step");
}

TEST_F(ScenarioTest, TheMonthlyMeanAveragesOneCalendarMonthOfTheFirstSection) {
    auto* series = MonthlySeries(*scenario, 2000, 1, 24, 2, 100);
    for (int k = 0; k < 24; ++k)
        series->Records(1, k).SetAsFloat(k); // January 2000 holds 0, December 2001 holds 23

    EXPECT_DOUBLE_EQ(series->MonthlyMean(1), 6);   // (0 + 12) / 2
    EXPECT_DOUBLE_EQ(series->MonthlyMean(13), 6);  // months count on from January
    EXPECT_DOUBLE_EQ(series->MonthlyMean(12), 17); // (11 + 23) / 2
    EXPECT_DOUBLE_EQ(series->MonthlyMean(0), 0);
    EXPECT_DOUBLE_EQ(series->MonthlyMean(-3), 0);

    series->Records(1, 0).SetNull(); // January 2000 no longer counts
    EXPECT_DOUBLE_EQ(series->MonthlyMean(1), 12);
}

TEST_F(ScenarioTest, TheElementAssignedASeriesBecomesItsOwner) {
    auto* reservoir = new TReservoir(*scenario);
    auto* inflow = new TInflow(*scenario);
    auto* series = MonthlySeries(*scenario, 2005, 1, 2);
    EXPECT_EQ(scenario->TimeSeries().IndexOf(series), 0);
    EXPECT_EQ(series->ObjectType(), "Unknown");
    EXPECT_EQ(series->Reference(), "");

    reservoir->SetRainTS(series);
    EXPECT_EQ(series->OwnerElement(), reservoir);
    EXPECT_EQ(series->ObjectType(), "Reservoir");
    EXPECT_EQ(series->Reference(), reservoir->NAME());

    inflow->SetTS(series);
    EXPECT_EQ(series->ObjectType(), "Inflow");
    EXPECT_EQ(series->Reference(), inflow->NAME());

    reservoir->SetRainTS(nullptr); // letting go frees nothing
    EXPECT_EQ(scenario->TimeSeries().Count(), 1);
    EXPECT_EQ(series->OwnerElement(), inflow);
}

TEST_F(ScenarioTest, AFreedSeriesLeavesEveryFieldThatHeldIt) {
    auto* reservoir = new TReservoir(*scenario);
    auto* other = new TReservoir(*scenario);
    auto* inflow = new TInflow(*scenario);
    auto* shared = MonthlySeries(*scenario, 2005, 1, 2);
    auto* evaporation = MonthlySeries(*scenario, 2005, 1, 2);
    reservoir->SetRainTS(shared);
    reservoir->SetRunoffHistTS(shared);
    other->SetRunoffTS(shared);
    inflow->SetTS(shared);
    reservoir->SetEvaporationTS(evaporation);

    delete shared;
    EXPECT_FALSE(reservoir->hasRainTS());
    EXPECT_EQ(reservoir->runoff_hist(), nullptr);
    EXPECT_FALSE(other->hasRunoffTS());
    EXPECT_FALSE(inflow->hasTS());
    EXPECT_EQ(reservoir->evaporation(), evaporation);
    EXPECT_EQ(scenario->TimeSeries().Count(), 1);
}

TEST_F(ScenarioTest, ElementsFreeTheirSeriesAndForgetTheOnesTheyLetGo) {
    auto* reservoir = new TReservoir(*scenario);
    auto* junction = new TJunction(*scenario);
    auto* inflow = new TInflow(*scenario);
    inflow->NODE = junction;
    auto* runoff = MonthlySeries(*scenario, 2005, 1, 2);
    auto* released = MonthlySeries(*scenario, 2005, 1, 2);
    auto* inflowSeries = MonthlySeries(*scenario, 2005, 1, 2);
    auto* unassigned = MonthlySeries(*scenario, 2005, 1, 2);
    reservoir->SetRunoffTS(released);
    reservoir->SetRunoffTS(runoff); // `released` is the caller's again, still naming its old owner
    reservoir->SetRunoffHistTS(runoff);
    inflow->SetTS(inflowSeries);

    delete reservoir;
    EXPECT_EQ(scenario->TimeSeries().IndexOf(runoff), -1);
    EXPECT_EQ(released->OwnerElement(), nullptr);
    EXPECT_EQ(released->ObjectType(), "Unknown");

    delete junction; // frees the inflow and with it the inflow's series
    EXPECT_EQ(scenario->TimeSeries().IndexOf(inflowSeries), -1);
    EXPECT_EQ(scenario->TimeSeries().Count(), 2);
    EXPECT_NE(scenario->TimeSeries().IndexOf(unassigned), -1);
}

// Counts the series alive, to see the scenario free them all.
class CountedSeries : public TMvTSeries {
public:
    CountedSeries(TNetScenario& scenario, TNet* owner) : TMvTSeries(scenario, flags(), owner) { ++alive; }
    ~CountedSeries() override { --alive; }
    static inline int alive = 0;

private:
    static const tslib::TFlags& flags() {
        static const tslib::TFlags none;
        return none;
    }
};

TEST(MvTSeriesLifetime, TheScenarioFreesEverySeries) {
    TNetSession session;
    auto scenario = std::make_unique<TNetScenario>(session);
    auto* reservoir = new TReservoir(*scenario);
    reservoir->SetRunoffTS(new CountedSeries(*scenario, nullptr));
    new CountedSeries(*scenario, nullptr); // held by the list only
    auto* inflow = new TInflow(*scenario);
    inflow->SetTS(new CountedSeries(*scenario, inflow));
    ASSERT_EQ(CountedSeries::alive, 3);

    scenario.reset();
    EXPECT_EQ(CountedSeries::alive, 0);
}

TEST_F(ScenarioTest, TheSeriesPublishesItsDescriptionAsTexts) {
    platform::FormatSettings settings;
    settings.shortDateFormat = "dd/mm/yyyy";
    settings.dateSeparator = '.';
    const platform::FormatSettingsGuard guard(settings);
    auto* reservoir = new TReservoir(*scenario);
    reservoir->SetNAME("Evinos");
    auto* series = MonthlySeries(*scenario, 2000, 10, 3, 2);
    series->Sections(1).SetName("Runoff Evinos");
    reservoir->SetRunoffTS(series);

    std::vector<std::string> names, values;
    for (const auto& property : TMvTSeries::Properties()) {
        names.emplace_back(property.Name);
        values.push_back(PropertyAsString(property.Get(*series)));
        EXPECT_FALSE(property.Writable()) << property.Name;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Name", "ObjectType", "Reference", "NrSections", "StartDate",
                                               "EndDate"}));
    EXPECT_EQ(values, (std::vector<std::string>{"Runoff Evinos", "Reservoir", "Evinos", "2", "01.10.2000",
                                                "01.12.2000"}));
}

} // namespace
