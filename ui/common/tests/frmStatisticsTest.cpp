#include "ui/common/frmStatistics.h"

#include "platform/exception.h"
#include "tests/support/catalogueTest.h"
#include "tests/support/recordingPorts.h"
#include "tests/support/tempFolder.h"
#include "tslib/timeseries.h"
#include "ui/common/frmConfIntSettings.h"
#include "ui/common/frmProcessingDialog.h"
#include "ui/common/kvStringGrid.h"
#include "ui/common/statisticsChart.h"
#include "ui/common/tests/dialogDriver.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFontMetricsF>
#include <QGraphicsTextItem>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QValueAxis>
#include <QtCharts/QChartView>
#include <QtCharts/QScatterSeries>
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace ui;
using tslib::TTimeStep;

std::unique_ptr<tslib::TTimeseries> Series(TTimeStep step, const std::vector<double>& values) {
    auto series = std::make_unique<tslib::TTimeseries>();
    series->SetTimeStep(step);
    series->SetMUnit("hm3");
    tslib::TDateTime date = tslib::EncodeDate(2001, 1, 1);
    for (double value : values) {
        series->Add({.Date = date, .Value = value, .IsNull = false});
        date = step == TTimeStep::Monthly ? tslib::IncMonth(date) : tslib::IncMonth(date, 12);
    }
    return series;
}

void Shoot(QWidget& widget, const char* name) {
    QApplication::processEvents(); // lets the chart lay itself out
    if (const QByteArray shots = qgetenv("MORVANE_SCREENSHOTS"); !shots.isEmpty())
        widget.grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(QString::fromLatin1(name)));
}

using ui_test::Action;
using ui_test::Answer;

// Types `text` into the input box that the menu item opens; OK, or Cancel when `confirm` is false.
void Type(QWidget& form, const QString& item, const QString& text, bool confirm = true) {
    Answer<QInputDialog>(form, item, [&](QInputDialog& box) {
        box.setTextValue(text);
        confirm ? box.accept() : box.reject();
    });
}

const std::vector<double> kAnnual{112, 87, 143, 95, 160, 78, 121, 99, 134, 105, 88, 176, 116, 92, 128};

TEST(FrmStatistics, AnnualSeriesFillsTwoColumnTable) {
    TFrmStatistics form;
    form.show();
    const auto series =
        Series(TTimeStep::Annual, {112, 87, 143, 95, 160, 78, 121, 99, 134, 105, 88, 176, 116, 92, 128});
    form.LoadTimeseries(*series);
    auto* grid = form.findChild<TKvStringGrid*>("sgrdData");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->ColCount(), 2);
    EXPECT_EQ(grid->RowCount(), 78);
    EXPECT_EQ(grid->Cells(1, 0), "All data");
    EXPECT_EQ(grid->Cells(0, 1), "Data count");
    EXPECT_EQ(grid->Cells(1, 1), "15");
    EXPECT_EQ(grid->Cells(1, 2), "115.6");
    EXPECT_EQ(grid->Cells(1, 3), "28.37"); // stdev with ddof=1
    EXPECT_EQ(grid->Cells(0, 77), "LM-GEV Min (k spc.) Psi ");
    EXPECT_FALSE(grid->Cells(1, 77).isEmpty());
    // "Copy entire grid to clipbrd" copies the table as tab-separated lines.
    for (QAction* action : form.findChildren<QAction*>())
        if (action->text() == "Copy entire grid to clipbrd")
            action->trigger();
    const QStringList lines = QGuiApplication::clipboard()->text().split(QRegularExpression("\\r?\\n"));
    ASSERT_GE(lines.size(), 78);
    EXPECT_EQ(lines[1], "Data count\t15");
    auto* tabs = form.findChild<QTabBar*>("tabMonths");
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), "All data");
    EXPECT_EQ(form.MonthIndex(), 0);
    form.findChild<QTabWidget*>("pgctrlMain")->setCurrentIndex(1);
    form.resize(900, 560);
    Shoot(form, "statisticsTable.png");
}

TEST(FrmStatistics, OpensWithItsCurveTableWholeAndRoomForThePlot) {
    TFrmStatistics form;
    const auto series = Series(TTimeStep::Annual, {112, 87, 143, 95, 160, 78, 121, 99, 134, 105, 88, 176});
    form.LoadTimeseries(*series);
    form.show();
    QApplication::processEvents();
    for (const QWidget* title : form.findChild<QWidget*>("grpCurves")->findChildren<QWidget*>()) {
        if (qobject_cast<const QLabel*>(title) || qobject_cast<const QCheckBox*>(title)) {
            EXPECT_GE(title->width(), title->sizeHint().width()) << title->objectName().toStdString();
        }
    }
    // The 23 probability labels of the top axis stand apart.
    EXPECT_GE(form.Chart().plotArea().width(), 500);
    Shoot(form, "statisticsOpened.png");
}

TEST(FrmStatistics, MonthlySeriesStartsInOctober) {
    TFrmStatistics form;
    std::vector<double> values;
    for (int i = 0; i < 48; ++i)
        values.push_back(10 + (i * 7) % 13 + (i % 12));
    const auto series = Series(TTimeStep::Monthly, values);
    form.LoadTimeseries(*series);
    auto* grid = form.findChild<TKvStringGrid*>("sgrdData");
    EXPECT_EQ(grid->ColCount(), 14);
    EXPECT_EQ(grid->Cells(13, 0), "All data");
    EXPECT_EQ(grid->Cells(1, 1), "4"); // four Octobers
    EXPECT_EQ(grid->Cells(13, 1), "48");
    auto* tabs = form.findChild<QTabBar*>("tabMonths");
    ASSERT_EQ(tabs->count(), 13);
    EXPECT_EQ(form.MonthIndex(), 10);
    tabs->setCurrentIndex(3);
    EXPECT_EQ(form.MonthIndex(), 1);
    tabs->setCurrentIndex(12);
    EXPECT_EQ(form.MonthIndex(), 0);
    EXPECT_EQ(form.CurrentSample().GetCount(), 48);
}

// Clicks the tab at `position` the way a user reaches it: the bar's arrows first, until the tab is in
// sight.
void ClickTab(QTabBar& tabs, int position) {
    QList<QToolButton*> arrows = tabs.findChildren<QToolButton*>();
    std::sort(arrows.begin(), arrows.end(), [](auto* a, auto* b) { return a->x() < b->x(); });
    const auto arrowsLeft = [&] {
        int left = tabs.width();
        for (const QToolButton* arrow : arrows)
            if (arrow->isVisible())
                left = std::min(left, arrow->x());
        return left;
    };
    for (int clicks = 0; clicks < 40; ++clicks) {
        const QRect tab = tabs.tabRect(position);
        if (tab.left() >= 0 && tab.right() < arrowsLeft())
            break;
        QToolButton* arrow = tab.left() < 0 ? arrows.front() : arrows.back();
        ASSERT_TRUE(arrow->isVisible()) << "tab " << position << " out of sight and no arrow to it";
        QTest::mouseClick(arrow, Qt::LeftButton);
    }
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, tabs.tabRect(position).center());
}

// The Weibull points of the month shown.
QList<QPointF> ShownPoints(const TFrmStatistics& form) {
    return form.Chart().Points(0)->points();
}

// A monthly series shows a page per month and one for all data, under the plot and inside the window:
// each is reached by clicks and shows its own sample.
TEST(FrmStatistics, EveryMonthPageOfAMonthlySeriesIsInSightAndShowsItsMonth) {
    TFrmStatistics form;
    std::vector<double> values;
    for (int i = 0; i < 10 * 12; ++i)
        values.push_back(20 + 15 * (i % 12) + (i * 37) % 11); // each month its own level
    const auto series = Series(TTimeStep::Monthly, values);
    form.LoadTimeseries(*series);
    form.show();
    QApplication::processEvents();
    auto* tabs = form.findChild<QTabBar*>("tabMonths");
    ASSERT_EQ(tabs->count(), 13);
    ASSERT_TRUE(tabs->isVisible());
    const QRect shown(tabs->mapTo(&form, QPoint(0, 0)), tabs->size());
    EXPECT_TRUE(form.rect().contains(shown)) << shown.y() << "+" << shown.height() << " in " << form.height();
    EXPECT_GE(tabs->height(), tabs->sizeHint().height());
    Shoot(form, "statisticsMonthly.png");
    // October is shown first; every other page in turn, then back.
    QList<QPointF> before = ShownPoints(form);
    const std::array<int, 13> months = {10, 11, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
    for (const int position : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0}) {
        ClickTab(*tabs, position);
        ASSERT_EQ(tabs->currentIndex(), position);
        EXPECT_EQ(form.MonthIndex(), months[position]);
        const QList<QPointF> after = ShownPoints(form);
        EXPECT_EQ(after.size(), position == 12 ? 120 : 10) << position;
        EXPECT_NE(after, before) << position;
        before = after;
    }
    form.resize(form.minimumSize());
    QApplication::processEvents();
    EXPECT_TRUE(form.rect().contains(QRect(tabs->mapTo(&form, QPoint(0, 0)), tabs->size())));
    Shoot(form, "statisticsMonthlySmallest.png");
}

// The probability labels that do not fit the plot's width are thinned, the rounder ones kept.
TEST(StatisticsPlot, ThinnedMarksKeepTheRoundestApart) {
    using statistics::TGridMark;
    const std::vector<TGridMark> marks = {{-3, "0.1%", 2}, {-2.9, "0.2%", 5}, {-1, "10%", 1},
                                          {0, "50%", 0},   {0.2, "40%", 5},   {1, "90%", 1}};
    const auto texts = [](const std::vector<TGridMark>& kept) {
        std::vector<std::string> result;
        for (const TGridMark& mark : kept)
            result.push_back(mark.Text);
        return result;
    };
    // 100 pixels a unit. 10 pixels apart: all stand. 25: the neighbours of 0.1 % and of 50 %, closer and
    // less round, go. 150: 10 % and 90 %, a unit from 50 %, go too. 1000: only 50 % is left.
    EXPECT_EQ(texts(statistics::ThinnedMarks(marks, {-3.5, 3.5}, 700, 10)),
              (std::vector<std::string>{"0.1%", "0.2%", "10%", "50%", "40%", "90%"}));
    EXPECT_EQ(texts(statistics::ThinnedMarks(marks, {-3.5, 3.5}, 700, 25)),
              (std::vector<std::string>{"0.1%", "10%", "50%", "90%"}));
    EXPECT_EQ(texts(statistics::ThinnedMarks(marks, {-3.5, 3.5}, 700, 150)),
              (std::vector<std::string>{"0.1%", "50%"}));
    EXPECT_EQ(texts(statistics::ThinnedMarks(marks, {-3.5, 3.5}, 700, 1000)),
              (std::vector<std::string>{"50%"}));
}

TEST(FrmStatistics, RejectsDailySeriesAndResetChecksNormal) {
    TFrmStatistics form;
    const auto daily = Series(TTimeStep::Daily, {1, 2, 3});
    EXPECT_THROW(form.LoadTimeseries(*daily), platform::Exception);
    for (int i = 0; i < 27; ++i)
        form.CurveBox(i)->setChecked(true);
    form.findChild<QPushButton*>("btnReset")->click();
    EXPECT_TRUE(form.CurveBox(0)->isChecked());
    for (int i = 1; i < 27; ++i)
        EXPECT_FALSE(form.CurveBox(i)->isChecked()) << i;
}

TEST(FrmStatistics, PlotsPointsAndCurvesOnProbabilityPaper) {
    TFrmStatistics form;
    form.show();
    form.resize(900, 560);
    const auto series =
        Series(TTimeStep::Annual, {112, 87, 143, 95, 160, 78, 121, 99, 134, 105, 88, 176, 116, 92, 128});
    form.LoadTimeseries(*series);
    TStatisticsChart& chart = form.Chart();
    EXPECT_TRUE(chart.Curve(0)->isVisible());
    EXPECT_FALSE(chart.Curve(9)->isVisible());
    // Of the 121 steps from 0 to 1.33 x 176 those with an exceedance above 0.9998 are left out.
    EXPECT_GT(chart.Curve(0)->count(), 90);
    EXPECT_LT(chart.Curve(0)->count(), 121);
    auto* weibull = form.findChild<QCheckBox*>("chkWeibullPoints");
    EXPECT_TRUE(chart.Points(0)->isVisible());
    EXPECT_EQ(chart.Points(0)->count(), 15);
    EXPECT_DOUBLE_EQ(chart.Points(0)->at(0).y(), 176);
    weibull->setChecked(false);
    EXPECT_FALSE(chart.Points(0)->isVisible());
    weibull->setChecked(true);
    // Every grid line is drawn; its labels as many as stand a line's height apart, 50 % among them.
    EXPECT_EQ(chart.GridPoint()->count(), 23);
    QCategoryAxis& probabilities = *chart.ProbabilityAxis();
    const QStringList labels = probabilities.categoriesLabels();
    EXPECT_TRUE(labels.contains("50%"));
    EXPECT_GE(labels.size(), 11);
    EXPECT_LE(labels.size(), 23);
    const double pixels = chart.plotArea().width() / (probabilities.max() - probabilities.min());
    for (int k = 1; k < labels.size(); ++k)
        EXPECT_GE((probabilities.endValue(labels[k]) - probabilities.endValue(labels[k - 1])) * pixels,
                  QFontMetricsF(probabilities.labelsFont()).height())
            << labels[k - 1].toStdString() << " " << labels[k].toStdString();

    // "Set Max X Value" holds for one redraw only.
    form.SetUserMaxValue(500);
    form.Redraw();
    EXPECT_DOUBLE_EQ(form.ValueAxisRange().Max, 500);
    form.Redraw();
    EXPECT_DOUBLE_EQ(form.ValueAxisRange().Max, 1.33 * 176);

    Shoot(form, "statisticsNormal.png");
    form.SelectPaper(2); // log normal
    EXPECT_TRUE(form.findChild<QCheckBox*>("chkLogarithmic")->isChecked());
    EXPECT_EQ(form.PaperKind(), tslib::TProbabilityPaper::Normal);
    EXPECT_NE(qobject_cast<QLogValueAxis*>(chart.ValueAxis()), nullptr);
    EXPECT_DOUBLE_EQ(form.ValueAxisRange().Max, 1000);
    Shoot(form, "statisticsLogNormal.png");

    form.SelectPaper(3); // Gumbel Max
    EXPECT_FALSE(form.findChild<QCheckBox*>("chkLogarithmic")->isChecked());
    form.CurveBox(9)->setChecked(true);
    EXPECT_TRUE(chart.Curve(9)->isVisible());
    EXPECT_GT(chart.Curve(9)->count(), 50);
    Shoot(form, "statisticsGumbel.png");
}

// A monthly series of 50 years on "All data", in a window of the 1280x800 screen at the scale factor 2:
// 600 points, most of them packed in the middle of the paper.
class DenseStatistics : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<double> values;
        for (int i = 0; i < 50 * 12; ++i)
            values.push_back(60 + 25 * std::sin(i * 0.7) + (i * 37) % 11);
        series = Series(TTimeStep::Monthly, values);
        form.LoadTimeseries(*series);
        form.show();
        form.resize(640, 400);
        auto* tabs = form.findChild<QTabBar*>("tabMonths");
        tabs->setCurrentIndex(tabs->count() - 1);
        QApplication::processEvents();
        view = form.findChild<QChartView*>("chrtStatistics");
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(form.MonthIndex(), 0);
    }

    std::unique_ptr<tslib::TTimeseries> series;
    TFrmStatistics form;
    QChartView* view = nullptr;
};

TEST_F(DenseStatistics, PointsStayVisibleWhereTheyLieDense) {
    QScatterSeries& weibull = *form.Chart().Points(0);
    ASSERT_EQ(weibull.count(), 600);
    // Each point series is outlined in its own colour, never in the background's white.
    for (int i = 0; i < 4; ++i) {
        const QScatterSeries& points = *form.Chart().Points(i);
        EXPECT_EQ(points.pen().color(), points.brush().color()) << points.objectName().toStdString();
        EXPECT_NE(points.pen().color(), QColor(Qt::white)) << points.objectName().toStdString();
    }
    // The centre of every drawn point shows a point, whatever its neighbours draw over it.
    const QImage image = view->grab().toImage();
    const double ratio = image.devicePixelRatio();
    int erased = 0;
    for (const QPointF& point : weibull.points()) {
        const QPointF inChart = form.Chart().mapToPosition(point, &weibull);
        const QPoint inView = view->mapFromScene(form.Chart().mapToScene(inChart));
        const QColor shown = image.pixelColor((QPointF(inView) * ratio).toPoint());
        if (shown.lightness() > 235)
            ++erased;
    }
    EXPECT_EQ(erased, 0);
    Shoot(form, "statisticsDense.png");
}

TEST_F(DenseStatistics, ACutTitleIsWholeInItsTooltip) {
    const QString title = form.Chart().ProbabilityAxis()->titleText();
    EXPECT_EQ(title, "Exceedance probability (%) - scale: Normal distribution");
    // The narrow chart cuts the probability axis' title.
    const QGraphicsTextItem* cut = nullptr;
    for (const QGraphicsItem* item : view->scene()->items())
        if (const auto* text = qgraphicsitem_cast<const QGraphicsTextItem*>(item);
            text && text->isVisible() && text->toPlainText().endsWith("...") &&
            title.startsWith(text->toPlainText().chopped(3)))
            cut = text;
    ASSERT_NE(cut, nullptr) << "the title is not cut at this width";
    const QPoint over = view->mapFromScene(cut->sceneBoundingRect().center());
    QHelpEvent help(QEvent::ToolTip, over, view->viewport()->mapToGlobal(over));
    QApplication::sendEvent(view->viewport(), &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), title);
    QToolTip::hideText();
}

TEST(FrmStatistics, ForecastsAndTestsFillTheGrid) {
    TFrmStatistics form;
    form.show();
    form.resize(900, 560);
    const auto series =
        Series(TTimeStep::Annual, {112, 87, 143, 95, 160, 78, 121, 99, 134, 105, 88, 176, 116, 92, 128});
    form.LoadTimeseries(*series);
    auto* grid = form.findChild<TKvStringGrid*>("sgrdData");
    using ui::statistics::TForecastKind;
    form.ShowForecasts(TForecastKind::ReturnPeriodMax, 1); // p = 1: no table
    EXPECT_EQ(grid->RowCount(), 78);
    form.ShowForecasts(TForecastKind::Probability, 90);
    EXPECT_EQ(form.findChild<QTabWidget*>("pgctrlMain")->currentIndex(), 1);
    EXPECT_EQ(grid->RowCount(), 28);
    EXPECT_EQ(grid->Cells(0, 0), "All data - F= 90 %");
    EXPECT_EQ(grid->Cells(0, 1), "Normal");
    EXPECT_EQ(grid->Cells(1, 1), "151.96"); // scipy: norm(m, s).ppf(0.9)
    form.ShowForecasts(TForecastKind::Value, 150);
    EXPECT_EQ(grid->ColCount(), 5);
    EXPECT_EQ(grid->Cells(0, 0), "All data - Value= 150");
    EXPECT_EQ(grid->Cells(1, 1), "88.74"); // scipy: norm(m, s).cdf(150)
    form.ShowTest(ui::statistics::TTestKind::KolmogorovSmirnov, 0);
    EXPECT_EQ(grid->ColCount(), 6);
    EXPECT_EQ(grid->Cells(0, 0), "Kolmogorov-Smirnov test for:All data");
    EXPECT_EQ(grid->Cells(5, 0), "DMax");
    EXPECT_EQ(grid->Cells(1, 1), "ACCEPT");
    form.ShowTest(ui::statistics::TTestKind::XSquare, 4);
    EXPECT_EQ(grid->Cells(5, 0), "Pearson Param.");
    EXPECT_FALSE(grid->Cells(4, 1).isEmpty());
    Shoot(form, "statisticsXSquare.png");
}

TEST(FrmStatistics, SettingsDialogKeepsItsChoiceOnlyOnOK) {
    TFrmStatistics form;
    TFrmConfIntSettings& dialog = form.SettingsDialog();
    QTimer::singleShot(0, &dialog, [&] {
        dialog.findChild<QRadioButton*>("rgrpMCCountItem2")->click();
        dialog.findChild<QPushButton*>("btnCancel")->click();
    });
    form.EditConfidenceSettings();
    QTimer::singleShot(0, &dialog, [&] {
        EXPECT_TRUE(dialog.findChild<QRadioButton*>("rgrpMCCountItem1")->isChecked()); // cancelled
        dialog.findChild<QRadioButton*>("rgrpMCCountItem0")->click();
        dialog.findChild<QRadioButton*>("rgrpMCPointsCountItem0")->click();
        dialog.findChild<QRadioButton*>("rgrpMCConfidenceItem3")->click();
        dialog.findChild<QPushButton*>("btnOK")->click();
    });
    form.EditConfidenceSettings();
    EXPECT_EQ(dialog.Indices().Iterations, 0);
    EXPECT_EQ(dialog.Indices().Confidence, 3);
}

TEST(FrmStatistics, ConfidenceLimitsOfTheChosenCurve) {
    TFrmStatistics form;
    form.show();
    form.resize(900, 560);
    const auto series =
        Series(TTimeStep::Annual, {112, 87, 143, 95, 160, 78, 121, 99, 134, 105, 88, 176, 116, 92, 128});
    form.LoadTimeseries(*series);
    QTimer::singleShot(0, &form.SettingsDialog(), [&] {
        form.SettingsDialog().SetIndices({0, 0, 3}); // 30000 iterations, 5 points, 99.9 %
        form.SettingsDialog().accept();
    });
    form.EditConfidenceSettings();
    TStatisticsChart& chart = form.Chart();
    auto* values = qobject_cast<QValueAxis*>(chart.axes(Qt::Vertical).value(0));
    ASSERT_NE(values, nullptr);
    const double top = values->max();
    form.DrawConfidenceLimits(8); // Gumbel Max
    // At 99.9 % from 15 values the upper limits of the rarer quantiles lie far above the sample; the
    // plot keeps its scale and cuts the lines at its edge rather than shrink the sample to a corner.
    EXPECT_EQ(values->max(), top);
    EXPECT_GT(chart.Limit(TStatisticsChart::HighConfidenceLimit)->at(4).y(), top);
    EXPECT_TRUE(chart.Curve(9)->isVisible());
    EXPECT_FALSE(chart.Curve(0)->isVisible());
    for (int limit = 0; limit < 4; ++limit) {
        QLineSeries* line = chart.Limit(static_cast<TStatisticsChart::TLimit>(limit));
        EXPECT_TRUE(line->isVisible());
        EXPECT_EQ(line->count(), 5);
    }
    EXPECT_EQ(chart.Limit(TStatisticsChart::LowConfidenceLimit)->name(), "Confidence interval limits 99.9%");
    // The confidence band holds the fitted curve.
    const QPointF middle = chart.Limit(TStatisticsChart::LowConfidenceLimit)->at(2);
    EXPECT_LT(middle.y(), chart.Limit(TStatisticsChart::HighConfidenceLimit)->at(2).y());
    EXPECT_TRUE(form.isEnabled());
    EXPECT_FALSE(form.ProcessingDialog().isVisible());
    Shoot(form, "statisticsConfidence.png");

    form.ShowConfidenceForecasts(0.5);
    auto* grid = form.findChild<TKvStringGrid*>("sgrdData");
    EXPECT_EQ(grid->ColCount(), 8);
    EXPECT_EQ(grid->RowCount(), 7); // header, five points, the interpolated row
    EXPECT_EQ(grid->Cells(0, 0), "Gumbel Max");
    EXPECT_EQ(grid->Cells(4, 0), "Upper Sample limits 99.9%");
    EXPECT_EQ(grid->Cells(5, 0), "Lower Sample limits 99.9%");
    EXPECT_EQ(grid->Cells(6, 0), "Upper Confidence interval limits 99.9%");
    EXPECT_EQ(grid->Cells(7, 0), "Lower Confidence interval limits 99.9%");
    // Titles longer than their columns are said whole in their tooltips, as are the page titles.
    for (int column = 0; column < 8; ++column)
        EXPECT_EQ(grid->item(0, column)->toolTip(), grid->Cells(column, 0)) << column;
    auto* pages = form.findChild<QTabWidget*>("pgctrlMain");
    EXPECT_EQ(pages->tabToolTip(1), "Parameter evaluation - Forecasts");
    EXPECT_EQ(grid->Cells(0, 6), "Interpolated");
    EXPECT_EQ(grid->Cells(1, 6), "50%");
    for (int row = 1; row <= 6; ++row) {
        EXPECT_GE(grid->Cells(4, row).toDouble(), grid->Cells(5, row).toDouble()) << row;
        EXPECT_GE(grid->Cells(6, row).toDouble(), grid->Cells(7, row).toDouble()) << row;
    }
    Shoot(form, "statisticsConfidenceTable.png");
    form.Redraw(true); // any redraw hides the limits
    EXPECT_FALSE(chart.Limit(TStatisticsChart::LowSampleLimit)->isVisible());
    EXPECT_THROW(form.ShowConfidenceForecasts(std::nullopt), platform::Exception);
}

TEST(FrmStatistics, ConfidenceLimitsSayWhereTheyAreTheSampleLimits) {
    // A short sample of maxima under a Pareto fit by L-moments: at the rare quantiles the corrected
    // band misses the fitted quantile, and the raw limits stand in; the chart says at how many points.
    TFrmStatistics form;
    form.show();
    form.resize(900, 560);
    const auto series = Series(
        TTimeStep::Annual, {47.7, 31.62, 55.9, 38.41, 72.3, 44.02, 35.17, 61.85, 29.94, 50.6, 41.3, 83.1});
    form.LoadTimeseries(*series);
    QTimer::singleShot(0, &form.SettingsDialog(), [&] {
        form.SettingsDialog().SetIndices({0, 1, 1}); // 30000 iterations, 10 points, 95 %
        form.SettingsDialog().accept();
    });
    form.EditConfidenceSettings();
    form.DrawConfidenceLimits(23); // Pareto, L-moments
    TStatisticsChart& chart = form.Chart();
    const QRegularExpressionMatch match =
        QRegularExpression("^At (\\d+) of 10 points the confidence limits are the sample limits$")
            .match(chart.title());
    ASSERT_TRUE(match.hasMatch()) << chart.title().toStdString();
    // At such a point the confidence line lies on the sample line.
    int shared = 0;
    for (int i = 0; i < 10; ++i)
        if (chart.Limit(TStatisticsChart::LowConfidenceLimit)->at(i) ==
                chart.Limit(TStatisticsChart::LowSampleLimit)->at(i) &&
            chart.Limit(TStatisticsChart::HighConfidenceLimit)->at(i) ==
                chart.Limit(TStatisticsChart::HighSampleLimit)->at(i))
            ++shared;
    EXPECT_EQ(shared, match.captured(1).toInt());
    Shoot(form, "statisticsConfidenceSampleLimits.png");
    form.Redraw(true); // hiding the limits takes the remark away
    EXPECT_TRUE(chart.title().isEmpty());
}

TEST(FrmStatistics, StopEndsALongConfidenceRun) {
    TFrmStatistics form;
    form.show();
    const auto series =
        Series(TTimeStep::Annual, {112, 87, 143, 95, 160, 78, 121, 99, 134, 105, 88, 176, 116, 92, 128});
    form.LoadTimeseries(*series);
    QTimer::singleShot(0, &form.SettingsDialog(), [&] {
        form.SettingsDialog().SetIndices({2, 2, 1}); // 120000 iterations, 20 points
        form.SettingsDialog().accept();
    });
    form.EditConfidenceSettings();
    // Once the first point is done, a click on Stop is queued; the run sees it when it lets events through.
    auto* progress = form.ProcessingDialog().findChild<QProgressBar*>("ProgressBar");
    QObject::connect(progress, &QProgressBar::valueChanged, progress, [&](int value) {
        if (value == 1)
            QTimer::singleShot(0, progress,
                               [&] { form.ProcessingDialog().findChild<QPushButton*>("bntStop")->click(); });
    });
    try {
        form.DrawConfidenceLimits(1);
        ADD_FAILURE() << "the run was not stopped";
    } catch (const EStopByUser& stop) {
        EXPECT_STREQ(stop.what(), "Process terminated by user");
    }
    EXPECT_EQ(progress->value(), 1);
    EXPECT_TRUE(form.isEnabled());
    EXPECT_FALSE(form.ProcessingDialog().isVisible());
    for (int limit = 0; limit < 4; ++limit) {
        EXPECT_FALSE(form.Chart().Limit(static_cast<TStatisticsChart::TLimit>(limit))->isVisible());
        EXPECT_EQ(form.Chart().Limit(static_cast<TStatisticsChart::TLimit>(limit))->count(), 0);
    }
    form.ShowForecasts(ui::statistics::TForecastKind::Probability, 90); // still usable
    EXPECT_EQ(form.findChild<TKvStringGrid*>("sgrdData")->Cells(1, 1), "151.96");
}

TEST(FrmStatistics, InputBoxesOfForecastsTestsAndOptions) {
    testing_support::RecordingUserPorts ports;
    TFrmStatistics form;
    form.show();
    const auto series = Series(TTimeStep::Annual, kAnnual);
    form.LoadTimeseries(*series);
    auto* grid = form.findChild<TKvStringGrid*>("sgrdData");
    QString prompt;
    Answer<QInputDialog>(form, "To a return period (Max)", [&](QInputDialog& box) {
        prompt = box.labelText();
        EXPECT_EQ(box.windowTitle(), prompt);
        EXPECT_EQ(box.textValue(), "100");
        box.setTextValue("10");
        box.accept();
    });
    EXPECT_EQ(prompt, "Enter return period (Max) in years");
    EXPECT_EQ(grid->Cells(0, 0), "All data - T(Max)= 10 y");
    EXPECT_EQ(grid->Cells(1, 1), "151.96"); // the same quantile as F = 90 %
    Type(form, "To a value", "150", false); // cancelled: the table stays
    EXPECT_EQ(grid->ColCount(), 2);

    // 15 values allow 4 classes only; at 4 classes a 3-parameter fit leaves no degree of freedom.
    Type(form, "X-Square test", "5");
    ASSERT_EQ(ports.messageBox.messages().size(), 1u);
    EXPECT_EQ(ports.messageBox.messages()[0].text, "Number of classes shold be between 4 and n/5=4");
    Answer<QInputDialog>(form, "X-Square test", [](QInputDialog& box) {
        EXPECT_EQ(box.textValue(), "4");
        box.accept();
    });
    EXPECT_EQ(grid->Cells(0, 0), "X-Square test for All data");
    EXPECT_EQ(grid->Cells(0, 1), "Normal");
    EXPECT_FALSE(grid->Cells(5, 1).isEmpty());
    int galton = 1;
    while (galton < 27 && grid->Cells(0, galton) != "Galton")
        ++galton;
    ASSERT_LT(galton, 27);
    for (int column = 1; column <= 5; ++column)
        EXPECT_TRUE(grid->Cells(column, galton).isEmpty()) << column;

    // "Set Max X Value" widens the value axis; a GEV shape outside its range is clamped.
    Type(form, "Set Max X Value", "400");
    auto* values = qobject_cast<QValueAxis*>(form.Chart().axes(Qt::Vertical).value(0));
    ASSERT_NE(values, nullptr);
    EXPECT_GE(values->max(), 400);
    Type(form, "Specify K (GEV shape parm.)", "0.9");
    EXPECT_DOUBLE_EQ(form.GEVShape(), 0.5);
}

TEST(FrmStatistics, TruncatedToZeroCountsNegativeValuesAsZero) {
    TFrmStatistics form;
    form.show();
    const auto series = Series(TTimeStep::Annual, {-20, 10, 30, 40, 60});
    form.LoadTimeseries(*series);
    auto* grid = form.findChild<TKvStringGrid*>("sgrdData");
    ASSERT_EQ(grid->Cells(0, 2), "Mean value");
    EXPECT_EQ(grid->Cells(1, 2), "28"); // (0 + 10 + 30 + 40 + 60) / 5
    Action(form, "Truncated to 0")->trigger();
    EXPECT_EQ(grid->Cells(1, 2), "24"); // (-20 + 10 + 30 + 40 + 60) / 5
    Action(form, "Truncated to 0")->trigger();
    EXPECT_EQ(grid->Cells(1, 2), "28");
}

TEST(FrmStatistics, PrintUsesThePageChosenInPrintSetup) {
    testing_support::TempFolder folder;
    const QString pdf = QString::fromStdString((folder.path() / "chart.pdf").string());
    TFrmStatistics form;
    form.show();
    form.resize(900, 560);
    const auto series = Series(TTimeStep::Annual, kAnnual);
    form.LoadTimeseries(*series);
    Answer<QPageSetupDialog>(form, "Print Setup", [](QPageSetupDialog& dialog) {
        dialog.findChild<QRadioButton*>("landscape")->click();
        dialog.accept();
    });
    QPageLayout::Orientation printed = QPageLayout::Portrait;
    Answer<QPrintDialog>(form, "Print Chart", [&](QPrintDialog& dialog) {
        printed = dialog.printer()->pageLayout().orientation();
        auto* printers = dialog.findChild<QComboBox*>("printers");
        printers->setCurrentIndex(printers->count() - 1); // print to a PDF file
        dialog.findChild<QLineEdit*>("filename")->setText(pdf);
        dialog.accept();
    });
    EXPECT_EQ(printed, QPageLayout::Landscape);
    std::ifstream file(pdf.toStdString(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.substr(0, 5), "%PDF-");
    EXPECT_GT(text.size(), 5000u);
}

class FrmStatisticsTranslation : public testing_support::GreekCatalogueTest {};

TEST_F(FrmStatisticsTranslation, TheWindowAndItsDialogsAreTranslatedAsWholeForms) {
    useGreekCatalogue({{"Distribution plots", "Διαγράμματα κατανομών"},
                       {"Forecasts", "Προβλέψεις"},
                       {"Reset", "Επαναφορά"},
                       {"Processing", "Επεξεργασία"},
                       {"Stop", "Διακοπή"},
                       {"Confidence interval settings", "Ρυθμίσεις διαστήματος εμπιστοσύνης"},
                       {"Cancel", "Άκυρο"}});
    TFrmStatistics form;
    auto* tabs = form.findChild<QTabWidget*>("pgctrlMain");
    EXPECT_EQ(tabs->tabText(0), "Διαγράμματα κατανομών");
    EXPECT_EQ(tabs->tabText(1), "Parameter evaluation - Forecasts"); // not in the catalogue
    bool menu = false;
    for (QAction* action : form.findChild<QMenuBar*>()->actions())
        menu = menu || action->text() == "Προβλέψεις";
    EXPECT_TRUE(menu);
    EXPECT_EQ(form.findChild<QPushButton*>("btnReset")->text(), "Επαναφορά");
    EXPECT_EQ(form.ProcessingDialog().windowTitle(), "Επεξεργασία");
    EXPECT_EQ(form.ProcessingDialog().findChild<QPushButton*>("bntStop")->text(), "Διακοπή");
    EXPECT_EQ(form.SettingsDialog().windowTitle(), "Ρυθμίσεις διαστήματος εμπιστοσύνης");
    EXPECT_EQ(form.SettingsDialog().findChild<QPushButton*>("btnCancel")->text(), "Άκυρο");
}

TEST(FrmStatistics, GEVShapeIsClamped) {
    TFrmStatistics form;
    form.SetGEVShape(0.7);
    EXPECT_DOUBLE_EQ(form.GEVShape(), 0.5);
    form.SetGEVShape(0);
    EXPECT_DOUBLE_EQ(form.GEVShape(), 0.001);
}

} // namespace
