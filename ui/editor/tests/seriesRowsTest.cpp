// The series rows of the reservoir and inflow forms, driven through their design names.
#include "ui/editor/seriesRows.h"

#include "db/dbModule.h"
#include "model/network/mvTSeries.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "tests/support/recordingPorts.h"
#include "tests/support/tempFolder.h"
#include "tslib/dates.h"
#include "ui/common/frmMultiTimeseries.h"
#include "ui/common/kvStringGrid.h"
#include "ui/common/tsgrid.h"
#include "ui/editor/inflowForm.h"
#include "ui/editor/reservoirForm.h"
#include "ui/editor/tests/formFixture.h"
#include "ui_inflowForm.h"
#include "ui_reservoirForm.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using tslib::EncodeDate;
using ui_test::whenShown;

// Acts on the multi-series window the next command opens.
void WhenEditorOpens(std::function<void(ui::TFrmMultiTimeseries&)> act) {
    QTimer::singleShot(0, [act] {
        auto* window = qobject_cast<ui::TFrmMultiTimeseries*>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        act(*window);
    });
}

class SeriesRowsTest : public ui_test::FormTest {
protected:
    SeriesRowsTest() {
        scenario->SetStartDate(EncodeDate(2005, 1, 1));
        scenario->SetEndDate(EncodeDate(2014, 12, 31));
        scenario->SetHydroScenarioCount(3);
        reservoir = new model::TReservoir(*scenario);
        inflow = new model::TInflow(*scenario);
    }

    testing_support::RecordingUserPorts ports;
    testing_support::TempFolder folder;
    model::TReservoir* reservoir;
    model::TInflow* inflow;
};

// New over the scenario period, edited in the multi-series window, written and read back equal.
TEST_F(SeriesRowsTest, RunoffCreatedEditedExportedAndReimportedEqual) {
    ui::TReservoirForm form;
    Ui::TReservoirForm& design = form.Design();
    const std::string file = (folder / "runoff.txt").string();
    form.SeriesRows().AskSaveFileName = [&] { return QString::fromStdString(file); };
    form.SeriesRows().AskOpenFileName = [&] { return QString::fromStdString(file); };
    whenShown(form, [&] {
        design.TSStrGrid->setCurrentCell(1, 1);
        WhenEditorOpens([](ui::TFrmMultiTimeseries& window) {
            ASSERT_EQ(window.TimeseriesGrid->Count(), 3);
            for (int section = 0; section < 3; ++section) {
                const tslib::TTimeseries& series = window.TimeseriesGrid->Timeseries(section);
                ASSERT_EQ(series.Count(), 120);
                EXPECT_TRUE(series.Items(57).IsNull());
                EXPECT_DOUBLE_EQ(series.Last().Date(), EncodeDate(2014, 12, 1));
            }
            window.TimeseriesGrid->Timeseries(0).Items(0).SetAsFloat(5.5);
            window.TimeseriesGrid->Timeseries(2).Items(119).SetAsFloat(7.25);
            window.close();
        });
        design.BtnNew->click();
        EXPECT_EQ(design.TSStrGrid->Cells(5, 1), "3");
        design.BtnExport->click();
        design.BtnImport->click();
        EXPECT_EQ(design.TSStrGrid->Cells(2, 1), "runoff.txt");
        design.TSStrGrid->setCurrentCell(1, 1);
        design.TSStrGrid->cellClicked(1, 1);
        EXPECT_EQ(design.edtScenLength->text(), "120");
        design.BitBtnOK->click();
    });
    ASSERT_TRUE(form.EditReservoir(*reservoir));
    const model::TMvTSeries* runoff = reservoir->runoff();
    ASSERT_NE(runoff, nullptr);
    ASSERT_EQ(runoff->SectionCount(), 3);
    EXPECT_EQ(runoff->Sections(1).Variable(), 24);
    EXPECT_DOUBLE_EQ(runoff->Sections(1).Items(0).AsFloat(), 5.5);
    EXPECT_DOUBLE_EQ(runoff->Sections(3).Items(119).AsFloat(), 7.25);
    EXPECT_TRUE(runoff->Sections(2).Items(0).IsNull());
    EXPECT_EQ(runoff->OwnerElement(), reservoir);
    // The series New made was replaced by the imported one and freed.
    EXPECT_EQ(scenario->TimeSeries().Count(), 1);
}

// Every column of the grid as wide as the texts in it.
void ExpectTextsWhole(const QAbstractItemView& grid, int columns) {
    for (int column = 0; column < columns; ++column)
        EXPECT_GE(static_cast<const QTableView&>(grid).columnWidth(column), grid.sizeHintForColumn(column))
            << "column " << column;
}

// The editor names the component and the row's series, and neither its section titles nor the row's
// texts are cut.
TEST_F(SeriesRowsTest, TheEditorNamesTheSeriesAndTheTextsReadWhole) {
    reservoir->SetNAME("Kremasta");
    ui::TReservoirForm form;
    Ui::TReservoirForm& design = form.Design();
    whenShown(form, [&] {
        design.PageControl1->setCurrentWidget(design.TabSheet2);
        QApplication::processEvents();
        ExpectTextsWhole(*design.StrGrdHSV, 3);
        ui_test::keepScreenshot(form, "reservoir-curve");
        design.PageControl1->setCurrentWidget(design.TabSheet5);
        QApplication::processEvents();
        ExpectTextsWhole(*design.TSStrGrid, 6);
        design.TSStrGrid->setCurrentCell(3, 1);
        WhenEditorOpens([this](ui::TFrmMultiTimeseries& window) {
            QApplication::processEvents();
            // A new series is all new records, so modified from the start.
            EXPECT_EQ(window.windowTitle(), "Kremasta - Evaporation [mm] (Modified)");
            const QHeaderView& titles = *window.TimeseriesGrid->horizontalHeader();
            ASSERT_EQ(titles.count(), 3);
            for (int column = 0; column < titles.count(); ++column)
                EXPECT_GE(titles.sectionSize(column), titles.sectionSizeHint(column)) << "section " << column;
            window.TimeseriesGrid->Timeseries(0).Items(0).SetAsFloat(1);
            ui_test::keepScreenshot(window, "series-editor");
            ports.messageBox.queueAnswer(platform::MessageButton::Yes);
            window.close();
        });
        design.BtnNew->click();
        QApplication::processEvents();
        ExpectTextsWhole(*design.TSStrGrid, 6);
        ui_test::keepScreenshot(form, "reservoir-series-rows");
        design.BitBtnCancel->click();
    });
    EXPECT_FALSE(form.EditReservoir(*reservoir));
}

TEST_F(SeriesRowsTest, CancelAfterNewOrImportKeepsTheComponentsSeries) {
    auto* own = new model::TMvTSeries(*scenario, tslib::TBuiltInFlags(), nullptr);
    reservoir->SetRainTS(own);
    ui::TReservoirForm form;
    Ui::TReservoirForm& design = form.Design();
    const std::string file = (folder / "broken.txt").string();
    std::ofstream(file) << "this is no time series\n";
    form.SeriesRows().AskOpenFileName = [&] { return QString::fromStdString(file); };
    whenShown(form, [&] {
        design.TSStrGrid->setCurrentCell(2, 1);
        design.BtnImport->click(); // fails: the row keeps the rain series
        EXPECT_EQ(form.SeriesRows().Shown(1), own);
        // A new series is all new records: closing asks, and No discards it.
        ports.messageBox.queueAnswer(platform::MessageButton::No);
        WhenEditorOpens([](ui::TFrmMultiTimeseries& window) { window.close(); });
        design.BtnNew->click();
        EXPECT_EQ(form.SeriesRows().Shown(1), own);
        design.TSStrGrid->setCurrentCell(1, 1);
        WhenEditorOpens([](ui::TFrmMultiTimeseries& window) {
            window.TimeseriesGrid->Timeseries(0).Items(0).SetAsFloat(1);
            window.close();
        });
        design.BtnNew->click();
        EXPECT_NE(form.SeriesRows().Shown(0), nullptr);
        design.BitBtnCancel->click();
    });
    EXPECT_FALSE(form.EditReservoir(*reservoir));
    EXPECT_EQ(reservoir->rain(), own);
    EXPECT_EQ(reservoir->runoff(), nullptr);
    EXPECT_EQ(scenario->TimeSeries().Count(), 1);
    ASSERT_FALSE(ports.messageBox.messages().empty());
}

TEST_F(SeriesRowsTest, DeleteAndOkFreesTheComponentsSeries) {
    reservoir->SetEvaporationTS(new model::TMvTSeries(*scenario, tslib::TBuiltInFlags(), nullptr));
    ui::TReservoirForm form;
    whenShown(form, [&] {
        form.Design().TSStrGrid->setCurrentCell(3, 1);
        form.Design().BtnDelete->click();
        EXPECT_EQ(form.Design().TSStrGrid->Cells(1, 3), "");
        form.Design().BitBtnOK->click();
    });
    ASSERT_TRUE(form.EditReservoir(*reservoir));
    EXPECT_EQ(reservoir->evaporation(), nullptr);
    EXPECT_EQ(scenario->TimeSeries().Count(), 0);
}

// A failed database pick must leave the row's series alive and shown.
TEST_F(SeriesRowsTest, AFailedPickLeavesTheRowsSeriesUntouched) {
    db::TDBModule database; // never connected: the read fails
    ui::SetFormDatabase(&database);
    auto* own = new model::TMvTSeries(*scenario, tslib::TBuiltInFlags(), nullptr);
    own->Sections(1).SetName("kept");
    inflow->SetTS(own);
    ui::TInflowForm form;
    whenShown(form, [&] {
        EXPECT_THROW(form.SeriesRows().SelectFromDatabase(0, 12), std::exception);
        EXPECT_EQ(form.SeriesRows().Shown(0), own);
        EXPECT_EQ(form.Design().TSStrGrid->Cells(1, 1), "kept");
        form.Design().Button2->click();
    });
    EXPECT_TRUE(form.EditInflow(*inflow));
    ui::SetFormDatabase(nullptr);
    EXPECT_EQ(inflow->TS(), own);
    EXPECT_EQ(own->Sections(1).Name(), "kept");
}

TEST_F(SeriesRowsTest, InflowRowTakesAnImportedSeriesOnOk) {
    tslib::TMultiTimeseries written{tslib::TBuiltInFlags()};
    written.SetTimeStep(tslib::TTimeStep::Monthly);
    for (int month = 1; month <= 12; ++month)
        written.Sections(1).Add({.Date = EncodeDate(2005, month, 1), .Value = month * 0.5});
    const std::string file = (folder / "inflow.txt").string();
    written.WriteToFile(file);
    ui::TInflowForm form;
    form.SeriesRows().AskOpenFileName = [&] { return QString::fromStdString(file); };
    whenShown(form, [&] {
        form.Design().tbtnImport->click();
        EXPECT_EQ(form.Design().TSStrGrid->Cells(1, 1), "inflow.txt");
        ui_test::keepScreenshot(form, "inflow-series-row");
        form.Design().Button2->click();
    });
    ASSERT_TRUE(form.EditInflow(*inflow));
    ASSERT_NE(inflow->TS(), nullptr);
    EXPECT_EQ(inflow->TS()->Sections(1).Variable(), 18);
    EXPECT_DOUBLE_EQ(inflow->TS()->Sections(1).Items(11).AsFloat(), 6.0);
}

} // namespace
