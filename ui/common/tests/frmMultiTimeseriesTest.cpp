#include "ui/common/frmMultiTimeseries.h"

#include "platform/exception.h"
#include "tests/support/activeWindow.h"
#include "tests/support/recordingPorts.h"
#include "tests/support/tempFolder.h"
#include "tslib/multiTimeseries.h"
#include "ui/common/frmStatistics.h"
#include "ui/common/frmTSeriesGraph.h"
#include "ui/common/frmTimeseriesProperties.h"
#include "ui/common/sectionStatistics.h"
#include "ui/common/tsDialogs.h"
#include "ui/common/tsgrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace ui;
using tslib::EncodeDate;
using tslib::TTimeStep;

// Two monthly sections over 2010 with values section * 100 + month; one null in section 2.
std::unique_ptr<tslib::TMultiTimeseries> TwoSections() {
    auto multi = std::make_unique<tslib::TMultiTimeseries>(tslib::TBuiltInFlags());
    multi->SetTimeStep(TTimeStep::Monthly);
    multi->SetTitle("Runoff");
    multi->SetSectionCount(2);
    for (int section = 1; section <= 2; ++section)
        for (int month = 1; month <= 12; ++month)
            multi->Sections(section).Add({.Date = EncodeDate(2010, month, 1),
                                          .Value = section * 100.0 + month,
                                          .IsNull = section == 2 && month == 5,
                                          .Status = tslib::TTsRecordStatus::Unmodified});
    return multi;
}

// Runs `act` on the modal window the next call opens.
template <typename Window> void WhenModal(std::function<void(Window&)> act) {
    QTimer::singleShot(0, [act] {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        act(*window);
    });
}

void KeepScreenshot(QWidget& window, const QString& name) {
    const QByteArray folder = qgetenv("MORVANE_SCREENSHOTS");
    if (!folder.isEmpty())
        window.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name + ".png"));
}

TEST(SectionStatistics, StandardDeviationKeepsItsDigitsFarFromZero) {
    // Sums of squares of 1e9 + k lose every digit of the spread in doubles; the deviations do not.
    const std::vector<double> values = {1e9 + 1, 1e9 + 2, 1e9 + 3};
    const TSectionStatistics result = SectionStatisticsOf(values);
    EXPECT_EQ(result.Count, 3);
    EXPECT_DOUBLE_EQ(*result.Mean, 1e9 + 2);
    EXPECT_DOUBLE_EQ(*result.StdDev, 1.0);
    EXPECT_FALSE(result.Percentiles[0]);
}

TEST(SectionStatistics, PercentilesInterpolateFromTwentyValues) {
    std::vector<double> values;
    for (int value = 20; value >= 1; --value)
        values.push_back(value * 0.5 + (value == 7 ? 0.25 : 0));
    const TSectionStatistics result = SectionStatisticsOf(values);
    // Sorted: 0.5, 1.0, ..., 3.0, 3.75, 4.0 ...; x = 20 q, k = floor(x): v[k] + (v[k+1] - v[k])(x - k).
    EXPECT_DOUBLE_EQ(*result.Percentiles[0], 1.5);  // x = 2: v[2]
    EXPECT_DOUBLE_EQ(*result.Percentiles[2], 3.75); // x = 6: v[6] = 3.5 + 0.25
    EXPECT_DOUBLE_EQ(*result.Percentiles[8], 9.5);  // x = 18: v[18]
    EXPECT_DOUBLE_EQ(*result.Min, 0.5);
    EXPECT_DOUBLE_EQ(*result.Max, 10.0);
}

class PropertiesDialogTest : public ::testing::Test {
protected:
    testing_support::RecordingUserPorts ports;
    TTimeseriesPropertiesDialog dialog;
};

TEST_F(PropertiesDialogTest, FiveMinuteStandsFirstAndUnspecifiedLast) {
    dialog.TimeStep = 7;
    dialog.DateOffset = 0.5;
    dialog.DateOffsetUnspecified = false;
    WhenModal<TFrmTimeseriesProperties>([](TFrmTimeseriesProperties& window) {
        KeepScreenshot(window, "series-properties");
        EXPECT_EQ(window.CmbTimeStep->currentText(), "Five-minute");
        EXPECT_EQ(window.EdtDateOffset->text(), "720");
        window.CmbTimeStep->setCurrentIndex(window.CmbTimeStep->count() - 1);
        window.EdtDateOffset->clear();
        window.BtnOk->click();
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.TimeStep, 0);
    EXPECT_TRUE(dialog.DateOffsetUnspecified);
    EXPECT_DOUBLE_EQ(dialog.DateOffset, 0.5);
}

TEST_F(PropertiesDialogTest, DailyDisablesYearAndOffsetButKeepsThem) {
    dialog.TimeStep = 5;
    dialog.HydrologicalYear = true;
    WhenModal<TFrmTimeseriesProperties>([](TFrmTimeseriesProperties& window) {
        EXPECT_TRUE(window.ChkHydrologicalYear->isEnabled());
        window.CmbTimeStep->setCurrentIndex(TFrmTimeseriesProperties::PositionOfTimeStep(3));
        EXPECT_FALSE(window.ChkHydrologicalYear->isEnabled());
        EXPECT_FALSE(window.EdtDateOffset->isEnabled());
        EXPECT_TRUE(window.ChkStrictTimeStep->isEnabled());
        EXPECT_TRUE(window.ChkHydrologicalYear->isChecked());
        window.reject();
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.TimeStep, 5);
}

// The library caps the precision silently; the window refuses what is out of range and stays open.
TEST_F(PropertiesDialogTest, PrecisionOutsideZeroToEighteenIsRefused) {
    struct Case {
        const char* text;
        bool accepted;
    };
    for (const Case& test :
         {Case{"19", false}, Case{"-1", false}, Case{"x", false}, Case{"0", true}, Case{" 18 ", true}}) {
        ports.messageBox.clear();
        bool stayedOpen = false;
        WhenModal<TFrmTimeseriesProperties>([&](TFrmTimeseriesProperties& window) {
            window.EdtPrecision->setText(test.text);
            window.BtnOk->click();
            stayedOpen = window.isVisible();
            if (stayedOpen)
                window.reject();
        });
        EXPECT_EQ(dialog.Execute(), test.accepted) << test.text;
        EXPECT_EQ(stayedOpen, !test.accepted) << test.text;
        EXPECT_EQ(ports.messageBox.messages().size(), test.accepted ? 0u : 1u) << test.text;
        if (test.accepted) {
            EXPECT_EQ(dialog.Precision, std::stoi(test.text));
        }
    }
    EXPECT_THROW(PrecisionOfText("19"), platform::Exception);
}

// A NUL would cut the title short where the series is stored.
TEST_F(PropertiesDialogTest, ATitleHoldingANulIsRefused) {
    struct Case {
        QString title;
        bool accepted;
    };
    for (const Case& test : {Case{"Runoff", true}, Case{QString("Run") + QChar(0) + "off", false},
                             Case{QString(QChar(0)), false}}) {
        ports.messageBox.clear();
        bool stayedOpen = false;
        WhenModal<TFrmTimeseriesProperties>([&](TFrmTimeseriesProperties& window) {
            window.EdtTitle->setText(test.title);
            window.BtnOk->click();
            stayedOpen = window.isVisible();
            if (stayedOpen)
                window.reject();
        });
        EXPECT_EQ(dialog.Execute(), test.accepted) << test.title.size();
        EXPECT_EQ(stayedOpen, !test.accepted) << test.title.size();
        if (test.accepted) {
            EXPECT_TRUE(ports.messageBox.messages().empty());
            EXPECT_EQ(dialog.Title, test.title);
        } else {
            ASSERT_EQ(ports.messageBox.messages().size(), 1u);
            EXPECT_EQ(ports.messageBox.messages()[0].text, "The value for the property Title is not valid");
        }
    }
}

class MultiSeriesTest : public ::testing::Test {
protected:
    testing_support::RecordingUserPorts ports;
    std::unique_ptr<tslib::TMultiTimeseries> multi = TwoSections();
    TMultiTimeseriesDialog dialog;
};

// The window is captioned with the series' title; a series without one keeps the caller's caption.
TEST_F(MultiSeriesTest, CaptionIsTheTitleOrElseTheCallersCaption) {
    const struct {
        std::string title;
        QString caption;
        QString shown;
    } cases[] = {{"Runoff", "Mornos - Runoff [mm]", "Runoff"},
                 {"", "Mornos - Runoff [mm]", "Mornos - Runoff [mm]"}};
    for (int section = 1; section <= multi->SectionCount(); ++section)
        multi->Sections(section).SetModified(false);
    for (const auto& c : cases) {
        multi->SetTitle(c.title);
        dialog.MultiTimeseries = multi.get();
        dialog.Caption = c.caption;
        QString shown;
        WhenModal<TFrmMultiTimeseries>([&shown](TFrmMultiTimeseries& window) {
            shown = window.windowTitle();
            window.close();
        });
        dialog.Execute();
        EXPECT_EQ(shown, c.shown) << c.title;
    }
}

TEST_F(MultiSeriesTest, RecordsAddedAfterTheEndReachEverySectionAndAreKept) {
    dialog.MultiTimeseries = multi.get();
    WhenModal<TFrmMultiTimeseries>([](TFrmMultiTimeseries& window) {
        EXPECT_EQ(window.TimeseriesGrid->Count(), 2);
        EXPECT_EQ(window.TimeseriesGrid->Timeseries(1).Title(), "Section: 2");
        window.AskText = [](const QString&, const QString&) { return QString("3"); };
        window.findChild<QAction*>("mnuAddRecordsAfter")->trigger();
        EXPECT_TRUE(window.Modified());
        EXPECT_TRUE(window.windowTitle().endsWith("(Modified)"));
        KeepScreenshot(window, "multi-series");
        window.close();
    });
    ASSERT_TRUE(dialog.Execute());
    ASSERT_EQ(multi->SectionCount(), 2);
    for (int section = 1; section <= 2; ++section) {
        const tslib::TTimeseries& series = multi->Sections(section);
        ASSERT_EQ(series.Count(), 15);
        EXPECT_DOUBLE_EQ(series.Items(12).Date(), EncodeDate(2011, 1, 1));
        EXPECT_DOUBLE_EQ(series.Items(14).Date(), EncodeDate(2011, 3, 1));
        EXPECT_TRUE(series.Items(13).IsNull());
        EXPECT_DOUBLE_EQ(series.Items(11).AsFloat(), section * 100.0 + 12);
    }
    EXPECT_EQ(ports.messageBox.messages().size(), 1u); // the keep-changes question
}

// The user's keys come through the window system, which drops them at a window that a modal one
// blocks.
TEST_F(MultiSeriesTest, TheGraphOpenedFromTheEditorTakesTheUsersKeysAndClosesBackToIt) {
    dialog.MultiTimeseries = multi.get();
    bool checked = false;
    WhenModal<TFrmMultiTimeseries>([&checked](TFrmMultiTimeseries& window) {
        window.findChild<QAction*>("mnuAddToGraph")->trigger();
        auto* graph = window.findChild<TFrmTSeriesGraph*>();
        ASSERT_NE(graph, nullptr);
        EXPECT_TRUE(testing_support::waitUntilActive(*graph));
        KeepScreenshot(*graph, "multi-series-graph");
        QTest::keyClick(graph->windowHandle(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(graph->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), &window);
        checked = true;
        window.close();
    });
    dialog.Execute();
    EXPECT_TRUE(checked);
}

TEST_F(MultiSeriesTest, TheStatisticsAndPropertiesOpenedFromTheEditorTakeTheUsersKeysAndCloseBackToIt) {
    dialog.MultiTimeseries = multi.get();
    for (const char* command : {"mnuTsStatistics", "mnuProperties"}) {
        SCOPED_TRACE(command);
        bool closed = false;
        WhenModal<TFrmMultiTimeseries>([&closed, command](TFrmMultiTimeseries& window) {
            QTimer::singleShot(0, [&closed, &window] {
                QWidget* opened = QApplication::activeModalWidget();
                if (!opened || opened == &window)
                    return;
                EXPECT_TRUE(testing_support::waitUntilActive(*opened));
                QTest::keyClick(opened->windowHandle(), Qt::Key_Escape);
                QApplication::processEvents();
                closed = !opened->isVisible();
                if (!closed)
                    opened->close();
            });
            window.findChild<QAction*>(command)->trigger();
            EXPECT_EQ(QApplication::activeModalWidget(), &window);
            window.close();
        });
        dialog.Execute();
        EXPECT_TRUE(closed);
    }
}

TEST_F(MultiSeriesTest, NoToKeepingLeavesTheCallersSeriesAlone) {
    dialog.MultiTimeseries = multi.get();
    ports.messageBox.queueAnswer(platform::MessageButton::No);
    WhenModal<TFrmMultiTimeseries>([](TFrmMultiTimeseries& window) {
        window.AskText = [](const QString&, const QString&) { return QString("2"); };
        window.findChild<QAction*>("mnuAddSections")->trigger();
        EXPECT_EQ(window.TimeseriesGrid->Count(), 4);
        EXPECT_TRUE(window.TimeseriesGrid->Timeseries(3).Items(0).IsNull());
        window.close();
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(multi->SectionCount(), 2);
}

// Sections that no longer agree are refused whole: the caller keeps every old section.
TEST_F(MultiSeriesTest, SectionsThatDifferAreNotStoredHalfWay) {
    TFrmMultiTimeseries window;
    window.MultiTimeseries = multi.get();
    window.LoadSections(*multi);
    window.TimeseriesGrid->Timeseries(1).Insert({.Date = EncodeDate(2011, 1, 1), .Value = 1});
    EXPECT_THROW(window.StoreSections(*multi), platform::Exception);
    ASSERT_EQ(multi->SectionCount(), 2);
    EXPECT_EQ(multi->Sections(2).Count(), 12);
}

TEST_F(MultiSeriesTest, StatisticsColumnsDescribeOnlyTheSections) {
    TFrmMultiTimeseries window;
    window.MultiTimeseries = multi.get();
    window.LoadSections(*multi);
    window.UpdateControls();
    window.findChild<QAction*>("mnuShowStatistics")->trigger();
    ASSERT_EQ(window.TimeseriesGrid->Count(), 16);
    EXPECT_EQ(window.SectionColumns(), 2);
    EXPECT_FALSE(window.Editable());
    const tslib::TTimeseries& count = window.TimeseriesGrid->Timeseries(2);
    const tslib::TTimeseries& mean = window.TimeseriesGrid->Timeseries(3);
    const tslib::TTimeseries& deviation = window.TimeseriesGrid->Timeseries(4);
    EXPECT_EQ(count.Title(), "Count");
    EXPECT_TRUE(count.Calculated());
    EXPECT_DOUBLE_EQ(count.Items(0).AsFloat(), 2);
    EXPECT_DOUBLE_EQ(count.Items(4).AsFloat(), 1); // May is null in section 2
    EXPECT_DOUBLE_EQ(mean.Items(0).AsFloat(), 151);
    EXPECT_NEAR(deviation.Items(0).AsFloat(), std::sqrt(5000.0), 1e-3);
    EXPECT_TRUE(deviation.Items(4).IsNull());
    EXPECT_TRUE(window.TimeseriesGrid->Timeseries(5).Items(0).IsNull() == false);
    EXPECT_TRUE(window.TimeseriesGrid->Timeseries(7).Items(0).IsNull()); // no percentiles under 20
    KeepScreenshot(window, "multi-series-statistics");

    // Writing stores the sections only.
    testing_support::TempFolder folder;
    const std::string file = (folder / "stats.txt").string();
    window.AskSaveFileName = [&] { return QString::fromStdString(file); };
    window.WriteToFile();
    tslib::TMultiTimeseries read(window.Flags);
    read.LoadFromFile(file);
    EXPECT_EQ(read.SectionCount(), 2);
}

TEST_F(MultiSeriesTest, UndoAfterAddingRecordsRestoresEverySection) {
    TFrmMultiTimeseries window;
    window.MultiTimeseries = multi.get();
    window.show();
    QApplication::processEvents();
    window.AskText = [](const QString&, const QString&) { return QString("2"); };
    window.AddRecords(false);
    window.UpdateControls();
    EXPECT_EQ(window.TimeseriesGrid->Timeseries(1).Count(), 14);
    EXPECT_TRUE(window.findChild<QAction*>("mnuUndo")->isEnabled());
    window.UndoGroup(false);
    for (int index = 0; index < 2; ++index) {
        EXPECT_EQ(window.TimeseriesGrid->Timeseries(index).Count(), 12);
        EXPECT_DOUBLE_EQ(window.TimeseriesGrid->Timeseries(index).First().Date(), EncodeDate(2010, 1, 1));
    }
    window.hide();
}

// A dated paste in one section and the next edit in another are two steps: Undo takes back the edit
// alone, the next Undo the paste.
TEST_F(MultiSeriesTest, ADatedPasteAndTheNextEditInAnotherSectionAreUndoneOneByOne) {
    TFrmMultiTimeseries window;
    window.MultiTimeseries = multi.get();
    window.show();
    QApplication::processEvents();
    TTimeseriesGrid& grid = *window.TimeseriesGrid;
    const tslib::TTimeseries& first = grid.Timeseries(0);
    const tslib::TTimeseries& second = grid.Timeseries(1);
    QApplication::clipboard()->setText("2010/02\t55\r\n2010/03\t56\r\n");
    ports.messageBox.queueAnswer(platform::MessageButton::Ok);
    grid.SetCell(1, 2);
    window.Paste();
    ASSERT_FLOAT_EQ(first.Items(1).Value(), 55.0f);
    ASSERT_FLOAT_EQ(first.Items(2).Value(), 56.0f);
    ASSERT_TRUE(grid.model()->setData(grid.model()->index(2, 1), "77", Qt::EditRole)); // section 2, 2010/03
    ASSERT_FLOAT_EQ(second.Items(2).Value(), 77.0f);

    grid.SetCell(2, 3);
    window.UndoGroup(false);
    EXPECT_FLOAT_EQ(second.Items(2).Value(), 203.0f);
    EXPECT_FLOAT_EQ(first.Items(1).Value(), 55.0f);
    EXPECT_FLOAT_EQ(first.Items(2).Value(), 56.0f);

    grid.SetCell(1, 3);
    window.UndoGroup(false);
    EXPECT_FLOAT_EQ(first.Items(1).Value(), 102.0f);
    EXPECT_FLOAT_EQ(first.Items(2).Value(), 103.0f);
    EXPECT_FLOAT_EQ(second.Items(2).Value(), 203.0f);
    window.hide();
}

// A value typed into a cell and committed with Enter or an arrow key is one step that Undo, enabled at
// once, takes back; Redo brings it again. The keys go through the window system as the user's do.
TEST_F(MultiSeriesTest, ATypedValueIsUndoneAtOnce) {
    dialog.MultiTimeseries = multi.get();
    int checked = 0;
    WhenModal<TFrmMultiTimeseries>([&checked](TFrmMultiTimeseries& window) {
        EXPECT_TRUE(testing_support::waitUntilActive(window));
        TTimeseriesGrid& grid = *window.TimeseriesGrid;
        QAction* undo = window.findChild<QAction*>("mnuUndo");
        QAction* redo = window.findChild<QAction*>("mnuRedo");
        const tslib::TTimeseries& section = grid.Timeseries(1);
        for (const Qt::Key commit : {Qt::Key_Return, Qt::Key_Down}) {
            SCOPED_TRACE(commit);
            grid.SetCell(2, 3); // section 2, 2010/03: 203
            grid.setFocus();
            QApplication::processEvents();
            const bool wasModified = section.Modified();
            for (const char key : std::string("77.5"))
                QTest::keyClick(window.windowHandle(), key);
            QTest::keyClick(window.windowHandle(), commit);
            QApplication::processEvents();
            EXPECT_FLOAT_EQ(section.Items(2).Value(), 77.5f);
            EXPECT_TRUE(undo->isEnabled());
            EXPECT_EQ(undo->text(), "Undo Edit value...");
            EXPECT_TRUE(window.findChild<QToolButton*>("tbtnUndo")->isEnabled());
            EXPECT_FALSE(redo->isEnabled());
            // The cursor went a row down, where Ctrl+Z finds the step of the same section.
            QTest::keyClick(window.windowHandle(), Qt::Key_Z, Qt::ControlModifier);
            QApplication::processEvents();
            EXPECT_FLOAT_EQ(section.Items(2).Value(), 203.0f);
            EXPECT_EQ(section.Modified(), wasModified);
            EXPECT_FALSE(undo->isEnabled());
            EXPECT_TRUE(redo->isEnabled());
            redo->trigger();
            EXPECT_FLOAT_EQ(section.Items(2).Value(), 77.5f);
            undo->trigger();
            ++checked;
        }
        window.close();
    });
    dialog.Execute();
    EXPECT_EQ(checked, 2);
}

TEST_F(MultiSeriesTest, ReadOnlyKeepsCopyAndWritingButNoEditing) {
    TFrmMultiTimeseries window;
    window.MultiTimeseries = multi.get();
    window.ReadOnly = true;
    window.LoadSections(*multi);
    window.UpdateControls();
    for (const char* name : {"mnuPaste", "mnuAddSections", "mnuDeleteSections", "mnuAddRecordsAfter",
                             "mnuDeleteRecords", "mnuNew", "mnuLoadFromFile"})
        EXPECT_FALSE(window.findChild<QAction*>(name)->isEnabled()) << name;
    for (const char* name : {"mnuCopy", "mnuWriteToFile", "mnuAddToGraph", "mnuTsStatistics"})
        EXPECT_TRUE(window.findChild<QAction*>(name)->isEnabled()) << name;
}

TEST_F(MultiSeriesTest, ExecuteWithoutSeriesStops) {
    EXPECT_THROW(dialog.Execute(), platform::Exception);
    TStatisticsForm statistics;
    EXPECT_THROW(statistics.Execute(), platform::Exception);
    TTimeSeriesGraphForm graph;
    EXPECT_FALSE(graph.Add(multi->Sections(1)));
}

} // namespace

namespace {

// The statistics columns describe the sections; as data of a date they would count them twice.
TEST_F(MultiSeriesTest, StatisticsOnADateTakeTheSectionsOnly) {
    ui::TFrmMultiTimeseries window;
    window.MultiTimeseries = multi.get();
    window.show();
    QApplication::processEvents();
    window.findChild<QAction*>("mnuShowStatistics")->trigger();
    ASSERT_EQ(window.TimeseriesGrid->Count(), 16);
    window.TimeseriesGrid->SetCell(1, 3); // March 2010
    int sampleSize = -1;
    double largest = 0;
    WhenModal<ui::TFrmStatistics>([&](ui::TFrmStatistics& statistics) {
        sampleSize = statistics.CurrentSample().GetCount();
        largest = statistics.CurrentSample().GetFirst().Value;
        statistics.reject();
    });
    window.findChild<QAction*>("mnuDateStatistics")->trigger();
    EXPECT_EQ(sampleSize, 2);
    EXPECT_DOUBLE_EQ(largest, 203);
    window.hide();
}

} // namespace
