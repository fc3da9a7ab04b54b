#include "app/frmOptions.h"

#include "app/tests/mainFormFixture.h"
#include "model/session/morvaneScenario.h"
#include "model/testing/modelFixture.h"
#include "tslib/dates.h"
#include "ui/editor/tests/formFixture.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace app_test {
namespace {

using tslib::EncodeDate;

class OptionsFormTest : public MainFormTest {
protected:
    OptionsFormTest() {
        current().SetStartDate(EncodeDate(2005, 1, 1));
        current().SetEndDate(EncodeDate(2009, 12, 1));
        current().SetModified(false);
        current().SetOptionsChangedSinceRun(false);
    }

    app::TfrmOptions& form() const { return forms().frmOptions(); }
    template <typename Control> Control& field(const char* name) const {
        auto* found = form().findChild<Control*>(name);
        if (!found)
            throw std::logic_error(std::string("no control ") + name);
        return *found;
    }
    void type(const char* edit, const char* text) { field<QLineEdit>(edit).setText(text); }
    // The form's check with the scenario loaded and one change made; the Error lines it showed.
    std::vector<std::string> checked(const std::function<void()>& change) {
        form().ObjectToForm(current());
        change();
        messageWindow.shown.clear();
        form().CheckForm();
        return messageWindow.shown.empty() ? std::vector<std::string>{} : messageWindow.shown.back();
    }

    model_testing::RecordingMessageWindow messageWindow;

private:
    model::ScopedModelPorts messagePorts_{&messageWindow, nullptr, nullptr};
};

TEST_F(OptionsFormTest, LoadsTheScenarioAndStoresEveryOptionOnOk) {
    auto& scenario = current();
    scenario.SetHydroScenarioCount(7);
    scenario.StartPeriod = 3;
    scenario.seasons = 1;
    scenario.actual_discharge_capacity = false;
    scenario.calc_a_and_b_coeff = false;
    scenario.opt_population = 25;
    scenario.opt_maxn = 400;
    scenario.opt_convergence = 2.5;
    scenario.anim_discharge_unit = 0;
    scenario.FirmEnergyReliability = 95;
    form().ObjectToForm(scenario);

    EXPECT_EQ(field<QDateEdit>("StartSimDatePicker").date(), QDate(2005, 3, 1));
    EXPECT_EQ(field<QDateEdit>("EndSimDatePicker").date(), QDate(2009, 12, 28));
    EXPECT_EQ(field<QLineEdit>("edtNrHydrScenarios").text(), "7");
    EXPECT_TRUE(field<QCheckBox>("checkBoxNoSeasons").isChecked());
    EXPECT_FALSE(field<QCheckBox>("checkBoxTwoSeasons").isChecked());
    EXPECT_FALSE(field<QDateEdit>("StartWetSeasonDatePicker").isEnabled());
    EXPECT_TRUE(field<QCheckBox>("checkBoxAqueductUnlimitDC").isChecked());
    EXPECT_TRUE(field<QCheckBox>("CheckBoxCalcOnlyB").isChecked());
    EXPECT_EQ(field<QLineEdit>("EdtPopSize").text(), "25");
    EXPECT_EQ(field<QLineEdit>("EdtMaxNrSim").text(), "400");
    EXPECT_EQ(field<QLineEdit>("EdtConvRatio").text(), "2.5");
    EXPECT_TRUE(field<QRadioButton>("radioGroupUnitItem0").isChecked());
    EXPECT_EQ(field<QLineEdit>("edtEnPrimary").text(), "95");
    // The solver and borehole groups stay out of sight.
    EXPECT_FALSE(field<QTabWidget>("PageControl1").isTabVisible(4));

    // A start picker on 03/2008 stores the first of January and the start month.
    field<QDateEdit>("StartSimDatePicker").setDate(QDate(2008, 3, 1));
    field<QDateEdit>("EndSimDatePicker").setDate(QDate(2010, 12, 28));
    type("edtNrHydrScenarios", "4");
    field<QCheckBox>("checkBoxTwoSeasons").click();
    field<QDateEdit>("StartWetSeasonDatePicker").setDate(QDate(2000, 11, 1));
    field<QCheckBox>("checkBoxAqueductActualDC").click();
    field<QCheckBox>("CheckBoxCalcAandB").click();
    type("EdtConvRatio", "5");
    field<QRadioButton>("radioGroupUnitItem1").setChecked(true);
    ASSERT_TRUE(form().CheckForm());
    form().FormToObject(scenario);

    EXPECT_EQ(scenario.sim_start_date(), EncodeDate(2008, 1, 1));
    EXPECT_EQ(scenario.StartPeriod, 3);
    EXPECT_EQ(scenario.sim_end_date(), EncodeDate(2010, 12, 31));
    EXPECT_EQ(scenario.nr_hydr_scenarios(), 4);
    EXPECT_EQ(scenario.seasons, 2);
    EXPECT_EQ(scenario.wet_season_start_date, EncodeDate(2000, 11, 1));
    EXPECT_EQ(scenario.dry_season_start_date, EncodeDate(2000, 4, 1));
    EXPECT_TRUE(scenario.actual_discharge_capacity);
    EXPECT_TRUE(scenario.calc_a_and_b_coeff);
    EXPECT_EQ(scenario.opt_convergence, 5.0);
    EXPECT_EQ(scenario.anim_discharge_unit, 1);
    EXPECT_EQ(scenario.opt_population, 25);
}

TEST_F(OptionsFormTest, EachFailedRuleIsOneErrorAndTheBoundsAreAccepted) {
    struct Case {
        const char* edit;
        const char* text;
        const char* message; // null: accepted
    };
    const Case cases[] = {
        {"edtNrHydrScenarios", "0",
         "The number of hydrologic scenarios should have a positive integer value"},
        {"edtNrHydrScenarios", "2.5",
         "The number of hydrologic scenarios should have a positive integer value"},
        {"EdtPopSize", "", "The population size should have a positive integer value"},
        {"EdtMaxNrSim", "-3", "The maximum number of simulations should have a positive integer value"},
        {"EdtConvRatio", "0.5", "The convergence ratio should have a real value between 1 and 5"},
        {"EdtConvRatio", "6", "The convergence ratio should have a real value between 1 and 5"},
        {"EdtConvRatio", "1", nullptr},
        {"EdtConvRatio", "5", nullptr},
        {"edtEnPrimary", "100.5",
         "The reliability value for the firm energy should have a real value between 0..100"},
        {"edtEnPrimary", "abc",
         "The reliability value for the firm energy should have a real value between 0..100"},
        {"edtEnPrimary", "0", nullptr},
    };
    for (const Case& entry : cases) {
        const auto lines = checked([&] { type(entry.edit, entry.text); });
        if (entry.message)
            EXPECT_EQ(lines, ui_test::errorLines({entry.message})) << entry.edit << " " << entry.text;
        else
            EXPECT_TRUE(lines.empty()) << entry.edit << " " << entry.text;
    }
    // All at once, in the order of the rules.
    EXPECT_EQ(checked([&] {
                  type("edtNrHydrScenarios", "x");
                  type("EdtConvRatio", "9");
              }),
              ui_test::errorLines({"The number of hydrologic scenarios should have a positive integer value",
                                   "The convergence ratio should have a real value between 1 and 5"}));
}

TEST_F(OptionsFormTest, EqualSeasonStartsAreRefusedEvenWithoutSeasons) {
    const auto lines = checked([&] {
        field<QCheckBox>("checkBoxNoSeasons").click();
        field<QDateEdit>("StartDrySeasonDatePicker")
            .setDate(field<QDateEdit>("StartWetSeasonDatePicker").date());
    });
    EXPECT_EQ(lines, ui_test::errorLines({"The values for the start of dry and wet season must differ"}));
}

TEST_F(OptionsFormTest, BoreholeThresholdsAreCheckedOnlyWithDefaultThresholds) {
    current().common_bh_threshold = true;
    current().bh_up_threshold = 0.8;
    current().bh_lo_threshold = 0.2;
    EXPECT_TRUE(checked([] {}).empty());
    EXPECT_EQ(field<QLineEdit>("EdtUpThresh").text(), "0.8");
    EXPECT_EQ(
        checked([&] { type("EdtUpThresh", "0.1"); }),
        ui_test::errorLines(
            {"The value of the upper threshold should be greater than the value of the lower threshold"}));
    EXPECT_EQ(
        checked([&] { type("EdtLoThresh", "1.5"); }),
        ui_test::errorLines({"The lower threshold should have a real value between 0..1",
                             "The value of the upper threshold should be greater than the value of the lower "
                             "threshold"}));
    current().common_bh_threshold = false;
    EXPECT_TRUE(checked([&] { type("EdtLoThresh", "1.5"); }).empty());
}

TEST_F(OptionsFormTest, AnEndBeforeTheStartIsStoredAsItStands) {
    form().ObjectToForm(current());
    field<QDateEdit>("EndSimDatePicker").setDate(QDate(2003, 6, 28));
    ASSERT_TRUE(form().CheckForm());
    form().FormToObject(current());
    EXPECT_EQ(current().sim_end_date(), EncodeDate(2003, 6, 30));
}

TEST_F(OptionsFormTest, RunOptionsOpensTheFormAndOkMarksTheScenario) {
    ui_test::whenShown(form(), [&] {
        type("EdtPopSize", "12");
        ui_test::keepScreenshot(form(), "frmOptions");
        field<QPushButton>("BitBtnOK").click();
    });
    control<QAction>("Design1").trigger();
    EXPECT_EQ(current().opt_population, 12);
    EXPECT_TRUE(current().Modified());
    EXPECT_TRUE(current().OptionsChangedSinceRun());
}

TEST_F(OptionsFormTest, CancelAndAFailedOkStoreNothing) {
    ui_test::whenShown(form(), [&] {
        type("EdtPopSize", "0");
        field<QPushButton>("BitBtnOK").click();
        // The form stayed open with the values as typed.
        EXPECT_TRUE(form().isVisible());
        EXPECT_EQ(field<QLineEdit>("EdtPopSize").text(), "0");
        field<QPushButton>("BitBtnCancel").click();
    });
    EXPECT_FALSE(form().EditScenarioOptions(current()));
    EXPECT_EQ(current().opt_population, 10);
    EXPECT_FALSE(current().Modified());
    EXPECT_EQ(messageWindow.shown.size(), 1u);
}

// The run counts its steps (hydrologic scenarios x years x steps per year) in 32 bits. A count the run
// cannot hold is refused before anything is stored, saying so with the run's size: 2,000,000,000 over
// 2005..2007 by month is 2,000,000,000 x 3 x 12 = 72,000,000,000 steps, past 2^31 - 1. A count and a
// period that fit together are stored together, whatever either did beside the other's old value.
TEST_F(OptionsFormTest, AHydrologicScenarioCountTheRunCannotCountIsRefusedAndNothingIsStored) {
    ui_test::whenShown(form(), [&] {
        field<QDateEdit>("EndSimDatePicker").setDate(QDate(2007, 12, 28));
        type("edtNrHydrScenarios", "2000000000");
        field<QPushButton>("BitBtnOK").click();
        EXPECT_TRUE(form().isVisible());
        field<QPushButton>("BitBtnCancel").click();
    });
    control<QAction>("Design1").trigger();
    ASSERT_EQ(messageWindow.shown.size(), 1u);
    EXPECT_EQ(
        messageWindow.shown.back(),
        ui_test::errorLines({"The number of hydrologic scenarios is too large for the period: 2000000000 "
                             "hydrologic scenarios x 3 years x 12 steps per year make 72000000000 steps, "
                             "more than the 2147483647 steps a run can count"}));
    EXPECT_EQ(current().sim_end_date(), EncodeDate(2009, 12, 31));
    EXPECT_EQ(current().nr_hydr_scenarios(), 1);
    EXPECT_FALSE(current().Modified());

    // 30,000,000 x 5 years x 12 fits; one scenario over 16 years fits; 30,000,000 over 16 would not.
    current().SetHydroScenarioCount(30000000);
    ui_test::whenShown(form(), [&] {
        field<QDateEdit>("EndSimDatePicker").setDate(QDate(2020, 12, 28));
        type("edtNrHydrScenarios", "1");
        field<QPushButton>("BitBtnOK").click();
    });
    control<QAction>("Design1").trigger();
    EXPECT_FALSE(form().isVisible());
    EXPECT_EQ(current().sim_end_date(), EncodeDate(2020, 12, 31));
    EXPECT_EQ(current().nr_hydr_scenarios(), 1);
    EXPECT_EQ(current().NrYears(), 16);
}

} // namespace
} // namespace app_test
