#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
#include "model/network/nodes.h"
#include "model/network/target.h"
#include "model/testing/modelFixture.h"
#include "platform/exception.h"
#include "tslib/dates.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace model;
using model_testing::ScenarioTest;

std::string dateText(TDateTime date) {
    return tslib::FormatDateTime("yyyy-mm-dd", date);
}

TEST_F(ScenarioTest, ANewScenarioHasTheDefaultPeriodAndFlags) {
    EXPECT_EQ(scenario->TimeStep(), TScenarioTimeStep::Month);
    EXPECT_EQ(scenario->StepsPerYear(), 12);
    EXPECT_EQ(dateText(scenario->sim_start_date()), "2005-01-01");
    EXPECT_EQ(dateText(scenario->sim_end_date()), "2014-12-31");
    EXPECT_EQ(scenario->NrYears(), 10);
    EXPECT_EQ(scenario->NrSteps(), 120);
    EXPECT_EQ(scenario->nr_hydr_scenarios(), 1);
    EXPECT_EQ(scenario->NrScenarioYears(), 10);
    EXPECT_EQ(scenario->NoiseYears(), 100);
    EXPECT_EQ(scenario->StartPeriod, 1);
    EXPECT_EQ(scenario->HighestID(), 0);
    EXPECT_EQ(scenario->ScenarioNumber, 1);
    EXPECT_FALSE(scenario->Modified());
    EXPECT_FALSE(scenario->NetworkModified());
    EXPECT_TRUE(scenario->NetworkChangedSinceRun());
    EXPECT_TRUE(scenario->OptionsChangedSinceRun());
    EXPECT_TRUE(scenario->actual_discharge_capacity);
    EXPECT_FALSE(scenario->common_bh_threshold);
    EXPECT_EQ(scenario->Session().Count(), 0); // the open-scenario class adds it
}

TEST_F(ScenarioTest, ModifiedFlagsFollowEachOther) {
    scenario->SetNetworkModified(true);
    EXPECT_TRUE(scenario->Modified());
    scenario->SetModified(false);
    EXPECT_FALSE(scenario->NetworkModified());

    auto* junction = new TJunction(*scenario);
    EXPECT_EQ(junction->NAME(), "J1");
    EXPECT_TRUE(scenario->NetworkModified());
    scenario->SetModified(false);
    scenario->SetNetworkChangedSinceRun(false);
    auto* target = new TTarget(*scenario);
    EXPECT_TRUE(scenario->Modified());
    EXPECT_FALSE(scenario->NetworkModified()); // a target is not a network element
    EXPECT_FALSE(scenario->NetworkChangedSinceRun());
    scenario->SetModified(false);
    junction->Changed();
    EXPECT_TRUE(scenario->NetworkModified());
    EXPECT_TRUE(scenario->NetworkChangedSinceRun());
    scenario->SetModified(false);
    target->Changed();
    EXPECT_TRUE(scenario->Modified());
    EXPECT_FALSE(scenario->NetworkModified());
}

TEST_F(ScenarioTest, ItemsJoinTheListsOfTheirClassAndItsBases) {
    auto* pump = new TPump(*scenario);
    EXPECT_EQ(pump->NAME(), "P1");
    EXPECT_EQ(scenario->Entities().IndexOf(pump), 0);
    EXPECT_EQ(scenario->Conduits().IndexOf(pump), 0);
    EXPECT_EQ(scenario->AqueductStructures().IndexOf(pump), 0);
    EXPECT_EQ(scenario->EnergyTransformers().IndexOf(pump), 0);
    EXPECT_EQ(scenario->Pumps().IndexOf(pump), 0);
    EXPECT_EQ(scenario->Aqueducts().Count(), 0);
    EXPECT_EQ(scenario->Turbines().Count(), 0);
    EXPECT_EQ(scenario->Pumps().Parent(), &scenario->Entities());
    EXPECT_EQ(scenario->Aqueducts().Parent(), &scenario->AqueductStructures());
    EXPECT_EQ(scenario->Reservoirs().Parent(), &scenario->Nodes());
    EXPECT_EQ(scenario->Entities().Parent(), nullptr);

    struct Case {
        TNet* item;
        const char* name;
    };
    for (const Case& c :
         {Case{new TWaterTreatmentPlant(*scenario), "WTP2"}, Case{new TRiverNode(*scenario), "RN3"},
          Case{new TRiver(*scenario), "R4"}, Case{new TAqueduct(*scenario), "A5"},
          Case{new TTurbine(*scenario), "T6"}, Case{new TTarget(*scenario), "T7"}})
        EXPECT_EQ(c.item->NAME(), c.name);
}

TEST_F(ScenarioTest, EndDateMovesToTheLastDayOfItsMonth) {
    struct Case {
        TDateTime end;
        const char* stored;
    };
    for (const Case& c : {Case{tslib::EncodeDate(2014, 2, 3), "2014-02-28"},
                          Case{tslib::EncodeDate(2012, 2, 10), "2012-02-29"},
                          Case{tslib::EncodeDateTime(2010, 4, 30, 18, 0, 0), "2010-04-30"}}) {
        scenario->SetEndDate(c.end);
        EXPECT_EQ(dateText(scenario->sim_end_date()), c.stored);
    }
}

TEST_F(ScenarioTest, PeriodCountsFollowTheDates) {
    scenario->SetStartDate(tslib::EncodeDate(2010, 1, 1));
    scenario->SetEndDate(tslib::EncodeDate(2010, 12, 31));
    EXPECT_EQ(scenario->NrYears(), 1);
    scenario->SetHydroScenarioCount(3);
    scenario->SetEndDate(tslib::EncodeDate(2013, 12, 31));
    EXPECT_EQ(scenario->NrYears(), 4);
    EXPECT_EQ(scenario->NrSteps(), 48);
    EXPECT_EQ(scenario->NrScenarioYears(), 12);
    scenario->SetStartDate(tslib::EncodeDate(2014, 1, 1));
    EXPECT_EQ(scenario->NrYears(), 0);
    EXPECT_EQ(scenario->NrSteps(), 0);
    EXPECT_EQ(scenario->NrScenarioYears(), 0);
}

TEST_F(ScenarioTest, RunCountersWalkThroughScenarioYearsAndSteps) {
    scenario->SetHydroScenarioCount(3);
    scenario->SetStartDate(tslib::EncodeDate(2010, 1, 1));
    scenario->SetEndDate(tslib::EncodeDate(2013, 12, 31));
    struct Case {
        int scenarioYear, year, hydroScenario;
    };
    for (const Case& c : {Case{5, 1, 2}, Case{8, 4, 2}, Case{12, 4, 3}, Case{1, 1, 1}}) {
        scenario->SetCurrentYear(c.scenarioYear);
        EXPECT_EQ(scenario->CurrentYear(), c.year);
        EXPECT_EQ(scenario->CurrentHydroScenario(), c.hydroScenario);
    }
    scenario->SetCurrentYear(5);
    scenario->SetCurrentStep(3);
    EXPECT_EQ(scenario->PeriodStep(), 3);
    EXPECT_EQ(scenario->RunStep(), 51);
    scenario->SetCurrentYear(8);
    scenario->SetCurrentStep(12);
    EXPECT_EQ(scenario->PeriodStep(), 48);
    EXPECT_EQ(scenario->RunStep(), 96);
}

TEST_F(ScenarioTest, HydrologicScenarioCountSetsTheNoiseYears) {
    struct Case {
        int count, noiseYears;
    };
    for (const Case& c : {Case{1, 10000}, Case{3, 3333}, Case{10000, 1}, Case{20000, 1}}) {
        scenario->SetHydroScenarioCount(c.count);
        EXPECT_EQ(scenario->NoiseYears(), c.noiseYears);
    }
    EXPECT_THROW(scenario->SetHydroScenarioCount(0), platform::ERangeError);
    EXPECT_EQ(scenario->nr_hydr_scenarios(), 20000);
    // H x Y x S entries must stay countable in 32 bits: 10^6 x 10 x 12 fits, x 365 does not.
    scenario->SetHydroScenarioCount(1000000);
    EXPECT_THROW(scenario->SetTimeStep(TScenarioTimeStep::Day), platform::ERangeError);
    EXPECT_EQ(scenario->TimeStep(), TScenarioTimeStep::Month);
    EXPECT_EQ(scenario->StepsPerYear(), 12);
    EXPECT_THROW(scenario->SetHydroScenarioCount(20000000), platform::ERangeError);
    EXPECT_EQ(scenario->nr_hydr_scenarios(), 1000000);
}

// The period and the count go in together: what fits as a whole is taken even where one setter after
// the other would be refused on the way, and what does not fit leaves all three as they were.
TEST_F(ScenarioTest, PeriodAndHydrologicScenariosAreSetAsAWhole) {
    scenario->SetStartDate(tslib::EncodeDate(2005, 1, 1));
    scenario->SetEndDate(tslib::EncodeDate(2009, 12, 1));
    scenario->SetHydroScenarioCount(30000000); // x 5 years x 12 steps fits in 32 bits
    EXPECT_THROW(scenario->SetEndDate(tslib::EncodeDate(2020, 12, 1)), platform::ERangeError);
    scenario->SetPeriod(tslib::EncodeDate(2005, 1, 1), tslib::EncodeDate(2020, 12, 1), 1);
    EXPECT_EQ(scenario->NrYears(), 16);
    EXPECT_EQ(scenario->nr_hydr_scenarios(), 1);
    EXPECT_EQ(dateText(scenario->sim_end_date()), "2020-12-31");

    for (std::int32_t count : {0, 20000000}) {
        EXPECT_THROW(
            scenario->SetPeriod(tslib::EncodeDate(2000, 1, 1), tslib::EncodeDate(2009, 12, 1), count),
            platform::ERangeError)
            << count;
        EXPECT_EQ(dateText(scenario->sim_start_date()), "2005-01-01");
        EXPECT_EQ(dateText(scenario->sim_end_date()), "2020-12-31");
        EXPECT_EQ(scenario->nr_hydr_scenarios(), 1);
    }
    // 2^31 - 1 steps is the most a run counts.
    EXPECT_TRUE(model::TNetScenario::RunFits(178956970, tslib::EncodeDate(2000, 1, 1),
                                             tslib::EncodeDate(2000, 6, 1), 12));
    EXPECT_FALSE(model::TNetScenario::RunFits(178956971, tslib::EncodeDate(2000, 1, 1),
                                              tslib::EncodeDate(2000, 6, 1), 12));
}

TEST_F(ScenarioTest, TimeSteps) {
    struct Case {
        TScenarioTimeStep step;
        int stepsPerYear;
        const char* name;
    };
    for (const Case& c : {Case{TScenarioTimeStep::Year, 1, "Year"}, Case{TScenarioTimeStep::Day, 365, "Day"},
                          Case{TScenarioTimeStep::Month, 12, "Month"}}) {
        scenario->SetTimeStep(c.step);
        EXPECT_EQ(scenario->StepsPerYear(), c.stepsPerYear);
        EXPECT_EQ(scenario->NrSteps(), 10 * c.stepsPerYear);
        EXPECT_EQ(TNetScenario::TimeStepName(c.step), c.name);
        EXPECT_EQ(TNetScenario::TimeStepPeriodName(c.step), "Year");
    }
    const auto unknown = static_cast<TScenarioTimeStep>(3);
    try {
        scenario->SetTimeStep(unknown);
        FAIL() << "no exception";
    } catch (const platform::Exception& e) {
        EXPECT_STREQ(e.what(), "Unknown time step");
    }
    EXPECT_EQ(scenario->TimeStep(), unknown);
    EXPECT_EQ(scenario->StepsPerYear(), 12);
    EXPECT_THROW(TNetScenario::TimeStepName(unknown), platform::Exception);
    EXPECT_THROW(TNetScenario::TimeStepPeriodName(unknown), platform::Exception);
}

TEST_F(ScenarioTest, TargetsSortStablyByPriority) {
    for (int priority : {4, 2, 4, 1}) {
        auto* target = new TTarget(*scenario);
        target->PRIORITY = priority;
    }
    scenario->SortTargetsByPriority();
    std::vector<std::string> order;
    for (const TTarget* target : scenario->Targets())
        order.push_back(target->NAME());
    EXPECT_EQ(order, (std::vector<std::string>{"T4", "T2", "T1", "T3"}));
}

TEST_F(ScenarioTest, CountingQueries) {
    auto* first = new TAqueduct(*scenario);
    auto* second = new TAqueduct(*scenario);
    auto* third = new TAqueduct(*scenario);
    auto* pump = new TPump(*scenario);
    first->SetPairedStructure(second);
    EXPECT_EQ(scenario->CountAqueductPairs(), 1);
    third->SetPairedStructure(pump); // a pair with a pump counts half, which is dropped
    EXPECT_EQ(scenario->CountAqueductPairs(), 1);
    second->SetPairedStructure(third); // breaks both pairs
    EXPECT_EQ(first->PairedStructure(), nullptr);
    EXPECT_EQ(pump->PairedStructure(), nullptr);
    EXPECT_EQ(second->PairedStructure(), third);
    EXPECT_EQ(third->PairedStructure(), second);
    EXPECT_EQ(scenario->CountAqueductPairs(), 1);

    first->leakage_conduit = {{0, 0.0}, {0, 0.0}};
    second->leakage_conduit = {{0, 0.0}};
    third->leakage_conduit = {{0, 0.05}};
    EXPECT_EQ(scenario->CountAqueductsWithLeakage(), 2);

    (new TRiver(*scenario))->LeakageCoefficient = 0.1;
    new TRiver(*scenario);
    EXPECT_EQ(scenario->CountRiversWithLeakage(), 1);

    auto* node = new TJunction(*scenario);
    new TTarget(*scenario);
    (new TTarget(*scenario))->RETURN_NODE = node;
    EXPECT_EQ(scenario->CountTargetsWithReturn(), 1);
}

TEST(SessionTest, NumbersAndTheEmptyScenario) {
    TNetSession session;
    EXPECT_EQ(session.NextScenarioNumber(), 1);
    TNetScenario first(session);
    session.AddScenario(&first);
    TNetScenario* empty = nullptr;
    EXPECT_TRUE(session.GetEmptyScenario(empty));
    EXPECT_EQ(empty, &first);
    {
        TNetScenario second(session);
        session.AddScenario(&second);
        second.ScenarioNumber = 3;
        EXPECT_EQ(session.NextScenarioNumber(), 4);
        EXPECT_FALSE(session.GetEmptyScenario(empty));
        EXPECT_EQ(session.IndexOf(&second), 1);
    }
    EXPECT_EQ(session.Count(), 1);
    EXPECT_EQ(session.NextScenarioNumber(), 2);

    new TTarget(first);
    EXPECT_TRUE(session.GetEmptyScenario(empty)); // only nodes count
    new TJunction(first);
    EXPECT_FALSE(session.GetEmptyScenario(empty));
    first.Nodes().FreeAll();
    EXPECT_TRUE(session.GetEmptyScenario(empty));
    first.id = 17; // stored once
    EXPECT_FALSE(session.GetEmptyScenario(empty));
}

} // namespace
