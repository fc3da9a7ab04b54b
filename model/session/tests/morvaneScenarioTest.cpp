#include "model/network/nodes.h"
#include "model/run/calculation.h"
#include "model/run/optimisation.h"
#include "model/testing/recordingWindows.h"
#include "platform/exception.h"
#include "tslib/dates.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace model;
using model_testing::MorvaneSessionTest;
using Calls = std::vector<std::string>;

std::string dateText(TDateTime date) {
    return tslib::FormatDateTime("yyyy-mm-dd", date);
}

// Makes the scenario's last run a completed simulation, with nothing changed since.
void makeReady(TMorvaneScenario& scenario) {
    scenario.LastCalculation = new TCalculation(scenario);
    scenario.SetNetworkChangedSinceRun(false);
    scenario.SetOptionsChangedSinceRun(false);
}

TEST_F(MorvaneSessionTest, ANewScenarioHasTheDefaultsAndIsNotReady) {
    auto* first = open();
    auto* second = open();

    EXPECT_EQ(first->ScenarioName(), "New scenario 1");
    EXPECT_EQ(second->ScenarioName(), "New scenario 2");
    EXPECT_EQ(session.Count(), 2);
    EXPECT_EQ(session.GetCurrentScenario(), nullptr); // not current by itself
    ASSERT_EQ(windows.WindowMenuCount(), 2);
    EXPECT_EQ(windows.item(0).Caption, "New scenario 1");
    EXPECT_EQ(windows.item(1).Caption, "New scenario 2");

    EXPECT_EQ(first->nr_hydr_scenarios(), 1);
    EXPECT_EQ(first->NoiseYears(), 100);
    EXPECT_EQ(first->StepsPerYear(), 12);
    EXPECT_EQ(first->NrYears(), 10);
    EXPECT_EQ(first->NrSteps(), 120);
    EXPECT_EQ(first->NrScenarioYears(), 10);
    EXPECT_EQ(first->StartPeriod, 1);
    EXPECT_EQ(first->SystemState(), TSystemState::Idle);
    EXPECT_EQ(first->LastCalculation, nullptr);
    EXPECT_EQ(first->AnimationStep(), 1);
    EXPECT_EQ(first->seasons, 1);
    EXPECT_TRUE(first->actual_discharge_capacity);
    EXPECT_FALSE(first->calc_a_and_b_coeff);
    EXPECT_EQ(first->opt_population, 10);
    EXPECT_EQ(first->opt_maxn, 2000);
    EXPECT_EQ(first->opt_convergence, 1.0);
    EXPECT_EQ(first->FirmEnergyReliability, 99.0);
    EXPECT_EQ(first->anim_discharge_unit, 2);
    EXPECT_EQ(first->nr_steps_rules, 100);
    EXPECT_TRUE(first->UseSolverLibrary);

    std::string reason;
    EXPECT_FALSE(first->CheckReady(reason));
    EXPECT_EQ(reason, "A simulation has to be executed first");
}

struct CounterCase {
    std::int32_t scenarioYear; // i
    std::int32_t step;         // s
    std::int32_t year;         // y
    std::int32_t hydroScenario;
    std::int32_t periodStep;
    std::int32_t runStep;
};

TEST_F(MorvaneSessionTest, CountersNumberTheStepsOfThePeriodAndOfTheRun) {
    auto* scenario = open();
    scenario->SetHydroScenarioCount(3);
    scenario->SetEndDate(tslib::EncodeDate(2008, 12, 31)); // Y = 4
    ASSERT_EQ(scenario->NrYears(), 4);
    EXPECT_EQ(scenario->NrSteps(), 48);
    EXPECT_EQ(scenario->NrScenarioYears(), 12);
    EXPECT_EQ(scenario->NoiseYears(), 3333);

    // H = 3, Y = 4, S = 12: the pairs run hydrologic scenarios outer, years inner.
    const CounterCase cases[] = {
        {1, 1, 1, 1, 1, 1},    {4, 1, 4, 1, 37, 37}, {5, 3, 1, 2, 3, 51},
        {8, 12, 4, 2, 48, 96}, {9, 1, 1, 3, 1, 97},  {12, 12, 4, 3, 48, 144},
    };
    for (const auto& c : cases) {
        scenario->SetCurrentYear(c.scenarioYear);
        scenario->SetCurrentStep(c.step);
        SCOPED_TRACE("i = " + std::to_string(c.scenarioYear) + ", s = " + std::to_string(c.step));
        EXPECT_EQ(scenario->CurrentScenarioYear(), c.scenarioYear);
        EXPECT_EQ(scenario->CurrentYear(), c.year);
        EXPECT_EQ(scenario->CurrentHydroScenario(), c.hydroScenario);
        EXPECT_EQ(scenario->CurrentStep(), c.step);
        EXPECT_EQ(scenario->PeriodStep(), c.periodStep);
        EXPECT_EQ(scenario->RunStep(), c.runStep);
    }

    scenario->SetHydroScenarioCount(20000);
    EXPECT_EQ(scenario->NoiseYears(), 1);
    EXPECT_THROW(scenario->SetHydroScenarioCount(0), platform::ERangeError);
    EXPECT_EQ(scenario->nr_hydr_scenarios(), 20000);
}

TEST_F(MorvaneSessionTest, TheEndOfThePeriodMovesToTheLastDayOfItsMonth) {
    auto* scenario = open();
    // Month lengths from Python's calendar.monthrange.
    const struct {
        int year, month, day;
        const char* stored;
    } cases[] = {
        {2014, 2, 3, "2014-02-28"}, {2012, 2, 10, "2012-02-29"}, {1900, 2, 15, "1900-02-28"},
        {2000, 2, 1, "2000-02-29"}, {2100, 2, 28, "2100-02-28"}, {2014, 12, 31, "2014-12-31"},
        {2013, 4, 1, "2013-04-30"},
    };
    scenario->SetStartDate(tslib::EncodeDate(1900, 1, 1));
    for (const auto& c : cases) {
        scenario->SetEndDate(tslib::EncodeDate(c.year, c.month, c.day));
        EXPECT_EQ(dateText(scenario->sim_end_date()), c.stored);
    }

    scenario->SetStartDate(tslib::EncodeDate(2010, 1, 1));
    scenario->SetEndDate(tslib::EncodeDate(2010, 12, 31));
    EXPECT_EQ(scenario->NrYears(), 1);
    EXPECT_EQ(scenario->NrSteps(), 12);

    scenario->SetStartDate(tslib::EncodeDate(2011, 1, 1)); // after the end
    EXPECT_EQ(scenario->NrYears(), 0);
    EXPECT_EQ(scenario->NrSteps(), 0);
    EXPECT_EQ(scenario->NrScenarioYears(), 0);
}

TEST_F(MorvaneSessionTest, TheCurrentScenarioIsShownInTheMainWindow) {
    auto* first = open();
    auto* second = open();
    second->FileName = "/data/basin.mvs";
    makeReady(*second);
    windows.take();

    session.SetCurrentScenario(second);
    EXPECT_EQ(session.GetCurrentScenario(), second);
    EXPECT_EQ(windows.take(), (Calls{"SetAnimationAvailable(1)", "UpdateCaption(New scenario 2)",
                                     "SetStatusText(3, /data/basin.mvs)"}));
    EXPECT_FALSE(windows.item(0).Checked);
    EXPECT_TRUE(windows.item(1).Checked);

    session.SetCurrentScenario(first);
    EXPECT_EQ(windows.take(),
              (Calls{"SetAnimationAvailable(0)", "UpdateCaption(New scenario 1)", "SetStatusText(3, )"}));
    EXPECT_TRUE(windows.item(0).Checked);
    EXPECT_FALSE(windows.item(1).Checked);

    session.SetCurrentScenario(nullptr);
    EXPECT_EQ(windows.take(),
              (Calls{"SetAnimationAvailable(0)", "UpdateCaption(null)", "SetStatusText(3, )"}));
    EXPECT_FALSE(windows.item(0).Checked);
    EXPECT_FALSE(windows.item(1).Checked);
    EXPECT_EQ(GetCurrentScenario(&session), nullptr);
    EXPECT_EQ(GetCurrentScenario(nullptr), nullptr);
}

TEST_F(MorvaneSessionTest, ClosingAScenarioMakesTheLastOpenOneCurrent) {
    auto* first = open();
    open();
    auto* third = open();
    new TJunction(*first); // its items go without telling the windows
    session.SetCurrentScenario(first);
    windows.take();

    delete first;
    EXPECT_EQ(session.Count(), 2);
    EXPECT_EQ(session.GetCurrentScenario(), third);
    EXPECT_EQ(windows.take(),
              (Calls{"FreeWindowMenuItem(New scenario 1)", "SetAnimationAvailable(0)",
                     "UpdateCaption(New scenario 3)", "SetStatusText(3, )", "RefreshNetwork"}));
    ASSERT_EQ(windows.WindowMenuCount(), 2);
    EXPECT_FALSE(windows.item(0).Checked);
    EXPECT_TRUE(windows.item(1).Checked);

    delete session.First();
    delete third;
    EXPECT_EQ(session.Count(), 0);
    EXPECT_EQ(session.GetCurrentScenario(), nullptr);
    const Calls lastClose = windows.take();
    const Calls expectedEnd{"FreeWindowMenuItem(New scenario 3)", "SetAnimationAvailable(0)",
                            "UpdateCaption(null)", "SetStatusText(3, )"};
    ASSERT_GE(lastClose.size(), expectedEnd.size());
    EXPECT_EQ(Calls(lastClose.end() - static_cast<long>(expectedEnd.size()), lastClose.end()), expectedEnd);
}

TEST_F(MorvaneSessionTest, TheWindowMenuMakesItsScenarioCurrent) {
    auto* first = open();
    auto* second = open();
    session.SetCurrentScenario(first);
    windows.take();

    windows.item(1).Click();
    EXPECT_EQ(session.GetCurrentScenario(), second);
    EXPECT_EQ(windows.take(),
              (Calls{"StoreNetworkLayout", "SetAnimationAvailable(0)", "UpdateCaption(New scenario 2)",
                     "SetStatusText(3, )", "RefreshNetwork"}));

    // A sender outside the Window menu changes nothing.
    model_testing::RecordingMenuItem foreign([](TMenuItem*) {});
    windows.item(0).ClickAs(&foreign);
    EXPECT_EQ(session.GetCurrentScenario(), second);
    EXPECT_TRUE(windows.take().empty());

    first->SetScenarioName("Upper basin");
    EXPECT_EQ(first->short_descr, "Upper basin");
    EXPECT_EQ(windows.item(0).Caption, "Upper basin");
}

TEST_F(MorvaneSessionTest, EachSystemStateIsShownAsTheTableSays) {
    auto* scenario = open();
    session.SetCurrentScenario(scenario);
    makeReady(*scenario);
    const std::string name = scenario->ScenarioName();
    const struct {
        TSystemState state;
        Calls calls;
    } cases[] = {
        {TSystemState::Loading,
         {"SetStatusText(0, Loading...)", "Cursor(hourglass)", "ShowControlPanel(hidden)",
          "SetAnimationAvailable(0)"}},
        {TSystemState::Saving,
         {"SetStatusText(0, Saving...)", "Cursor(hourglass)", "ShowControlPanel(hidden)"}},
        {TSystemState::Simulating,
         {"SetStatusText(0, Simulating...)", "Cursor(default)", "ShowControlPanel(hidden)",
          "SetAnimationAvailable(1)"}},
        {TSystemState::Optimising,
         {"SetStatusText(0, Optimising...)", "Cursor(default)", "ShowControlPanel(hidden)",
          "SetAnimationAvailable(0)"}},
        {TSystemState::Aborting,
         {"SetStatusText(0, Aborting...)", "Cursor(hourglass)", "ShowControlPanel(hidden)",
          "SetAnimationAvailable(0)"}},
        {TSystemState::Animating,
         {"SetStatusText(0, Animating...)", "Cursor(default)", "ShowControlPanel(shown)"}},
        // Idle asks whether the current scenario's results are ready.
        {TSystemState::Idle,
         {"SetStatusText(0, Idle)", "Cursor(default)", "ShowControlPanel(shown)",
          "SetAnimationAvailable(1)"}},
    };
    for (const auto& c : cases) {
        windows.take();
        scenario->SetSystemState(c.state);
        Calls expected = c.calls;
        expected.push_back("ShowSystemState(" + name + ")");
        expected.push_back("RepaintStatusBar");
        EXPECT_EQ(scenario->SystemState(), c.state);
        EXPECT_EQ(windows.take(), expected);
    }

    scenario->SetNetworkChangedSinceRun(true);
    windows.take();
    scenario->SetSystemState(TSystemState::Idle);
    EXPECT_EQ(windows.take()[3], "SetAnimationAvailable(0)");
    EXPECT_THROW(scenario->SetSystemState(static_cast<TSystemState>(7)), platform::ERangeError);
}

TEST_F(MorvaneSessionTest, ModifiedFlagsAreShownAtOnce) {
    auto* scenario = open();
    const std::string caption = "UpdateCaption(" + scenario->ScenarioName() + ")";
    windows.take();

    scenario->SetModified(true);
    EXPECT_EQ(windows.take(), (Calls{caption}));
    scenario->SetNetworkModified(true); // also sets Modified through its virtual slot
    EXPECT_EQ(windows.take(), (Calls{caption}));
    scenario->SetNetworkChangedSinceRun(false);
    scenario->SetOptionsChangedSinceRun(true);
    EXPECT_EQ(windows.take(), (Calls{"SetAnimationAvailable(1)", "SetAnimationAvailable(0)"}));

    new TJunction(*scenario);
    EXPECT_EQ(windows.take(), (Calls{caption, caption, "SetAnimationAvailable(0)"}));

    scenario->SetAnimationStep(37);
    EXPECT_EQ(scenario->AnimationStep(), 37);
    EXPECT_EQ(windows.take(), (Calls{"ShowCurrentStep"}));
}

TEST_F(MorvaneSessionTest, TheReadyCheckGivesTheFirstReasonThatHolds) {
    auto* scenario = open();
    std::string reason;
    const auto check = [&] {
        reason.clear();
        return scenario->CheckReady(reason);
    };

    scenario->SetSystemState(TSystemState::Simulating);
    EXPECT_FALSE(check());
    EXPECT_EQ(reason, "The system is not in Idle state");
    scenario->SetSystemState(TSystemState::Idle);
    EXPECT_FALSE(check());
    EXPECT_EQ(reason, "A simulation has to be executed first");

    auto* run = new TCalculation(*scenario);
    scenario->LastCalculation = run;
    run->SetABORT(true);
    EXPECT_FALSE(check());
    EXPECT_EQ(reason, "The last calculation is uncompleted");
    run->SetABORT(false);
    EXPECT_FALSE(check());
    EXPECT_EQ(
        reason,
        "The network properties have been modified since the last simulation. Execute a simulation first.");
    scenario->SetNetworkChangedSinceRun(false);
    EXPECT_FALSE(check());
    EXPECT_EQ(
        reason,
        "The scenario options have been modified since the last simulation. Execute a simulation first.");
    scenario->SetOptionsChangedSinceRun(false);
    EXPECT_TRUE(check());
    EXPECT_EQ(reason, "Ready");
    EXPECT_TRUE(scenario->IsReady());

    // A completed optimisation is never ready; an aborted one is told by its abort first.
    scenario->LastCalculation = new TOptimisation(*scenario, nullptr, nullptr);
    EXPECT_FALSE(check());
    EXPECT_EQ(reason, "A simulation has to be executed first");
    scenario->LastCalculation->SetABORT(true);
    EXPECT_FALSE(check());
    EXPECT_EQ(reason, "The last calculation is uncompleted");

    delete scenario->LastCalculation;
    EXPECT_EQ(scenario->LastCalculation, nullptr);
    EXPECT_EQ(scenario->Calculations().Count(), 1);
    EXPECT_EQ(scenario->Optimisations().Count(), 0);
}

} // namespace
