// The simulation time-series designer, driven through its design names.
#include "app/formTS.h"

#include "app/tests/mainFormFixture.h"
#include "app/timeSeriesCommands.h"
#include "model/network/messageDialog.h"
#include "model/network/mvTSeries.h"
#include "model/network/reservoir.h"
#include "model/run/simulation.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "scenariofile/scenarioFile.h"
#include "tests/support/tempFolder.h"
#include "tslib/builtInFlags.h"
#include "ui/common/frmMultiTimeseries.h"
#include "ui/common/kvStringGrid.h"
#include "ui/common/tsgrid.h"
#include "ui_formTS.h"

#include <QAction>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using tslib::EncodeDate;

void WhenDesignerShown(std::function<void(app::TFormTS&)> act) {
    QTimer::singleShot(0, [act] {
        auto* form = qobject_cast<app::TFormTS*>(QApplication::activeModalWidget());
        ASSERT_NE(form, nullptr);
        act(*form);
    });
}

void KeepScreenshot(QWidget& window, const QString& name) {
    const QByteArray folder = qgetenv("MORVANE_SCREENSHOTS");
    if (!folder.isEmpty())
        window.grab().save(QDir(QString::fromLocal8Bit(folder)).filePath(name + ".png"));
}

// Key by key to whichever widget has the focus at that moment, as a user's typing goes: a cell's editor
// opens on the first key and takes the others.
void TypeIntoFocus(const QString& text) {
    for (const QChar character : text) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, character.toLatin1());
    }
}

void Select(ui::TKvStringGrid& grid, int column, int top, int bottom) {
    grid.clearSelection();
    grid.setRangeSelected(QTableWidgetSelectionRange(top, column, bottom, column), true);
}

// One reservoir "Dam" with a historic runoff over 2000-2001: January 10 and 20, February null and 30,
// every other month its number.
class FormTSTest : public app_test::MainFormTest {
protected:
    FormTSTest() {
        reservoir = new model::TReservoir(current());
        reservoir->SetNAME("Dam");
        reservoir->reservoir_hsvb = {.H = {0, 10, 20}, .S = {0, 5, 10}, .V = {0, 50, 100}};
        reservoir->SetMAX_LEVEL(20);
        reservoir->SetMIN_LEVEL(0);
        reservoir->SetINIT_LEVEL(10);
        auto* historic = new model::TMvTSeries(current(), flags, nullptr);
        historic->SetTimeStep(tslib::TTimeStep::Monthly);
        for (int year = 2000; year <= 2001; ++year)
            for (int month = 1; month <= 12; ++month) {
                const double value = month == 1 ? (year == 2000 ? 10 : 20) : month == 2 ? 30 : month;
                historic->Sections(1).Add({.Date = EncodeDate(year, month, 1),
                                           .Value = value,
                                           .IsNull = month == 2 && year == 2000});
            }
        reservoir->SetRunoffHistTS(historic);
        form = window().findChild<app::TFormTS*>("FormTS");
    }

    tslib::TBuiltInFlags flags;
    model::TReservoir* reservoir = nullptr;
    app::TFormTS* form = nullptr;
};

TEST_F(FormTSTest, ToolsMenuOpensTheDesignerOnTheReservoirs) {
    ASSERT_NE(form, nullptr);
    WhenDesignerShown([](app::TFormTS& designer) {
        auto& grid = *designer.findChild<ui::TKvStringGrid*>("gridTS");
        designer.findChild<QSlider*>("TrackBarPeriod")->setValue(3);
        designer.findChild<QLineEdit*>("edtStartYear")->setText("2026");
        EXPECT_EQ(grid.RowCount(), 38);
        EXPECT_EQ(grid.ColCount(), 4);
        EXPECT_EQ(grid.Cells(0, 37), "Dec-2028");
        EXPECT_EQ(grid.Cells(1, 0), "    HISTORIC");
        EXPECT_EQ(grid.Cells(2, 0), "");
        EXPECT_EQ(grid.Cells(3, 1), "EVAP-Dam");
        EXPECT_EQ(designer.findChild<QLineEdit*>("edtEndYear")->text(), "2029");
        EXPECT_EQ(designer.findChild<ui::TKvStringGrid*>("gridReservoir")->Cells(1, 1), "50.00");
        KeepScreenshot(designer, "time-series-designer");
        designer.findChild<QPushButton*>("BitBtnCancel")->click();
    });
    window().findChild<QAction*>("Maketimeseries1")->trigger();
    EXPECT_EQ(reservoir->runoff(), nullptr);
}

// A first opening shows the period's end; what was typed, a cell and the coefficient, is still there when
// the designer opens again after Cancel.
TEST_F(FormTSTest, TypedValuesAndTheCoefficientStayFromOneOpeningToTheNext) {
    const int thisYear = QDate::currentDate().year();
    WhenDesignerShown([thisYear](app::TFormTS& designer) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&designer));
        auto& design = designer.Design();
        EXPECT_EQ(design.edtStartYear->text(), QString::number(thisYear));
        EXPECT_EQ(design.edtEndYear->text(), QString::number(thisYear + 1));
        design.gridTS->setFocus();
        design.gridTS->setCurrentCell(2, 1);
        TypeIntoFocus("7.5");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(design.gridTS->Cells(1, 2), "7.5");
        design.edtCoeff->setFocus();
        design.edtCoeff->selectAll();
        TypeIntoFocus("2.5");
        QTest::mouseClick(design.BitBtnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(form->Execute());
    WhenDesignerShown([](app::TFormTS& designer) {
        auto& design = designer.Design();
        EXPECT_EQ(design.gridTS->Cells(1, 2), "7.5");
        EXPECT_EQ(design.gridTS->Cells(0, 2), QString("Jan-%1").arg(QDate::currentDate().year()));
        EXPECT_EQ(design.edtCoeff->text(), "2.5");
        KeepScreenshot(designer, "time-series-designer-reopened");
        QTest::mouseClick(design.BitBtnCancel, Qt::LeftButton);
    });
    EXPECT_FALSE(form->Execute());
    EXPECT_EQ(reservoir->runoff(), nullptr);
}

// Each mode against values worked out by hand from the historic series above.
TEST_F(FormTSTest, ApplyModesFillTheSelectedCellsFromTheHistoricSeries) {
    form->Load();
    form->Design().edtStartYear->setText("2001");
    form->Load();
    auto& grid = *form->Design().gridTS;
    struct Case {
        const char* button;
        const char* coefficient;
        const char* year;
        QString january, february, march;
    };
    const Case cases[] = {
        {"btnHistoricMean", "2", "", "30.00", "60.00", "6.00"}, // (10+20)/2 x 2; only 30 x 2; 3 x 2
        {"btnCopyHistoric", "1", "", "20.00", "30.00", "3.00"}, // the 2001 values
        {"btnSpecificYear", "0.5", "2000", "5.00", "", "1.50"}, // the 2000 values, null to empty
        {"btnSpecificYear", "1", "1990", "5.00", "", "1.50"},   // no such year: cells unchanged
    };
    for (const Case& test : cases) {
        form->Design().edtCoeff->setText(test.coefficient);
        form->Design().edtYear->setText(test.year);
        Select(grid, 1, 2, 4);
        form->findChild<QPushButton*>(test.button)->click();
        EXPECT_EQ(grid.Cells(1, 2), test.january) << test.button << test.year;
        EXPECT_EQ(grid.Cells(1, 3), test.february) << test.button << test.year;
        EXPECT_EQ(grid.Cells(1, 4), test.march) << test.button << test.year;
    }
    // A column without a historic series is skipped; a negative coefficient is refused.
    Select(grid, 2, 2, 2);
    form->Design().btnHistoricMean->click();
    EXPECT_EQ(grid.Cells(2, 2), "");
    form->Design().edtCoeff->setText("-1");
    Select(grid, 1, 2, 2);
    form->Design().btnHistoricMean->click();
    EXPECT_EQ(grid.Cells(1, 2), "5.00");
    EXPECT_EQ(ports.messageBox.messages().back().text, "The coefficient should be a positive real number");
}

TEST_F(FormTSTest, AFailedImportKeepsTheHistoricSeries) {
    model::TMvTSeries* historic = reservoir->runoff_hist();
    testing_support::TempFolder folder;
    const std::string file = (folder / "bad.txt").string();
    std::ofstream(file) << "no series here\n";
    form->Load();
    form->AskOpenFileName = [&] { return QString::fromStdString(file); };
    Select(*form->Design().gridTS, 1, 2, 2);
    form->Design().BitBtnImport->click();
    EXPECT_EQ(reservoir->runoff_hist(), historic);
    EXPECT_EQ(form->Design().gridTS->Cells(1, 0), "    HISTORIC");
}

TEST_F(FormTSTest, OkIsRefusedWhileACellIsEmptyAndStoresNothing) {
    form->Load();
    model::TMessageDialog messages;
    EXPECT_FALSE(form->CheckForm(messages));
    EXPECT_EQ(messages.GetCount(), 36); // 12 months x 3 series
    EXPECT_EQ(messages.GetMessage(0).Text,
              "The time series value in cell (1,2) must be a positive real number");
}

// A first year whose period would end after 9999 is the year's own error, and the form stays open.
TEST_F(FormTSTest, AFirstYearThatEndsThePeriodAfter9999IsRefused) {
    struct Case {
        const char* year;
        bool accepted;
    };
    for (const Case& test : {Case{"9998", true}, Case{"9999", false}, Case{"2147483647", false}}) {
        std::vector<std::string> errors;
        bool stayed = false;
        WhenDesignerShown([&](app::TFormTS& designer) {
            designer.Design().edtStartYear->setText(test.year);
            designer.Design().TrackBarPeriod->setValue(2);
            for (int column = 1; column <= 3; ++column)
                for (int row = 2; row < designer.Design().gridTS->RowCount(); ++row)
                    designer.Design().gridTS->SetCells(column, row, "1");
            designer.Design().gridReservoir->SetCells(1, 1, "75");
            model::TMessageDialog messages;
            designer.CheckForm(messages);
            for (int index = 0; index < messages.GetCount(); ++index)
                errors.push_back(messages.GetMessage(index).Text);
            designer.Design().BitBtnOK->click();
            stayed = designer.isVisible();
            if (stayed)
                designer.reject();
        });
        EXPECT_EQ(form->Execute(), test.accepted) << test.year;
        EXPECT_EQ(stayed, !test.accepted) << test.year;
        EXPECT_EQ(errors, test.accepted
                              ? std::vector<std::string>{}
                              : std::vector<std::string>{"The year should be a positive integer number"})
            << test.year;
    }
}

// The period, the series and the starting level change together, and the scenario knows it changed.
TEST_F(FormTSTest, OkStoresEverythingAndMarksTheScenarioChanged) {
    current().SetModified(false);
    current().SetNetworkChangedSinceRun(false);
    current().SetOptionsChangedSinceRun(false);
    current().SetHydroScenarioCount(4);
    WhenDesignerShown([](app::TFormTS& designer) {
        designer.Design().edtStartYear->setText("2030");
        designer.Design().TrackBarPeriod->setValue(2);
        for (int column = 1; column <= 3; ++column)
            for (int row = 2; row < designer.Design().gridTS->RowCount(); ++row)
                designer.Design().gridTS->SetCells(column, row, QString::number(column * 100 + row));
        designer.Design().gridReservoir->SetCells(1, 1, "75");
        designer.Design().BitBtnOK->click();
    });
    ASSERT_TRUE(form->Execute());
    model::TMorvaneScenario& scenario = current();
    EXPECT_TRUE(scenario.Modified());
    EXPECT_TRUE(scenario.NetworkChangedSinceRun());
    EXPECT_TRUE(scenario.OptionsChangedSinceRun());
    EXPECT_EQ(scenario.nr_hydr_scenarios(), 1);
    EXPECT_DOUBLE_EQ(scenario.sim_start_date(), EncodeDate(2030, 1, 1));
    EXPECT_DOUBLE_EQ(scenario.sim_end_date(), EncodeDate(2031, 12, 31));
    EXPECT_DOUBLE_EQ(reservoir->INIT_LEVEL(), 15); // 75 hm3 on the curve
    ASSERT_NE(reservoir->rain(), nullptr);
    const tslib::TTimeseries& rain = reservoir->rain()->Sections(1);
    EXPECT_EQ(rain.Name(), "Rain-custom");
    EXPECT_EQ(rain.Variable(), 1);
    ASSERT_EQ(rain.Count(), 24);
    EXPECT_DOUBLE_EQ(rain.Items(23).AsFloat(), 225);
    EXPECT_DOUBLE_EQ(rain.Items(23).Date(), EncodeDate(2031, 12, 1));
    EXPECT_TRUE(rain.TimeStepStrict());
    EXPECT_EQ(reservoir->runoff()->Sections(1).Name(), "Runoff-custom");
    EXPECT_NE(reservoir->runoff_hist(), nullptr);
}

// After OK a simulation runs on the designed inputs: runoff only in every other month.
TEST_F(FormTSTest, ASimulationUsesTheDesignedInputs) {
    const auto example = std::filesystem::path(MORVANE_SOURCE_DIR) / "examples" / "benchmark.mvs";
    ASSERT_TRUE(scenariofile::LoadScenarioFile(window().Session(), example.string()));
    model::TMorvaneScenario& scenario = current();
    ASSERT_GT(scenario.Reservoirs().Count(), 0);
    int firstYear = 0, month = 0, day = 0;
    tslib::DecodeDate(scenario.sim_start_date(), firstYear, month, day);
    // The example's inflow series cover its own first year.
    WhenDesignerShown([firstYear](app::TFormTS& designer) {
        designer.Design().edtStartYear->setText(QString::number(firstYear));
        for (int column = 1; column < designer.Design().gridTS->ColCount(); ++column)
            for (int row = 2; row < designer.Design().gridTS->RowCount(); ++row)
                designer.Design().gridTS->SetCells(
                    column, row, app::TFormTS::KindOfColumn(column) == 0 && row % 2 == 0 ? "100" : "0");
        designer.Design().BitBtnOK->click();
    });
    ASSERT_TRUE(form->Execute());
    model::TSimulation simulation(scenario);
    ASSERT_TRUE(simulation.Execute());
    for (int index = 0; index < scenario.Reservoirs().Count(); ++index) {
        const model::TReservoir& dam = *scenario.Reservoirs().Get(index);
        ASSERT_EQ(dam.RunoffResults.size(), 12u);
        for (int step = 0; step < 12; ++step) {
            if (step % 2 == 1)
                EXPECT_EQ(dam.RunoffResults[step], 0.0) << dam.NAME() << " step " << step;
            else
                EXPECT_LE(dam.RunoffResults[step], dam.SUBCAREA * 100 * 0.001 + 1e-9) << dam.NAME();
            EXPECT_EQ(dam.RainfallResults[step], 0.0);
        }
    }
}

} // namespace

namespace {

// Properties > "Time &series" lists the scenario's series; its edit hook opens the multi-series editor
// at the scenario's time step.
TEST_F(FormTSTest, TimeSeriesTableEditsASeriesInTheMultiSeriesEditor) {
    ASSERT_NE(window().findChild<QAction*>("Timeseries1"), nullptr);
    model::TMvTSeries* historic = reservoir->runoff_hist();
    QTimer::singleShot(0, [] {
        auto* editor = qobject_cast<ui::TFrmMultiTimeseries*>(QApplication::activeModalWidget());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->TargetTimestep, 4);
        EXPECT_EQ(editor->TimeseriesGrid->Count(), 1);
        editor->close();
    });
    EXPECT_TRUE(app::EditTimeSeriesCallback(*historic));
}

} // namespace
