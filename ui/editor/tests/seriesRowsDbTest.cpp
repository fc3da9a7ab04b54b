// A reservoir's runoff picked from the database browser after storing it, over a real server.
#include "db/dbModule.h"
#include "db/tests/storageTest.h"
#include "db/tsDatabase.h"
#include "model/network/mvTSeries.h"
#include "model/network/pointComponents.h"
#include "model/network/reservoir.h"
#include "model/session/morvaneScenario.h"
#include "model/testing/recordingWindows.h"
#include "tests/support/recordingPorts.h"
#include "tests/support/tempFolder.h"
#include "ui/common/kvStringGrid.h"
#include "ui/dbdialogs/dbTimeseriesForm.h"
#include "ui/editor/componentForm.h"
#include "ui/editor/inflowForm.h"
#include "ui/editor/reservoirForm.h"
#include "ui/editor/seriesRows.h"
#include "ui/editor/tests/formFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace {

class SeriesRowsDbTest : public db_testing::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        scenario = new model::TMorvaneScenario(session);
        session.SetCurrentScenario(scenario);
        ui::SetFormSession(&session);
        configure(database.ZConnectionMv);
        database.ZConnectionMv.Connect();
        ui::SetFormDatabase(&database);
        db::TDBConnection& connection = database.ZConnectionMv;
        connection.Execute(
            "INSERT INTO gentities (id, name, terminal_subtable) VALUES (700, 'Dam', 'gentities')");
        tslib::TMultiTimeseries stored(database.Flags);
        stored.SetTimeStep(tslib::TTimeStep::Monthly);
        stored.SetSectionCount(2);
        for (int section = 1; section <= 2; ++section)
            for (int month = 1; month <= 24; ++month)
                stored.Sections(section).Add(
                    {.Date = tslib::IncMonth(tslib::EncodeDate(2001, 1, 1), month - 1),
                     .Value = section * 10.0 + month * 0.25});
        stored.Sections(1).SetName("Stored runoff");
        id = db::InsertTimeseriesRow(connection, 700, stored);
        db::WriteMultiTimeseriesToDb(connection, id, stored, db::kTsNoCommit);
        connection.Commit();
    }
    void TearDown() override {
        ui::SetFormDatabase(nullptr);
        ui::SetFormSession(nullptr);
        database.ZConnectionMv.Disconnect();
        StorageTest::TearDown();
    }

    model::TMorvaneSession session;
    model_testing::RecordingWindows windows{session};
    model::ScopedWindowPorts windowScope{&windows, &windows, nullptr, nullptr};
    testing_support::RecordingUserPorts ports;
    db::TDBModule database;
    model::TMorvaneScenario* scenario = nullptr;
    std::int32_t id = 0;
};

TEST_F(SeriesRowsDbTest, RunoffPickedFromTheBrowserIsTheStoredSeries) {
    auto* reservoir = new model::TReservoir(*scenario);
    ui::TReservoirForm form;
    auto* grid = form.findChild<ui::TKvStringGrid*>("TSStrGrid");
    ui_test::whenShown(form, [&] {
        grid->setCurrentCell(1, 1);
        QTimer::singleShot(0, [&] {
            auto* browser = qobject_cast<db::TFrmTimeseries*>(QApplication::activeModalWidget());
            ASSERT_NE(browser, nullptr);
            ASSERT_TRUE(browser->Locate(id));
            EXPECT_FALSE(browser->Live); // "Open" browses read-only
            browser->BtnData->click();
        });
        form.findChild<QPushButton*>("BtnOpen")->click();
        EXPECT_EQ(grid->Cells(1, 1), QString::number(id));
        EXPECT_EQ(grid->Cells(5, 1), "2");
        auto* sheet = form.findChild<QWidget*>("TabSheet5");
        for (QTabWidget* tabs : form.findChildren<QTabWidget*>())
            if (tabs->indexOf(sheet) >= 0)
                tabs->setCurrentWidget(sheet);
        ui_test::keepScreenshot(form, "reservoir-series-rows");
        form.findChild<QPushButton*>("BitBtnOK")->click();
    });
    ASSERT_TRUE(form.EditReservoir(*reservoir));
    const model::TMvTSeries* runoff = reservoir->runoff();
    ASSERT_NE(runoff, nullptr);
    EXPECT_EQ(runoff->ID(), id);
    ASSERT_EQ(runoff->SectionCount(), 2);
    ASSERT_EQ(runoff->Sections(2).Count(), 24);
    EXPECT_DOUBLE_EQ(runoff->Sections(2).Items(23).AsFloat(), 26.0);
    EXPECT_DOUBLE_EQ(runoff->Sections(1).Items(0).AsFloat(), 10.25);
}

// A pick whose read loses its server before any of its statements, the commit that ends it included,
// says that the series was not read, in the read's own words with the client library's text below; the
// row keeps what it showed, and the run that gets to its end shows the series. Through the browser, a
// loss at that commit reaches the user in the same words.
TEST_F(SeriesRowsDbTest, APickThatLosesItsServerUpToItsCommitSaysTheSeriesWasNotRead) {
    const std::string notRead = "The time series " + std::to_string(id) +
                                " was not read: the connection to the database was lost. Log in again with "
                                "File > Database.";
    ui::TReservoirForm form;
    auto* grid = form.findChild<ui::TKvStringGrid*>("TSStrGrid");
    ui::TSeriesRows& rows = form.SeriesRows();
    rows.Load(*scenario, {});
    db::TDBConnection& connection = database.ZConnectionMv;
    int atTheCommit = 0;
    const int losses = loseAtEveryStatement(
        connection, [&] { rows.SelectFromDatabase(0, id); },
        [&](const db::EConnectionLost& loss) {
            atTheCommit += statementCut == "COMMIT";
            db_testing::expectToldAs(loss, notRead);
            EXPECT_EQ(grid->Cells(1, 1), "");
        });
    EXPECT_EQ(atTheCommit, 1);
    EXPECT_GT(losses, 3);
    EXPECT_EQ(grid->Cells(1, 1), QString::number(id));

    auto* reservoir = new model::TReservoir(*scenario);
    ui_test::whenShown(form, [&] {
        grid->setCurrentCell(1, 1);
        QTimer::singleShot(0, [&] {
            auto* browser = qobject_cast<db::TFrmTimeseries*>(QApplication::activeModalWidget());
            ASSERT_NE(browser, nullptr);
            ASSERT_TRUE(browser->Locate(id));
            cutOffBefore(connection, [](int, std::string_view sql) { return sql == "COMMIT"; });
            browser->BtnData->click();
        });
        form.findChild<QPushButton*>("BtnOpen")->click();
        connection.BeforeStatement = nullptr;
        EXPECT_EQ(statementCut, "COMMIT");
        EXPECT_EQ(grid->Cells(1, 1), "");
        form.reject();
    });
    EXPECT_FALSE(form.EditReservoir(*reservoir));
    ASSERT_EQ(ports.messageBox.messages().size(), 1u);
    const std::string shown = ports.messageBox.messages()[0].text;
    EXPECT_EQ(shown.substr(0, shown.find('\n')), notRead);
    EXPECT_EQ(reservoir->runoff(), nullptr);
}

// "Print synoptic table" on the road a user has to the browser, a form's "Open": the print dialog
// opens, and the table goes to the PDF file the user picks there.
TEST_F(SeriesRowsDbTest, PrintSynopticTablePrintsFromTheReservoirAndTheInflowForm) {
    testing_support::TempFolder folder;
    // Enters the form with `edit`, opens the browser with `open`, prints its table to `pdf` and closes
    // both; true when the print dialog came.
    const auto printThroughBrowser = [](QDialog& form, const std::function<bool()>& edit,
                                        const std::function<void()>& open, const std::string& pdf) {
        bool printed = false;
        ui_test::whenShown(form, [&] {
            QTimer::singleShot(0, [&] {
                auto* browser = qobject_cast<db::TFrmTimeseries*>(QApplication::activeModalWidget());
                ASSERT_NE(browser, nullptr);
                EXPECT_GE(browser->RecordCount(), 1);
                QTimer::singleShot(0, [&] {
                    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
                    ASSERT_NE(dialog, nullptr);
                    auto* printers = dialog->findChild<QComboBox*>("printers");
                    printers->setCurrentIndex(printers->findText("PDF", Qt::MatchContains));
                    dialog->findChild<QLineEdit*>("filename")->setText(QString::fromStdString(pdf));
                    printed = true;
                    dialog->accept();
                });
                browser->mnuPrint->trigger();
                browser->close();
            });
            open();
            form.reject();
        });
        EXPECT_FALSE(edit());
        return printed;
    };
    const std::pair<const char*, std::function<std::string()>> roads[] = {
        {"reservoir",
         [&] {
             auto* reservoir = new model::TReservoir(*scenario);
             ui::TReservoirForm form;
             const std::string pdf = (folder.path() / "reservoir.pdf").string();
             const bool printed = printThroughBrowser(
                 form, [&] { return form.EditReservoir(*reservoir); },
                 [&] {
                     form.findChild<ui::TKvStringGrid*>("TSStrGrid")->setCurrentCell(1, 1);
                     form.findChild<QPushButton*>("BtnOpen")->click();
                 },
                 pdf);
             return printed ? pdf : std::string();
         }},
        {"inflow",
         [&] {
             auto* inflow = new model::TInflow(*scenario);
             ui::TInflowForm form;
             const std::string pdf = (folder.path() / "inflow.pdf").string();
             const bool printed = printThroughBrowser(
                 form, [&] { return form.EditInflow(*inflow); },
                 [&] { form.findChild<QToolButton*>("tbtnOpen")->click(); }, pdf);
             return printed ? pdf : std::string();
         }},
    };
    for (const auto& [name, road] : roads) {
        const std::string pdf = road();
        ASSERT_FALSE(pdf.empty()) << name << ": the print dialog did not open";
        std::ifstream file(pdf, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.substr(0, 5), "%PDF-") << name;
        EXPECT_GT(text.size(), 2000u) << name;
    }
}

} // namespace
