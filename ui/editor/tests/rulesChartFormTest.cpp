#include "ui/editor/rulesChartForm.h"

#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "model/rules/rulesSet.h"
#include "model/rules/simRules.h"
#include "tests/support/recordingPorts.h"
#include "tslib/dates.h"
#include "ui/common/kvStringGrid.h"
#include "ui/editor/tests/formFixture.h"
#include "ui_rulesChartForm.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QTextDocument>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <gtest/gtest.h>

namespace {

QLineSeries* seriesNamed(QChart& chart, const QString& prefix) {
    for (QAbstractSeries* series : chart.series())
        if (series->name().startsWith(prefix))
            return static_cast<QLineSeries*>(series);
    return nullptr;
}

using RulesChartExample = ui_test::ExampleScenarioTest;

// The curves are the allocation the run's rule tables hold: read a few points back from the series.
TEST_F(RulesChartExample, TheCurvesAreTheModelsRuleTables) {
    model::TMorvaneScenario& scenario = opened();
    scenario.PrepareTargets();
    model::BuildRuleTables(scenario);
    ui::TRulesReservoirChartForm form;
    ASSERT_TRUE(form.PrepareChart(scenario, nullptr));
    int compared = 0;
    for (int step : {1, 7, 30}) {
        ASSERT_TRUE(form.SelectStep(step));
        for (model::TReservoir* reservoir : scenario.Reservoirs()) {
            if (reservoir->OPER_RULE_TYPE != model::kParametricRule)
                continue;
            QLineSeries* curve = seriesNamed(form.Chart(), QString::fromStdString(reservoir->NAME()) + " (");
            ASSERT_NE(curve, nullptr) << reservoir->NAME();
            ASSERT_EQ(curve->count(), scenario.nr_steps_rules);
            for (int level : {1, 40, 100}) {
                const QPointF point = curve->at(level - 1);
                const double total = scenario.TotalDeadVolume() + level * scenario.TotalUsefulStorage() / 100;
                EXPECT_NEAR(point.x(), total, 1e-9);
                EXPECT_NEAR(point.y(), reservoir->RuleTable[level - 1][step - 1], 1e-9)
                    << reservoir->NAME() << " step " << step << " level " << level;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 0);
    // The table holds the same numbers with two decimals, one row per storage level.
    ui::TKvStringGrid& table = *form.Design().strGrdRules;
    EXPECT_EQ(table.RowCount(), 101);
    EXPECT_EQ(table.Cells(0, 0), "Total System Storage [hm3]");
    EXPECT_DOUBLE_EQ(table.Cells(0, 100).toDouble(),
                     std::round((scenario.TotalDeadVolume() + scenario.TotalUsefulStorage()) * 100) / 100);
    EXPECT_TRUE(messageWindow.shown.empty());
}

TEST_F(RulesChartExample, VolumeTargetsDrawTheirLinesAndTheInputData) {
    model::TMorvaneScenario& scenario = opened();
    ui::TRulesReservoirChartForm form;
    ASSERT_TRUE(form.PrepareChart(scenario, nullptr));
    int minimumLines = 0;
    int reservoirsWithMinimum = 0;
    for (model::TReservoir* reservoir : scenario.Reservoirs()) {
        const QString name = QString::fromStdString(reservoir->NAME());
        minimumLines += seriesNamed(form.Chart(), name + " min. volume") != nullptr;
        for (const model::TTarget* target : scenario.Targets())
            if (target->REF == reservoir && target->CATEGORY == model::TTargetCategory::MinVolume &&
                target->StepValues[0] > reservoir->DeadVolume())
                ++reservoirsWithMinimum;
    }
    EXPECT_EQ(minimumLines, reservoirsWithMinimum);
    auto& design = form.Design();
    EXPECT_EQ(design.StrGrdData->Cells(3, 0), "managed");
    EXPECT_EQ(design.StrGrdData->RowCount(), scenario.Reservoirs().Count() + 1);
    EXPECT_EQ(design.StrGrdMinVol->Cells(2, 0), "Value");
    EXPECT_EQ(design.TrackBar1->maximum(), scenario.NrSteps());
    EXPECT_EQ(design.labPeriod->text(), "Year");
    EXPECT_EQ(design.labStep->text(), "Month");
    // The first curve is red, whatever the chart's theme.
    auto* first = static_cast<QLineSeries*>(form.Chart().series().front());
    EXPECT_EQ(first->pen().color(), QColor(255, 0, 0));
    EXPECT_EQ(first->pen().width(), 3);
    ui_test::keepScreenshot(form, "rulesChart");
    design.PageControl1->setCurrentIndex(1);
    ui_test::keepScreenshot(form, "rulesChartTable");
    design.PageControl1->setCurrentIndex(2);
    ui_test::keepScreenshot(form, "rulesChartInput");
}

TEST_F(RulesChartExample, TheLegendShowsEveryWholeTitleInTheColourOfItsLine) {
    ui::TRulesReservoirChartForm form;
    ASSERT_TRUE(form.PrepareChart(opened(), nullptr));
    form.resize(900, 620);
    form.show();
    QApplication::processEvents();
    auto* legend = form.findChild<QLabel*>("ChartLegend");
    ASSERT_NE(legend, nullptr);
    QTextDocument shown;
    shown.setHtml(legend->text());
    const QString text = shown.toPlainText();
    ASSERT_GT(form.Chart().series().size(), 10);
    for (QAbstractSeries* series : form.Chart().series()) {
        const QString colour = static_cast<QLineSeries*>(series)->pen().color().name();
        // Each title once, whole, after a line drawn in its series' colour.
        EXPECT_EQ(text.count(series->name() + " ") + text.endsWith(series->name()), 1)
            << series->name().toStdString();
        EXPECT_TRUE(legend->text().contains(QStringLiteral("color:") + colour))
            << series->name().toStdString();
    }
    // Every row of it fits the window.
    EXPECT_TRUE(legend->isVisible());
    EXPECT_GE(legend->height(), legend->heightForWidth(legend->width()));
    EXPECT_LE(legend->geometry().right(), form.width());
    ui_test::keepScreenshot(form, "rulesChartLegend");
}

TEST_F(RulesChartExample, TheTrackBarStepsByTheScenariosTimeStep) {
    model::TMorvaneScenario& scenario = opened();
    ui::TRulesReservoirChartForm form;
    ASSERT_TRUE(form.PrepareChart(scenario, nullptr));
    auto& design = form.Design();
    design.TrackBar1->setValue(13);
    EXPECT_EQ(form.CurrentStep(), 13);
    EXPECT_EQ(design.edtPeriod->text(), "2002");
    EXPECT_EQ(design.edtStep->text(), "January");
    ASSERT_TRUE(form.SelectStep(8));
    EXPECT_EQ(design.edtPeriod->text(), "2001");
    EXPECT_EQ(design.edtStep->text(), "August");
    // Beyond the period the last step is drawn.
    ASSERT_TRUE(form.SelectStep(100000));
    EXPECT_EQ(form.CurrentStep(), scenario.NrSteps());
    EXPECT_EQ(design.edtPeriod->text(), "2010");
    EXPECT_EQ(design.edtStep->text(), "December");
}

TEST(RulesChartColours, TenFixedColoursThenTheCharts) {
    EXPECT_EQ(ui::TRulesReservoirChartForm::CurveColour(0), QColor(255, 0, 0));
    EXPECT_EQ(ui::TRulesReservoirChartForm::CurveColour(1), QColor(128, 0, 0));
    EXPECT_EQ(ui::TRulesReservoirChartForm::CurveColour(9), QColor(0, 255, 255));
    EXPECT_FALSE(ui::TRulesReservoirChartForm::CurveColour(10));
    EXPECT_FALSE(ui::TRulesReservoirChartForm::CurveColour(11));
}

class RulesChartTest : public ui_test::FormTest {
protected:
    RulesChartTest() {
        for (model::TReservoir* reservoir : {upper, lower}) {
            // Levels, surfaces, volumes.
            reservoir->reservoir_hsvb = {{100, 150, 200}, {0, 5, 10}, {0, 50, 100}};
            reservoir->SetMAX_LEVEL(200);
            reservoir->SetMIN_LEVEL(110);
            reservoir->SetINIT_LEVEL(150);
            reservoir->SeasonParameters = {{{0, 0.5}, {0, 0.5}}};
        }
        upper->SetNAME("Upper");
        lower->SetNAME("Lower");
    }

    testing_support::RecordingMessageBox messageBox;
    platform::ScopedUserPorts boxes{&messageBox, nullptr, nullptr};
    model::TReservoir* upper = new model::TReservoir(*scenario);
    model::TReservoir* lower = new model::TReservoir(*scenario);
    ui::TRulesReservoirChartForm form;
};

TEST_F(RulesChartTest, AYearlyScenarioStepsByYears) {
    scenario->SetTimeStep(model::TScenarioTimeStep::Year);
    scenario->SetStartDate(tslib::EncodeDate(2005, 1, 1));
    scenario->SetEndDate(tslib::EncodeDate(2014, 12, 31));
    ASSERT_TRUE(form.PrepareChart(*scenario, nullptr));
    ASSERT_TRUE(form.SelectStep(3));
    EXPECT_EQ(form.Design().edtPeriod->text(), "2007");
    EXPECT_EQ(form.Design().labStep->text(), "Year");
}

TEST_F(RulesChartTest, InvalidRulesKeepTheChartClosedAndShowTheMessages) {
    upper->SeasonParameters[0] = {0, model::kMissingValue};
    EXPECT_FALSE(form.PrepareChart(*scenario, nullptr));
    ASSERT_EQ(shown().size(), 1u);
    EXPECT_FALSE(shown()[0].empty());
}

TEST_F(RulesChartTest, ASetWithoutAReservoirOfTheScenarioIsRefused) {
    auto* set = model::RulesSetFromScenario(*scenario);
    set->ReservoirRules.pop_back();
    EXPECT_FALSE(form.PrepareChart(*scenario, set));
    EXPECT_TRUE(shown().empty()) << (shown().empty() ? "" : shown()[0][0]);
    ASSERT_FALSE(messageBox.messages().empty());
    EXPECT_EQ(messageBox.messages().back().text, "Unable to find reservoir 'Lower'");
}

TEST_F(RulesChartTest, TwoEqualReservoirsShareTheStorageEvenly) {
    ASSERT_TRUE(form.PrepareChart(*scenario, nullptr));
    QLineSeries* first = seriesNamed(form.Chart(), "Upper (b = 0.500)");
    QLineSeries* second = seriesNamed(form.Chart(), "Lower (b = 0.500)");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Dead volumes 10 each, capacity 100 each: half of any total goes to each (hand computation).
    EXPECT_NEAR(first->at(49).x(), 20 + 50 * 180.0 / 100, 1e-9);
    EXPECT_NEAR(first->at(49).y(), 55, 0.1);
    EXPECT_NEAR(second->at(49).y(), 55, 0.1);
    EXPECT_NEAR(first->at(99).y(), 100, 1e-9);
    EXPECT_EQ(seriesNamed(form.Chart(), "Upper min. volume"), nullptr);
}

} // namespace
