#include "app/results/energyForm.h"
#include "app/results/formFailure.h"
#include "app/results/formFailureCurves.h"
#include "app/results/probCurvesResForm.h"
#include "app/tests/resultsFixture.h"
#include "model/network/aqueductStructures.h"
#include "model/network/reservoir.h"
#include "model/network/target.h"
#include "model/run/simulation.h"
#include "model/testing/realisticNetwork.h"
#include "ui/common/kvStringGrid.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateTime>
#include <QEventLoop>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QValueAxis>
#include <algorithm>
#include <functional>
#include <utility>

namespace app_test {
namespace {

QJsonArray values(const std::vector<double>& array) {
    QJsonArray result;
    for (double value : array)
        result.append(value);
    return result;
}

template <typename T> QJsonArray table(const std::vector<std::vector<T>>& rows) {
    QJsonArray result;
    for (const auto& row : rows) {
        QJsonArray cells;
        for (T value : row)
            cells.append(static_cast<double>(value));
        result.append(cells);
    }
    return result;
}

std::vector<double> barValues(const QBarSet& set) {
    std::vector<double> result;
    for (int i = 0; i < set.count(); ++i)
        result.push_back(set.at(i));
    return result;
}

using FailureFormTest = SimulatedScenarioTest;

TEST_F(FailureFormTest, TableMatchesTheFailuresCountedFromTheStepFlags) {
    app::TFormFailure form;
    ASSERT_TRUE(form.FillFailures(*scenario));
    const ui::TKvStringGrid& grid = form.KvStringGrid1();
    ASSERT_EQ(grid.RowCount(), scenario->Targets().Count() + 1);
    EXPECT_EQ(grid.Cells(6, 0), "Mean deficit of worst step");
    QJsonObject data{
        {"H", scenario->nr_hydr_scenarios()}, {"Y", scenario->NrYears()}, {"S", scenario->StepsPerYear()}};
    QJsonArray targets, rows;
    bool consumption = false, other = false, failed = false;
    for (const model::TTarget* target : scenario->Targets()) {
        QJsonArray flags;
        for (bool flag : target->FailedStepResults)
            flags.append(flag ? 1 : 0);
        const int category = static_cast<int>(target->CATEGORY);
        (category <= 2 ? consumption : other) = true;
        failed = failed || target->FailedStepCount > 0;
        targets.append(QJsonObject{{"category", category},
                                   {"failed", flags},
                                   {"deficits", table(target->StepDeficits)},
                                   {"counts", table(target->StepFailures)}});
    }
    for (int row = 0; row < grid.RowCount(); ++row) {
        QJsonArray cells;
        for (int col = 0; col < 7; ++col)
            cells.append(grid.Cells(col, row));
        rows.append(cells);
    }
    ASSERT_TRUE(consumption && other && failed) << "the network shows every kind of row";
    data["targets"] = targets;
    data["failure_grid"] = rows;
    EXPECT_EQ(RunOracle("failures", data), "");
    const model::TTarget& first = *scenario->Targets()[0];
    EXPECT_EQ(grid.Cells(0, 1).toStdString(), " 1) " + first.REF->NAME() + " - " + first.CategoryName());
    // Every header shows whole (they were cut at the start widths); no column narrower than at start.
    const QFontMetrics metrics(grid.font());
    for (int col = 0; col < 7; ++col) {
        EXPECT_GE(grid.columnWidth(col), metrics.horizontalAdvance(grid.Cells(col, 0)) + 3) << col;
        EXPECT_GE(grid.columnWidth(col), col == 0 ? 226 : 130) << col;
    }
    form.resize(400, 500);
    EXPECT_EQ(form.width(), 1000);
    keepScreenshot(form, "failure-probability");
}

// A target that never failed opens on an empty chart that still shows its percent scale.
TEST_F(SimulatedScenarioTest, AFailureCurveOfATargetThatNeverFailedKeepsItsScale) {
    app::TFormFailureCurves form;
    ASSERT_TRUE(form.PrepareFailureCurves(*scenario));
    model::TTarget& target = *scenario->Targets()[0];
    for (auto& year : target.StepFailures)
        std::fill(year.begin(), year.end(), 0);
    target.FailedStepCount = 0;
    form.DrawFailureCurves(*scenario, target, false, 24, app::TFormFailureCurves::FailurePage);
    const auto axes = form.Bars(app::TFormFailureCurves::FailurePage)->attachedAxes();
    const auto found = std::find_if(axes.begin(), axes.end(), [](const QAbstractAxis* axis) {
        return axis->orientation() == Qt::Vertical;
    });
    ASSERT_NE(found, axes.end());
    const auto* values = qobject_cast<const QValueAxis*>(*found);
    EXPECT_EQ(values->min(), 0.0);
    EXPECT_EQ(values->max(), 100.0);
}

TEST_F(SimulatedScenarioTest, FailureCurvesShowTheShareOfHydrologicScenariosAndTheMeanDeficit) {
    app::TFormFailureCurves form;
    ASSERT_TRUE(form.PrepareFailureCurves(*scenario));
    const int steps = scenario->NrSteps();
    const double hydro = scenario->nr_hydr_scenarios();
    model::TTarget* worst = scenario->Targets()[0];
    for (model::TTarget* target : scenario->Targets())
        if (target->FailedStepCount > worst->FailedStepCount)
            worst = target;
    ASSERT_GT(worst->FailedStepCount, 0);
    ASSERT_LT(worst->FailedStepCount, steps * hydro) << "some steps never failed";
    form.DrawFailureCurves(*scenario, *worst, false, 500, app::TFormFailureCurves::FailurePage);
    QBarSeries* bars = form.Bars(app::TFormFailureCurves::FailurePage);
    ASSERT_TRUE(bars);
    const std::vector<double> shares = barValues(*bars->barSets().at(0));
    ASSERT_EQ(shares.size(), static_cast<std::size_t>(steps)) << "never more bars than N";
    EXPECT_EQ(form.ScrollBar1().maximum(), steps);
    EXPECT_EQ(form.ComboBox1().currentText().toStdString(), worst->NAME());
    EXPECT_EQ(form.Label1().text().toStdString(),
              "Failed time steps: " + std::to_string(worst->FailedStepCount) + "/" +
                  std::to_string(static_cast<int>(hydro) * steps));
    form.DrawFailureCurves(*scenario, *worst, true, 500, app::TFormFailureCurves::DeficitPage);
    const std::vector<double> deficits =
        barValues(*form.Bars(app::TFormFailureCurves::DeficitPage)->barSets().at(0));
    EXPECT_TRUE(form.Bars(app::TFormFailureCurves::DeficitPage)->isLabelsVisible());
    for (int i = 0; i < steps; ++i) {
        const int failures = worst->StepFailures[i / 12][i % 12];
        EXPECT_DOUBLE_EQ(shares[i], failures / hydro * 100) << i;
        EXPECT_DOUBLE_EQ(deficits[i], failures ? worst->StepDeficits[i / 12][i % 12] / failures : 0) << i;
    }
    keepScreenshot(form, "failure-curves-deficit");
    form.ScrollBar1().setValue(12);
    EXPECT_EQ(form.Bars(app::TFormFailureCurves::DeficitPage)->barSets().at(0)->count(), 12);
    EXPECT_EQ(form.Edit3().text(), "12");
    form.PageControl1().setCurrentIndex(app::TFormFailureCurves::FailurePage);
    EXPECT_EQ(form.Bars(app::TFormFailureCurves::FailurePage)->barSets().at(0)->count(), 12);
    EXPECT_FALSE(form.PageControl1().isTabVisible(app::TFormFailureCurves::DemandPage));
    for (const auto& [name, page] : {std::pair{"Chart3", app::TFormFailureCurves::FailurePage},
                                     std::pair{"Chart1", app::TFormFailureCurves::DeficitPage},
                                     std::pair{"Chart2", app::TFormFailureCurves::DemandPage}})
        EXPECT_EQ(form.findChild<QChartView*>(name), &form.Chart(page)) << name;
    keepScreenshot(form, "failure-curves");
    // The controls redraw with the stored values and their own change.
    form.Panel7().click();
    EXPECT_FALSE(form.Bars(app::TFormFailureCurves::FailurePage)->isLabelsVisible());
    form.Panel7().click();
    EXPECT_TRUE(form.Bars(app::TFormFailureCurves::FailurePage)->isLabelsVisible());
    form.ComboBox1().setCurrentIndex(0);
    emit form.ComboBox1().activated(0);
    EXPECT_EQ(form.windowTitle().toStdString(),
              "Failure distribution for target: " + scenario->Targets()[0]->NAME());
    EXPECT_EQ(form.Bars(app::TFormFailureCurves::FailurePage)->barSets().at(0)->count(), 12);
}

// With a label under each of 120 months Qt had room for none and elided every one to a dot.
TEST_F(SimulatedScenarioTest, FailureCurvesLabelAsManyMonthsAsHaveRoom) {
    app::TFormFailureCurves form;
    ASSERT_TRUE(form.PrepareFailureCurves(*scenario));
    model::TTarget& target = *scenario->Targets()[0];
    const QDate start = QDate(1899, 12, 30).addDays(static_cast<qint64>(scenario->sim_start_date()));
    struct Case {
        int period;
        int stride; // months between labels
    };
    ASSERT_EQ(scenario->NrSteps(), 36);
    for (const Case c : {Case{12, 1}, Case{24, 1}, Case{25, 2}, Case{36, 2}, Case{500, 2}}) {
        form.DrawFailureCurves(*scenario, target, false, c.period, app::TFormFailureCurves::FailurePage);
        const auto axes = form.Bars(app::TFormFailureCurves::FailurePage)->attachedAxes();
        const auto found = std::find_if(axes.begin(), axes.end(), [](const QAbstractAxis* axis) {
            return qobject_cast<const QCategoryAxis*>(axis);
        });
        ASSERT_NE(found, axes.end()) << c.period;
        auto* months = qobject_cast<QCategoryAxis*>(*found);
        const int shown = std::min(c.period, scenario->NrSteps());
        const QStringList labels = months->categoriesLabels();
        ASSERT_EQ(labels.size(), (shown + c.stride - 1) / c.stride) << c.period;
        for (int k = 0; k < labels.size(); ++k) {
            EXPECT_EQ(labels[k], start.addMonths(k * c.stride).toString("MM/yy")) << c.period;
            EXPECT_EQ(months->endValue(labels[k]), k * c.stride) << c.period; // under its bar
        }
        EXPECT_EQ(months->min(), -0.5);
        EXPECT_EQ(months->max(), shown - 0.5);
    }
    keepScreenshot(form, "failure-curves-months");
}

// On a small screen at scale 2 the chart is narrow: fewer labels, each a line's height from the next,
// none elided, and more again once the window is wider.
TEST_F(SimulatedScenarioTest, FailureCurvesOfANarrowChartLabelFewerMonthsWhole) {
    app::TFormFailureCurves form;
    ASSERT_TRUE(form.PrepareFailureCurves(*scenario));
    form.show();
    form.resize(460, 380);
    QApplication::processEvents();
    QChart& chart = *form.Chart(app::TFormFailureCurves::FailurePage).chart();
    const auto labelled = [&] {
        QApplication::processEvents();
        auto* months = qobject_cast<QCategoryAxis*>(chart.axes(Qt::Horizontal).first());
        return std::make_pair(months, months->categoriesLabels());
    };
    const auto [months, labels] = labelled();
    ASSERT_GE(labels.size(), 2);
    const double line = QFontMetricsF(months->labelsFont()).height();
    const double step = months->endValue(labels[1]) - months->endValue(labels[0]);
    EXPECT_GE(step * chart.plotArea().width() / (months->max() - months->min()), line);
    EXPECT_LT(labels.size(), 24);
    // No label is drawn cut short.
    for (const QGraphicsItem* item : chart.scene()->items()) {
        if (const auto* text = dynamic_cast<const QGraphicsTextItem*>(item)) {
            EXPECT_FALSE(text->toPlainText().contains(QChar(0x2026))) << text->toPlainText().toStdString();
        }
    }
    keepScreenshot(form, "failure-curves-narrow");
    form.resize(1400, 700);
    EXPECT_GT(labelled().second.size(), labels.size());
}

TEST(MonthLabelStride, FewerLabelsWhereFewerFit) {
    EXPECT_EQ(app::MonthLabelStride(36, 10), 6);
    EXPECT_EQ(app::MonthLabelStride(36, 12), 3);
    EXPECT_EQ(app::MonthLabelStride(36, 0), 36);
    EXPECT_EQ(app::MonthLabelStride(120, 5), 24);
}

TEST(MonthLabelStride, AtMost24LabelsEveryMonthThenSixMonthsThenWholeYears) {
    struct Case {
        int months, stride;
    };
    const Case cases[] = {{1, 1},   {24, 1},   {25, 2},   {48, 2},   {49, 3},   {72, 3},   {73, 6},
                          {144, 6}, {145, 12}, {288, 12}, {289, 24}, {576, 24}, {577, 36}, {12000, 504}};
    for (const Case& c : cases) {
        EXPECT_EQ(app::MonthLabelStride(c.months), c.stride) << c.months;
        EXPECT_LE((c.months + c.stride - 1) / c.stride, 24) << c.months;
    }
}

TEST(CurveRanks, NearestIntegerWithHalvesToEvenAndTheLowerFiveAtLeastOne) {
    struct Case {
        int hydro;
        std::array<int, 7> ranks;
    };
    const Case cases[] = {
        {1, {1, 1, 1, 1, 1, 1, 1}},       // 0.5 goes to 0, then up to 1
        {2, {1, 1, 1, 1, 2, 2, 2}},       // 0.4 and 1.6; 1.0; 1.9
        {3, {1, 1, 1, 2, 2, 3, 3}},       // 1.5 goes to 2
        {7, {1, 1, 1, 4, 6, 7, 7}},       // 3.5 to 4, 6.65 to 7
        {10, {1, 1, 2, 5, 8, 10, 10}},    // 0.5 to 0 then 1, 9.5 to 10
        {50, {1, 2, 10, 25, 40, 48, 50}}, // 2.5 to 2, 47.5 to 48
        {90, {1, 4, 18, 45, 72, 86, 89}}, // 0.9, 4.5 to 4, 85.5 to 86
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::CurveRanks(c.hydro), c.ranks) << c.hydro;
}

TEST_F(SimulatedScenarioTest, StorageCurvesAreTheRankedValuesOfEveryMonth) {
    const model::TReservoir& reservoir = *scenario->Reservoirs()[1];
    const int horizon = 20;
    QJsonObject data{{"H", scenario->nr_hydr_scenarios()}, {"N", scenario->NrSteps()}, {"horizon", horizon}};
    std::vector<double> volumes, levels;
    for (std::size_t i = 0; i < reservoir.StorageResults.size(); ++i) {
        volumes.push_back(reservoir.StorageResults[i] + reservoir.SpillResults[i]);
        levels.push_back(reservoir.VolumeToLevel(reservoir.StorageResults[i]));
    }
    data["volume"] = values(volumes);
    data["level"] = values(levels);
    for (const bool levelMode : {false, true}) {
        QJsonArray curves;
        for (const std::vector<double>& curve :
             app::EqualProbabilityCurves(*scenario, reservoir, horizon, levelMode))
            curves.append(values(curve));
        data[levelMode ? "curves_level" : "curves_volume"] = curves;
    }
    EXPECT_EQ(RunOracle("curves", data), "");
}

TEST_F(SimulatedScenarioTest, StoragePredictionDrawsFiveCurvesBetweenDeadStorageAndSpill) {
    app::TProbCurvesResForm form;
    model::TReservoir* first = scenario->Reservoirs()[0];
    ASSERT_TRUE(form.DrawCurves(first, 10000, false, false, false));
    EXPECT_EQ(form.Edit1().text().toInt(), scenario->NrSteps());
    const auto series = form.Chart1().chart()->series();
    ASSERT_EQ(series.size(), 7);
    EXPECT_EQ(series[0]->name(), "Dead storage");
    EXPECT_EQ(series[1]->name(), "Spill level");
    EXPECT_EQ(series[2]->name(), "Exc. probability:0.95");
    EXPECT_EQ(series[6]->name(), "Exc. probability:0.05");
    const auto curves = app::EqualProbabilityCurves(*scenario, *first, scenario->NrSteps(), false);
    const auto* median = static_cast<QLineSeries*>(series[4]);
    ASSERT_EQ(median->count(), scenario->NrSteps());
    for (int m = 0; m < median->count(); ++m)
        EXPECT_DOUBLE_EQ(median->at(m).y(), curves[2][m]);
    EXPECT_EQ(form.Chart1().chart()->title().toStdString(),
              "Equal-probability storage curves reservoir: " + first->NAME());
    keepScreenshot(form, "storage-prediction-volume");
    form.Panel3().click();
    EXPECT_EQ(form.Chart1().chart()->title().toStdString(),
              "Equal-probability level curves reservoir: " + first->NAME());
    form.ScrollBar1().setValue(12);
    EXPECT_EQ(static_cast<QLineSeries*>(form.Chart1().chart()->series()[2])->count(), 12);
    keepScreenshot(form, "storage-prediction-level");
    form.Button4().click();
    EXPECT_EQ(form.Reservoir(), scenario->Reservoirs()[scenario->Reservoirs().Count() - 1]) << "< wraps";
    form.Button5().click();
    EXPECT_EQ(form.Reservoir(), first) << "> wraps";
    EXPECT_FALSE(form.DrawCurves(first, 0, true, false, false));
}

// The visible items of a chart's scene: what a drawing leaves to be seen.
int visibleItems(QChartView& view) {
    int count = 0;
    for (const QGraphicsItem* item : view.scene()->items())
        count += item->isVisible();
    return count;
}

// The same once the chart has laid itself out: its legend takes room from the plot, and the dates then
// drawn under it follow the narrower plot.
int settledVisibleItems(QChartView& view) {
    int count = -1;
    for (int round = 0; round < 20 && count != visibleItems(view); ++round) {
        count = visibleItems(view);
        QApplication::processEvents();
    }
    return count;
}

// A command of the Results menu, which opens `form` modally, run inside the program's event loop as in
// the program; once the window shows, `whileOpen` does what the user does in it, then the window closes.
void fromResultsMenu(QDialog& form, const std::function<void()>& whileOpen,
                     const std::function<void()>& command) {
    QEventLoop program;
    QTimer::singleShot(0, &program, [&] {
        QTimer::singleShot(0, &form, [&] {
            QApplication::processEvents();
            whileOpen();
            QApplication::processEvents();
            form.reject();
        });
        command();
        program.quit();
    });
    program.exec();
}

// The visible texts of a chart's scene.
QStringList visibleTexts(QChartView& view) {
    QStringList texts;
    for (const QGraphicsItem* item : view.scene()->items())
        if (const auto* text = dynamic_cast<const QGraphicsTextItem*>(item); text && text->isVisible())
            texts << text->toPlainText();
    return texts;
}

// The storage curves drawn again and again, as the program does: the Results command draws them and
// opens the window, where the period and the mode change; a new run's results and a reopen draw them
// anew. Every drawing starts from a clean chart: one value axis and one date axis, and no more to be
// seen than a single drawing of the same curves shows.
TEST_F(SimulatedScenarioTest, StorageCurvesRedrawnAfterPeriodChangesAndReopensShowOneDrawing) {
    model::TReservoir* first = scenario->Reservoirs()[0];
    const int longest = scenario->NrSteps() * scenario->nr_hydr_scenarios();
    const auto open = [&](app::TProbCurvesResForm& form, const std::function<void()>& whileOpen) {
        fromResultsMenu(form, whileOpen, [&] {
            if (form.DrawCurves(first, longest, true, false, false))
                form.exec();
        });
    };
    int oneDrawing = 0;
    app::TProbCurvesResForm single;
    open(single, [&] { oneDrawing = settledVisibleItems(single.Chart1()); });

    app::TProbCurvesResForm form;
    open(form, [&] {
        form.Panel4().click();
        form.ScrollBar1().setValue(12);
        form.Panel3().click();
        form.ScrollBar1().setValue(scenario->NrSteps() - 1);
    });
    // A new run, then the window again: the volumes were drawn last.
    EXPECT_TRUE((new model::TSimulation(*scenario))->Execute());
    // One axis of each kind and one title each, the value axis's that of the mode shown.
    const auto expectOneDrawing = [&form](const char* valueTitle, const char* otherTitle) {
        QChart& chart = *form.Chart1().chart();
        EXPECT_EQ(chart.axes(Qt::Vertical).size(), 1);
        EXPECT_EQ(chart.axes(Qt::Horizontal).size(), 1);
        EXPECT_EQ(chart.series().size(), 7);
        const QStringList texts = visibleTexts(form.Chart1());
        EXPECT_EQ(texts.count(valueTitle), 1) << texts.join(" | ").toStdString();
        EXPECT_EQ(texts.count(otherTitle), 0) << texts.join(" | ").toStdString();
        EXPECT_EQ(texts.count("Month"), 1) << texts.join(" | ").toStdString();
    };
    open(form, [&] {
        form.Panel7().click();
        form.Panel7().click();
        form.Panel4().click();
        form.ScrollBar1().setValue(12);
        settledVisibleItems(form.Chart1());
        expectOneDrawing("Volume [hm3]", "Level [m]");
    });
    open(form, [&] {
        const int shown = settledVisibleItems(form.Chart1());
        EXPECT_EQ(form.Edit1().text().toInt(), scenario->NrSteps());
        expectOneDrawing("Level [m]", "Volume [hm3]");
        EXPECT_EQ(shown, oneDrawing);
        keepScreenshot(form, "storage-prediction-after-a-rerun");
    });
}

// The failure curves and the energy chart, opened again from the Results menu after the user changed
// them and after a new run: each chart shows one axis of each kind and one "Months" title.
TEST_F(SimulatedScenarioTest, FailureCurvesAndEnergyReopenedAfterARerunShowOneDrawing) {
    app::TFormFailureCurves failure;
    app::TEnergyForm energy;
    const auto expectOneDrawing = [](QChartView& view) {
        settledVisibleItems(view);
        EXPECT_EQ(view.chart()->axes(Qt::Vertical).size(), 1);
        EXPECT_EQ(view.chart()->axes(Qt::Horizontal).size(), 1);
        const QStringList texts = visibleTexts(view);
        EXPECT_EQ(texts.count("Months"), 1) << texts.join(" | ").toStdString();
    };
    const auto failureChart = [&failure] { return &failure.Chart(app::TFormFailureCurves::FailurePage); };
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        fromResultsMenu(
            failure,
            [&] {
                expectOneDrawing(*failureChart());
                failure.ScrollBar1().setValue(12);
                failure.PageControl1().setCurrentIndex(app::TFormFailureCurves::DeficitPage);
                failure.PageControl1().setCurrentIndex(app::TFormFailureCurves::FailurePage);
                failure.Panel7().click();
                expectOneDrawing(*failureChart());
            },
            [&] { failure.ShowFailureCurves(*scenario); });
        fromResultsMenu(
            energy,
            [&] {
                expectOneDrawing(energy.ChartEnergy());
                energy.cmbxETU().setCurrentIndex(0);
                emit energy.cmbxETU().activated(0);
                expectOneDrawing(energy.ChartEnergy());
            },
            [&] { energy.ShowEnergy(*scenario); });
        EXPECT_TRUE((new model::TSimulation(*scenario))->Execute());
    }
    EXPECT_TRUE(errors().empty()) << testing::PrintToString(errors());
}

// Seven curves do not fit one row of the chart's width: each title must still read whole in the
// legend, or the five probabilities cannot be told apart.
TEST_F(SimulatedScenarioTest, StoragePredictionLegendShowsEveryTitleWhole) {
    app::TProbCurvesResForm form;
    ASSERT_TRUE(form.DrawCurves(scenario->Reservoirs()[0], 12, true, false, false));
    // As large as a 1280x800 screen at the scale factor 2 leaves it.
    form.showNormal();
    form.resize(640, 400);
    QApplication::processEvents();
    QStringList shown;
    for (QGraphicsItem* item : form.Chart1().scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
            shown << text->toPlainText();
    for (QAbstractSeries* series : form.Chart1().chart()->series())
        EXPECT_TRUE(shown.contains(series->name()))
            << series->name().toStdString() << " not whole in: " << shown.join(" | ").toStdString();
    // The controls below the plot fit that width too, the print button at their end included.
    EXPECT_LE(form.minimumSizeHint().width(), 640);
    auto* print = form.findChild<QPushButton*>("SpeedButton1");
    ASSERT_TRUE(print);
    EXPECT_TRUE(form.rect().contains(QRect(print->mapTo(&form, QPoint(0, 0)), print->size())));
    form.hide();
}

TEST(MonthlyEnergy, FirmAtTheReliabilityAndSecondaryNeverNegative) {
    // Three years of twelve months: January 10, 20, 30; February 30, 20, 10; the rest 5.
    std::vector<double> energy(36, 5.0);
    energy[0] = 10, energy[12] = 20, energy[24] = 30;
    energy[1] = 30, energy[13] = 20, energy[25] = 10;
    // 50 per cent: index 2 - round(1.0) = 1 of the ascending values, the middle one.
    const auto half = app::MonthlyEnergy(energy, 50);
    EXPECT_EQ(half[0].Firm, 20);
    EXPECT_EQ(half[0].Secondary, 0) << "the mean of 10 and 20 is below the firm 20";
    EXPECT_EQ(half[1].Firm, 20);
    EXPECT_EQ(half[1].Secondary, 5) << "the mean of 30 and 20 less the firm 20";
    // 100 per cent: the smallest value.
    const auto all = app::MonthlyEnergy(energy, 100);
    EXPECT_EQ(all[0].Firm, 10);
    EXPECT_EQ(all[0].Secondary, 5);
    EXPECT_EQ(all[5].Firm, 5);
    EXPECT_EQ(all[5].Secondary, 0);
    // One year: the one value is its own mean, never a division by zero.
    const auto one = app::MonthlyEnergy(std::vector<double>(12, 7.0), 99);
    EXPECT_EQ(one[3].Firm, 7);
    EXPECT_EQ(one[3].Secondary, 0);
    const auto none = app::MonthlyEnergy({}, 99);
    EXPECT_EQ(none[0].Firm, 0);
    EXPECT_EQ(none[0].Secondary, 0);
}

TEST_F(SimulatedScenarioTest, EnergyFormDrawsFirmAndSecondaryEnergyOfEveryUnit) {
    app::TEnergyForm form;
    scenario->FirmEnergyReliability = 80;
    ASSERT_TRUE(form.PrepareEnergy(*scenario));
    const auto& units = scenario->EnergyTransformers();
    EXPECT_EQ(form.cmbxETU().count(), units.Count());
    EXPECT_EQ(form.cmbxETU().currentIndex(), units.Count() - 1);
    EXPECT_EQ(form.edtReliability().text(), "80");
    form.edtReliability().setText("75.5");
    form.CheckClick();
    EXPECT_EQ(form.Reliability(), 75.5);
    EXPECT_EQ(scenario->FirmEnergyReliability, 80) << "the form's reliability stays in the form";
    QJsonObject data{{"reliability", 75.5}};
    QJsonArray checked;
    for (int index = 0; index < units.Count(); ++index) {
        form.DrawEnergy(units[index]);
        const auto series = form.ChartEnergy().chart()->series();
        ASSERT_EQ(series.size(), 1);
        const auto sets = static_cast<QStackedBarSeries*>(series[0])->barSets();
        ASSERT_EQ(sets.size(), 2);
        EXPECT_EQ(sets[0]->label(), "Primary energy");
        EXPECT_EQ(sets[0]->objectName(), "BarSeries2");
        EXPECT_EQ(sets[1]->objectName(), "Series1");
        QJsonArray bars;
        for (int k = 0; k < 12; ++k)
            bars.append(QJsonArray{sets[0]->at(k), sets[1]->at(k)});
        checked.append(QJsonObject{{"name", QString::fromStdString(units[index]->NAME())},
                                   {"energy", values(units[index]->EnergyResults)},
                                   {"bars", bars}});
    }
    data["units"] = checked;
    EXPECT_EQ(RunOracle("energy_form", data), "");
    form.DrawEnergy(units[units.Count() - 1]);
    keepScreenshot(form, "energy-transformation");
}

TEST(EnergyForm, HoldsTheScopeGroupHiddenAndWithoutEffect) {
    app::TEnergyForm form;
    auto* scope = form.findChild<QGroupBox*>("GroupScope");
    ASSERT_NE(scope, nullptr);
    EXPECT_EQ(scope->title(), "Scope");
    EXPECT_FALSE(scope->isVisibleTo(&form));
    QStringList choices;
    for (const QRadioButton* choice : scope->findChildren<QRadioButton*>())
        choices << choice->text();
    EXPECT_EQ(choices, (QStringList{"Simulation Period", "Year"}));
}

TEST_F(SimulatedScenarioTest, EnergyFormRefusesAReliabilityOutside0To100) {
    app::TEnergyForm form;
    ASSERT_TRUE(form.PrepareEnergy(*scenario));
    for (const char* text : {"abc", "-1", "100.5", ""}) {
        box.clear();
        form.edtReliability().setText(text);
        form.CheckClick();
        EXPECT_EQ(errors(),
                  std::vector<std::string>{"The value for reliability should be a real number between 0 "
                                           "and 100"})
            << text;
        EXPECT_EQ(form.edtReliability().text(), "99");
        EXPECT_EQ(form.Reliability(), 99);
    }
}

// Every result form asks the ready check first and shows its reason instead of stale results.
TEST_F(SimulatedScenarioTest, EveryResultFormRefusesResultsOfAChangedNetworkOrOptions) {
    app::TFormFailure failure;
    app::TFormFailureCurves curves;
    app::TProbCurvesResForm storage;
    app::TEnergyForm energy;
    const std::vector<std::function<bool()>> opens{
        [&] { return failure.FillFailures(*scenario); },
        [&] { return curves.PrepareFailureCurves(*scenario); },
        [&] { return storage.DrawCurves(scenario->Reservoirs()[0], 12, true, false, false); },
        [&] { return energy.PrepareEnergy(*scenario); },
    };
    const std::string network =
        "The network properties have been modified since the last simulation. Execute a simulation first.";
    const std::string options =
        "The scenario options have been modified since the last simulation. Execute a simulation first.";
    for (std::size_t form = 0; form < opens.size(); ++form) {
        box.clear();
        ChangeNetwork();
        EXPECT_FALSE(opens[form]()) << form;
        scenario->SetNetworkChangedSinceRun(false);
        ChangeOptions();
        EXPECT_FALSE(opens[form]()) << form;
        scenario->SetOptionsChangedSinceRun(false);
        EXPECT_EQ(errors(), (std::vector<std::string>{network, options})) << form;
        EXPECT_TRUE(opens[form]()) << form;
    }
    EXPECT_EQ(failure.KvStringGrid1().RowCount(), scenario->Targets().Count() + 1);
}

// Twelve hydrologic scenarios: the highest drawn rank, 11, leaves out the wettest one of each month.
class ManyScenariosTest : public model_testing::SimulationTest {
protected:
    ManyScenariosTest() {
        model_testing::BuildRealisticNetwork(*scenario,
                                             {.Reservoirs = 2,
                                              .RiverNodes = 5,
                                              .Rivers = 6,
                                              .Aqueducts = 2,
                                              .BoreholeGroups = 1,
                                              .Pumps = 1,
                                              .Turbines = 1,
                                              .Targets = 6,
                                              .HydroScenarios = 12,
                                              .Years = 2},
                                             7);
        EXPECT_TRUE((new model::TSimulation(*scenario))->Execute())
            << testing::PrintToString(collector.shown);
    }
};

// The date axis ticks at the first of every month of the horizon where the dates fit; the volume axis
// reaches the largest storage plus spill of all hydrologic scenarios, also one that no drawn curve shows.
TEST_F(ManyScenariosTest, StoragePredictionTicksEveryMonthAndShowsTheWettestScenario) {
    model::TReservoir& reservoir = *scenario->Reservoirs()[0];
    const int horizon = 15;
    const int steps = scenario->NrSteps();
    ASSERT_EQ(scenario->nr_hydr_scenarios(), 12);
    // A flood in the last hydrologic scenario's third month, beyond every other value.
    const auto flooded = static_cast<std::size_t>(11 * steps + 2);
    reservoir.SpillResults.at(flooded) += 3 * reservoir.Capacity() + 100;
    const double wettest = reservoir.StorageResults.at(flooded) + reservoir.SpillResults.at(flooded);
    app::TProbCurvesResForm form;
    ASSERT_TRUE(form.DrawCurves(&reservoir, horizon, false, false, false));
    const auto curves = app::EqualProbabilityCurves(*scenario, reservoir, horizon, false);
    ASSERT_LT(*std::max_element(curves[4].begin(), curves[4].end()), wettest);
    auto* volumes = qobject_cast<QValueAxis*>(form.Chart1().chart()->axes(Qt::Vertical).value(0));
    ASSERT_NE(volumes, nullptr);
    EXPECT_GE(volumes->max(), wettest);

    // Shown wide, a tick and a date at the first of every month; shown narrow, at every k-th month, so
    // that the dates keep room to be read.
    const QDate start = QDate(1899, 12, 30).addDays(static_cast<qint64>(scenario->sim_start_date()));
    form.setWindowState(Qt::WindowNoState);
    form.show();
    for (const int width : {1600, 400}) {
        SCOPED_TRACE(width);
        form.resize(width, 700);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QApplication::processEvents();
        auto* months = qobject_cast<QCategoryAxis*>(form.Chart1().chart()->axes(Qt::Horizontal).value(0));
        ASSERT_NE(months, nullptr);
        const QStringList labels = months->categoriesLabels();
        ASSERT_GE(labels.size(), 2);
        const auto dateOf = [&](int month) { return start.addMonths(month).toString("dd/MM/yy"); };
        int step = 1;
        while (step < horizon && labels[1] != dateOf(1 + step))
            ++step;
        EXPECT_EQ(step == 1, width == 1600) << "step " << step;
        ASSERT_EQ(labels.size(), (horizon + step - 1) / step);
        for (int i = 0; i < labels.size(); ++i) {
            const int month = 1 + i * step;
            EXPECT_EQ(labels[i], dateOf(month));
            EXPECT_EQ(months->endValue(labels[i]),
                      static_cast<qreal>(QDateTime(start.addMonths(month), QTime(0, 0)).toMSecsSinceEpoch()));
        }
        keepScreenshot(form, QString("storage-prediction-months-%1").arg(width));
    }
}

} // namespace
} // namespace app_test
