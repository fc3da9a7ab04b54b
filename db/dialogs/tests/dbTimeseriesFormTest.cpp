// The database series browser over a real server, driven through its design names.
#include "db/dialogs/dbTimeseriesForm.h"
#include "db/tests/storageTest.h"
#include "db/tsDatabase.h"
#include "tests/support/recordingPorts.h"
#include "platform/exception.h"
#include "tslib/builtInFlags.h"
#include "ui/common/kvStringGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImageWriter>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using db_testing::StorageTest;
using platform::MessageButton;

void saveScreenshot(QWidget& form, const QString& name) {
    QDir().mkpath(MORVANE_SCREENSHOT_DIR);
    QImageWriter writer(QString(MORVANE_SCREENSHOT_DIR) + "/" + name + ".png");
    EXPECT_TRUE(writer.write(form.grab().toImage())) << writer.errorString().toStdString();
}

class DbTimeseriesFormTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db.Connect();
        db.Execute("INSERT INTO gentities (id, name, terminal_subtable) VALUES (500, 'Dam A', 'gentities')");
        monthly = Store("Runoff Dam A", tslib::TTimeStep::Monthly, 24);
        annual = Store("Annual rain", tslib::TTimeStep::Annual, 3);
        db.Commit();
        component.Connection = &db;
        component.DataButton = true;
        component.DataButtonCaption = "Select";
        component.CreateForm();
        form = component.Form();
    }

    std::int32_t Store(const std::string& name, tslib::TTimeStep step, int records) {
        tslib::TMultiTimeseries series(flags);
        series.SetTimeStep(step);
        series.Sections(1).SetName(name);
        for (int i = 0; i < records; ++i)
            series.Sections(1).Add({.Date = tslib::TTimeseries::AdvanceByTimeStep(step, i, tslib::EncodeDate(2000, 1, 1)),
                                    .Value = i * 1.5});
        const std::int32_t id = db::InsertTimeseriesRow(db, 500, series);
        db::WriteMultiTimeseriesToDb(db, id, series, db::kTsNoCommit);
        return id;
    }

    std::string NameOf(std::int32_t id) {
        PGresult* result = PQexec(connection(), ("SELECT name FROM timeseries WHERE id = " + std::to_string(id)).c_str());
        const std::string name = PQntuples(result) ? PQgetvalue(result, 0, 0) : "<none>";
        PQclear(result);
        return name;
    }

    testing_support::RecordingUserPorts ports;
    tslib::TBuiltInFlags flags;
    db::TDbTimeseriesForm component;
    db::TFrmTimeseries* form = nullptr;
    std::int32_t monthly = 0, annual = 0;
};

TEST_F(DbTimeseriesFormTest, OpensOnTheInitialSeriesAndHandsTheChosenIdBack) {
    std::int32_t chosen = 0;
    component.OnDataClick = [&](db::TDbTimeseriesForm& sender, std::int32_t id) {
        chosen = id;
        sender.Form()->close();
    };
    component.InitialID = annual;
    QTimer::singleShot(0, form, [&] {
        EXPECT_EQ(form->RecordCount(), 2);
        EXPECT_EQ(form->DBEdit1->text().toInt(), annual);
        EXPECT_EQ(form->DBEdit2->text(), "Annual rain");
        // Sorted by name: the annual series first, then 24 months from January 2000.
        EXPECT_EQ(form->DBGrid1->Cells(2, 1), "2000-01-01 00:00");
        EXPECT_EQ(form->DBGrid1->Cells(3, 1), "2002-01-01 00:00");
        EXPECT_EQ(form->DBGrid1->Cells(3, 2), "2001-12-01 00:00");
        EXPECT_EQ(form->DBGrid1->Cells(7, 2), "Dam A");
        EXPECT_EQ(form->BtnData->text(), "Select");
        saveScreenshot(*form, "database-series-browser");
        form->BtnData->click();
    });
    component.Execute();
    EXPECT_EQ(chosen, annual);
    EXPECT_EQ(component.InitialID, 0);
}

// The connection does not commit by itself: another connection sees an edit only once it is committed.
TEST_F(DbTimeseriesFormTest, PostedEditsAndDeletesAreCommitted) {
    form->show();
    QApplication::processEvents();
    ASSERT_TRUE(form->Locate(monthly));
    form->DBEdit2->setText("Runoff renamed");
    form->DBEdit7->setText("3");
    form->BtnPost->click();
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(NameOf(monthly), "Runoff renamed");
    EXPECT_EQ(form->DBGrid1->Cells(1, 2), "Runoff renamed");

    ASSERT_TRUE(form->Locate(annual));
    ports.messageBox.queueAnswer(MessageButton::No);
    form->BtnDelete->click();
    EXPECT_EQ(NameOf(annual), "Annual rain");
    ports.messageBox.queueAnswer(MessageButton::Yes);
    form->BtnDelete->click();
    EXPECT_EQ(NameOf(annual), "<none>");
    EXPECT_EQ(form->RecordCount(), 1);
    form->hide();
}

TEST_F(DbTimeseriesFormTest, RefusedEditsChangeNothing) {
    form->show();
    QApplication::processEvents();
    ASSERT_TRUE(form->Locate(monthly));
    form->DblcboTimeStep->setCurrentIndex(form->DblcboTimeStep->findData(3));
    form->DBEdit2->setText("Daily now");
    form->BtnPost->click();
    EXPECT_EQ(NameOf(monthly), "Runoff Dam A");
    form->DBEdit7->setText("19");
    form->BtnPost->click();
    EXPECT_EQ(NameOf(monthly), "Runoff Dam A");
    ASSERT_GE(ports.messageBox.messages().size(), 3u);
    EXPECT_EQ(ports.messageBox.messages().back().text, "The precision should be an integer from 0 to 18");
    form->hide();
}

TEST_F(DbTimeseriesFormTest, TitlesSortUpToThreeKeysAndTheFilterPicksSynthetic) {
    form->show();
    QApplication::processEvents();
    form->SortByColumn(1);
    EXPECT_EQ(form->Sql().back(), "ORDER by name DESC");
    EXPECT_EQ(form->DBGrid1->Cells(1, 1), "Runoff Dam A");
    form->SortByColumn(0);
    form->SortByColumn(5);
    form->SortByColumn(6);
    EXPECT_EQ(form->Sql().back(), "ORDER by VAR, TSTEP, id");
    form->SetFilter(1);
    EXPECT_EQ(form->RecordCount(), 0); // both are synthetic scenario series
    form->SetFilter(2);
    EXPECT_EQ(form->RecordCount(), 2);
    form->AskText = [](const QString&) { return QString("99999"); };
    EXPECT_THROW(form->GoTo(), platform::Exception);
    form->hide();
}

} // namespace
