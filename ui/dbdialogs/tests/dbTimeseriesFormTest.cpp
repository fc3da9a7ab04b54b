// The database series browser over a real server, driven through its design names.
#include "ui/dbdialogs/dbTimeseriesForm.h"

#include "db/dbErrors.h"
#include "db/tests/storageTest.h"
#include "db/tsDatabase.h"
#include "platform/exception.h"
#include "tests/support/recordingPorts.h"
#include "tests/support/screenshot.h"
#include "tslib/builtInFlags.h"
#include "ui/common/kvStringGrid.h"
#include "ui/common/tsDialogs.h"
#include "ui/dbdialogs/frmRemarks.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImageWriter>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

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
            series.Sections(1).Add(
                {.Date = tslib::TTimeseries::AdvanceByTimeStep(step, i, tslib::EncodeDate(2000, 1, 1)),
                 .Value = i * 1.5});
        const std::int32_t id = db::InsertTimeseriesRow(db, 500, series);
        db::WriteMultiTimeseriesToDb(db, id, series, db::kTsNoCommit);
        return id;
    }

    // A new window after the component's switches changed, shown on a series.
    void ShowNewWindowOn(std::int32_t id) {
        component.CreateForm();
        form = component.Form();
        form->show();
        QApplication::processEvents();
        ASSERT_TRUE(form->Locate(id));
    }

    // Only an ordinary series plots (its records are section 0): the series made one, and a new window
    // with its Graph button shown on it.
    void ShowGraphWindowOnOrdinary(std::int32_t id) {
        db.Execute("UPDATE timeseries SET synth = false WHERE id = " + std::to_string(id));
        db.Execute("UPDATE ts_records SET num = 0 WHERE id = " + std::to_string(id));
        db.Commit();
        component.GraphButton = true;
        ShowNewWindowOn(id);
    }

    std::string NameOf(std::int32_t id) { return FieldOf(id, "name"); }

    // A field as another connection sees it: "<null>" for null, "<none>" without a row.
    std::string FieldOf(std::int32_t id, const std::string& field) {
        PGresult* result = PQexec(
            connection(), ("SELECT " + field + " FROM timeseries WHERE id = " + std::to_string(id)).c_str());
        const std::string value = !PQntuples(result)          ? "<none>"
                                  : PQgetisnull(result, 0, 0) ? "<null>"
                                                              : PQgetvalue(result, 0, 0);
        PQclear(result);
        return value;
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
        EXPECT_EQ(form->DBGrid1->Cells(3, 1), "2000-01-01 00:00");
        EXPECT_EQ(form->DBGrid1->Cells(4, 1), "2002-01-01 00:00");
        EXPECT_EQ(form->DBGrid1->Cells(4, 2), "2001-12-01 00:00");
        EXPECT_EQ(form->DBGrid1->Cells(13, 2), "Dam A");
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

// The data entry page keeps what the user typed: leaving the row posts it, as closing or destroying the
// window does; a row that cannot post keeps the cursor, its edits and the window.
TEST_F(DbTimeseriesFormTest, EditsArePostedWhenTheRowIsLeftAndWhenTheWindowGoes) {
    form->show();
    QApplication::processEvents();
    ASSERT_TRUE(form->Locate(monthly));
    EXPECT_FALSE(form->Editing());
    EXPECT_EQ(form->DBEdit6->text(), "Geographic entity");
    EXPECT_TRUE(form->DBEdit9->isEnabled());
    EXPECT_TRUE(form->DbchkPublic->isEnabled());
    const bool wasPublic = FieldOf(monthly, "public") == "t";
    EXPECT_EQ(form->DbchkPublic->isChecked(), wasPublic);
    form->DBEdit2->setText("Runoff typed");
    form->DBEdit9->setText("Dam A runoff");
    form->DbchkPublic->click();
    EXPECT_TRUE(form->Editing());
    form->PageControl->setCurrentIndex(0);
    testing_support::keepScreenshot(*form, "database-series-browser-entry");
    form->PageControl->setCurrentIndex(1);
    EXPECT_EQ(NameOf(monthly), "Runoff Dam A"); // nothing stored yet

    // The other row, by a click on its line of the synoptic table (sorted by name: annual first).
    ASSERT_EQ(form->DBGrid1->Cells(0, 1).toInt(), annual);
    QTest::mouseClick(form->DBGrid1->viewport(), Qt::LeftButton, {},
                      form->DBGrid1->visualRect(form->DBGrid1->model()->index(1, 1)).center());
    EXPECT_EQ(form->DBEdit1->text().toInt(), annual);
    EXPECT_FALSE(form->Editing());
    EXPECT_EQ(NameOf(monthly), "Runoff typed");
    EXPECT_EQ(FieldOf(monthly, "name_en"), "Dam A runoff");
    EXPECT_EQ(FieldOf(monthly, "public"), wasPublic ? "f" : "t");
    EXPECT_EQ(FieldOf(annual, "name_en"), "<null>"); // the row moved to is not written
    EXPECT_FALSE(db.InTransaction());

    // A time step the records do not fit: the row stays, with what was typed, and so does the window.
    ASSERT_TRUE(form->Locate(monthly));
    form->DblcboTimeStep->setCurrentIndex(form->DblcboTimeStep->findData(3));
    form->DBEdit2->setText("Daily now");
    form->DBGrid1->setCurrentCell(1, 1);
    EXPECT_EQ(form->DBEdit1->text().toInt(), monthly);
    EXPECT_EQ(form->DBGrid1->currentRow(), 2);
    EXPECT_EQ(form->DBEdit2->text(), "Daily now");
    EXPECT_TRUE(form->Editing());
    form->close();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(NameOf(monthly), "Runoff typed");
    form->BtnCancel->click();
    EXPECT_FALSE(form->Editing());
    EXPECT_EQ(form->DBEdit2->text(), "Runoff typed");

    // Closing posts.
    form->DBEdit2->setText("Runoff closed");
    form->close();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(NameOf(monthly), "Runoff closed");

    // So does the component releasing the window.
    ShowNewWindowOn(annual);
    ASSERT_FALSE(HasFatalFailure());
    form->DBEdit9->setText("Annual rainfall");
    component.ReleaseForm();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FieldOf(annual, "name_en"), "Annual rainfall");
    EXPECT_FALSE(db.InTransaction());
}

// Every date of the synoptic table shows whole in the cell the grid paints it in: 2 pixels in from the
// cell's left edge, 1 before its right one, in the grid's own font (at the scale factor the test runs
// at: it runs at 1 and at 2).
TEST_F(DbTimeseriesFormTest, TheDateColumnsShowTheirDatesWhole) {
    form->show();
    QApplication::processEvents();
    ui::TKvStringGrid& grid = *form->DBGrid1;
    ASSERT_EQ(grid.RowCount(), 3);
    const QFontMetrics metrics = grid.fontMetrics();
    for (const int column : {3, 4}) {
        EXPECT_FALSE(grid.isColumnHidden(column));
        for (int row = 1; row < grid.RowCount(); ++row) {
            const QString date = grid.Cells(column, row);
            ASSERT_EQ(date.size(), 16) << date.toStdString(); // "2000-01-01 00:00"
            const QRect cell = grid.visualRect(grid.model()->index(row, column));
            EXPECT_GE(cell.width() - 2 - 1, metrics.horizontalAdvance(date))
                << date.toStdString() << " in a column of " << grid.ColWidth(column);
        }
    }
    saveScreenshot(*form,
                   "database-series-browser-dates-scale" + qEnvironmentVariable("QT_SCALE_FACTOR", "1"));
}

// The print item handed to the component's owner, and the graph window raised, not read again, while
// it is open.
TEST_F(DbTimeseriesFormTest, PrintGoesToTheOwnerAndAnOpenGraphIsRaised) {
    int printed = 0;
    component.OnPrintClick = [&](db::TDbTimeseriesForm& sender) {
        EXPECT_EQ(&sender, &component);
        ++printed;
    };
    EXPECT_EQ(form->mnuPrint->shortcut(), QKeySequence("Ctrl+P"));
    form->mnuPrint->trigger();
    EXPECT_EQ(printed, 1);

    ShowGraphWindowOnOrdinary(monthly);
    ASSERT_FALSE(HasFatalFailure());
    form->BtnGraph->click();
    ASSERT_TRUE(form->GraphForm->Visible());
    form->GraphForm->SetWindowState(Qt::WindowMinimized);
    QStringList shown;
    QObject::connect(form->StatusBar, &QStatusBar::messageChanged, form,
                     [&](const QString& message) { shown << message; });
    form->BtnGraph->click();
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString(); // no second reading
    EXPECT_FALSE(form->GraphForm->WindowState() & Qt::WindowMinimized);
    EXPECT_TRUE(form->GraphForm->Visible());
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

// A NUL would be cut off where the texts are stored.
TEST_F(DbTimeseriesFormTest, ANameOrRemarksHoldingANulAreRefusedAndNothingChanges) {
    const QString nul = QString("Runoff") + QChar(0) + "Dam";
    form->show();
    QApplication::processEvents();
    ASSERT_TRUE(form->Locate(monthly));
    ports.messageBox.clear();
    form->DBEdit2->setText(nul);
    form->BtnPost->click();
    EXPECT_EQ(NameOf(monthly), "Runoff Dam A");
    ASSERT_EQ(ports.messageBox.messages().size(), 1u);
    EXPECT_EQ(ports.messageBox.messages()[0].text, "The value for the property NAME is not valid");
    // The refused edit stays until the user gives it up, as the window cannot close before.
    form->BtnCancel->click();
    form->DBEdit9->setText(nul);
    form->BtnPost->click();
    EXPECT_EQ(FieldOf(monthly, "name_en"), "<null>");
    ASSERT_EQ(ports.messageBox.messages().size(), 2u);
    EXPECT_EQ(ports.messageBox.messages()[1].text, "The value for the property NAME_EN is not valid");
    form->BtnCancel->click();
    form->hide();

    component.RemarksButton = true;
    ShowNewWindowOn(monthly);
    ASSERT_FALSE(HasFatalFailure());
    for (const bool english : {false, true}) {
        QTimer::singleShot(0, form, [&] {
            auto* remarks = form->findChild<db::TFrmRemarks*>();
            ASSERT_NE(remarks, nullptr);
            (english ? remarks->DbmemRemarks_en : remarks->DbmemRemarks)->setPlainText(nul);
            remarks->close();
        });
        ports.messageBox.clear();
        form->BtnRemarks->click();
        EXPECT_EQ(FieldOf(monthly, "remarks"), "<null>");
        EXPECT_EQ(FieldOf(monthly, "remarks_en"), "<null>");
        ASSERT_EQ(ports.messageBox.messages().size(), 1u);
        EXPECT_EQ(ports.messageBox.messages()[0].text, "The value for the property REMARKS is not valid");
    }
}

TEST_F(DbTimeseriesFormTest, TitlesSortUpToThreeKeysAndTheFilterPicksSynthetic) {
    form->show();
    QApplication::processEvents();
    form->SortByColumn(1);
    EXPECT_EQ(form->Sql().back(), "ORDER by name DESC");
    EXPECT_EQ(form->DBGrid1->Cells(1, 1), "Runoff Dam A");
    EXPECT_EQ(form->SortKeys()[0].name, "name");
    EXPECT_TRUE(form->SortKeys()[0].descending);
    form->SortByColumn(0);
    form->SortByColumn(6);
    form->SortByColumn(7);
    EXPECT_EQ(form->Sql().back(), "ORDER by VAR, TSTEP, id");
    EXPECT_EQ(form->SortKeys()[2].name, "id"); // name dropped out: only three keys are kept
    // A press on a title sorts by it first.
    const QPoint typeTitle = form->DBGrid1->visualRect(form->DBGrid1->model()->index(0, 5)).center();
    QTest::mouseClick(form->DBGrid1->viewport(), Qt::LeftButton, {}, typeTitle);
    EXPECT_EQ(form->Sql().back(), "ORDER by TTYPE, VAR, TSTEP");
    form->SetFilter(1);
    EXPECT_EQ(form->RecordCount(), 0); // both are synthetic scenario series
    form->SetFilter(2);
    EXPECT_EQ(form->RecordCount(), 2);
    form->AskText = [](const QString&) { return QString("99999"); };
    EXPECT_THROW(form->GoTo(), platform::Exception);
    form->hide();
}

// While a row is only browsed, Strict shows what is stored, whatever the step; a step chosen in an edit
// that leaves no choice takes the stored value back, or True for the monthly and annual steps.
TEST_F(DbTimeseriesFormTest, StrictShowsTheStoredValueUntilAnEditedStepDecidesIt) {
    db.Execute("UPDATE timeseries SET tstep_strict = false WHERE id = " + std::to_string(monthly));
    db.Execute("UPDATE timeseries SET tstep_strict = true WHERE id = " + std::to_string(annual));
    db.Commit();
    for (const bool live : {false, true}) {
        SCOPED_TRACE(live ? "editing" : "only browsing");
        form->Live = live;
        form->show();
        QApplication::processEvents();
        ASSERT_TRUE(form->Locate(monthly));
        EXPECT_FALSE(form->DbchkTimeStepStrict->isChecked());
        EXPECT_FALSE(form->DbchkTimeStepStrict->isEnabled());
        ASSERT_TRUE(form->Locate(annual));
        EXPECT_TRUE(form->DbchkTimeStepStrict->isChecked());
        ASSERT_TRUE(form->Locate(monthly));
        EXPECT_FALSE(form->DbchkTimeStepStrict->isChecked());
        EXPECT_FALSE(form->Editing());
        form->PageControl->setCurrentIndex(0);
        testing_support::keepScreenshot(*form, live ? "database-series-strict-as-stored"
                                                    : "database-series-strict-read-only");
        form->PageControl->setCurrentIndex(1);
        form->hide();
    }
    form->show();
    QApplication::processEvents();
    ASSERT_TRUE(form->Locate(monthly));
    const struct {
        int step;
        bool enabled, ticked;
    } edits[] = {{5, false, true}, {6, false, false}, {3, true, false}, {4, false, true}};
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.step);
        const int index = form->DblcboTimeStep->findData(edit.step);
        ASSERT_GE(index, 0);
        form->DblcboTimeStep->setCurrentIndex(index);
        emit form->DblcboTimeStep->activated(index);
        EXPECT_TRUE(form->Editing());
        EXPECT_EQ(form->DbchkTimeStepStrict->isEnabled(), edit.enabled);
        EXPECT_EQ(form->DbchkTimeStepStrict->isChecked(), edit.ticked);
    }
    form->BtnCancel->click();
    EXPECT_FALSE(form->DbchkTimeStepStrict->isChecked());
    EXPECT_EQ(FieldOf(monthly, "tstep_strict"), "f");
    form->hide();
}

// Go to...: Cancel does nothing; an answer that is not a whole number, the empty one included, is the
// conversion error; an id that is not listed is told so.
TEST_F(DbTimeseriesFormTest, GoToTellsAnAnswerThatIsNoIdAndMovesToOneThatIs) {
    form->show();
    QApplication::processEvents();
    ASSERT_TRUE(form->Locate(monthly));
    const struct {
        std::optional<QString> answer;
        std::string told;
        std::int32_t current;
    } cases[] = {
        {std::nullopt, "", monthly},
        {QString(), "'' is not a valid integer value", monthly},
        {QString("12a"), "'12a' is not a valid integer value", monthly},
        {QString("99999"), "No such record exists.", monthly},
        {QString::number(annual), "", annual},
    };
    auto* goTo = form->findChild<QAction*>("mnuGoTo");
    ASSERT_NE(goTo, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        ports.messageBox.clear();
        form->AskText = [&c](const QString& prompt) {
            EXPECT_EQ(prompt, "Go to record with id:");
            return c.answer;
        };
        goTo->trigger();
        if (c.told.empty()) {
            EXPECT_TRUE(ports.messageBox.messages().empty());
        } else {
            ASSERT_EQ(ports.messageBox.messages().size(), 1u);
            EXPECT_EQ(ports.messageBox.messages()[0].text, c.told);
        }
        EXPECT_EQ(form->CurrentID(), c.current);
    }
    form->hide();
}

// Copy synoptic table: the shown columns' field names, then one line per row with the texts shown; the
// lines are separated by a lone CR and the last has no end. An empty listing leaves the names and a CR.
TEST_F(DbTimeseriesFormTest, CopySynopticTablePutsTheShownColumnsOfEveryRowSeparatedByCr) {
    form->show();
    QApplication::processEvents();
    form->SetColumnVisible("name_en", false);
    form->SetColumnVisible("public", true);
    auto* copy = form->findChild<QAction*>("mnuCopy");
    ASSERT_NE(copy, nullptr);
    copy->trigger();
    const QString text = QGuiApplication::clipboard()->text();
    EXPECT_FALSE(text.contains('\n')) << text.toStdString();
    EXPECT_FALSE(text.endsWith('\r'));
    const QStringList lines = text.split('\r');
    ASSERT_EQ(lines.size(), 3) << text.toStdString();
    const QString header = "id\tname\tstart_date\tend_date\tLkpType\tLkpTStep\tLkpVar\tpublic\tLkpGentity";
    EXPECT_EQ(lines[0], header);
    // Sorted by name: the annual series first.
    const struct {
        std::int32_t id;
        const char* name;
    } rows[] = {{annual, "Annual rain"}, {monthly, "Runoff Dam A"}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(rows[i].name);
        const QStringList fields = lines[i + 1].split('\t');
        ASSERT_EQ(fields.size(), 9);
        EXPECT_EQ(fields[0], QString::number(rows[i].id));
        EXPECT_EQ(fields[1], rows[i].name);
        EXPECT_TRUE(fields[2].startsWith("2000-01-01")) << fields[2].toStdString();
        EXPECT_EQ(fields[7], FieldOf(rows[i].id, "public") == "t" ? "True" : "False");
        EXPECT_EQ(fields[8], "Dam A");
    }

    form->SetFilter(1);
    ASSERT_EQ(form->RecordCount(), 0);
    copy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), header + "\r");
    form->hide();
}

TEST_F(DbTimeseriesFormTest, ButtonsShowAsTheComponentSwitchesSay) {
    for (QPushButton* button : {form->BtnRemarks, form->BtnEvents, form->BtnParents, form->BtnGraph})
        EXPECT_FALSE(button->isVisibleTo(form)) << button->objectName().toStdString();
    EXPECT_EQ(form->BtnRemarks->text(), "Remarks...");
    EXPECT_EQ(form->BtnEvents->text(), "Events...");
    EXPECT_EQ(form->BtnParents->text(), "Parents...");
    const struct {
        bool remarks, events, parents, graph;
    } cases[] = {{true, false, false, false}, {false, true, true, false}, {true, true, true, true}};
    for (const auto& c : cases) {
        component.RemarksButton = c.remarks;
        component.EventsButton = c.events;
        component.ParentsButton = c.parents;
        component.GraphButton = c.graph;
        component.CreateForm();
        form = component.Form();
        EXPECT_EQ(form->BtnRemarks->isVisibleTo(form), c.remarks);
        EXPECT_EQ(form->BtnEvents->isVisibleTo(form), c.events);
        EXPECT_EQ(form->BtnParents->isVisibleTo(form), c.parents);
        EXPECT_EQ(form->BtnGraph->isVisibleTo(form), c.graph);
    }
    form->show();
    QApplication::processEvents();
    testing_support::keepScreenshot(*form, "database-series-browser-buttons");
    for (QPushButton* button : {form->BtnEvents, form->BtnParents}) {
        ports.messageBox.clear();
        button->click();
        ASSERT_EQ(ports.messageBox.messages().size(), 1u) << button->objectName().toStdString();
        EXPECT_EQ(ports.messageBox.messages()[0].text, "This function is not supported yet.");
    }
    form->hide();
}

TEST_F(DbTimeseriesFormTest, RemarksWindowEditsBothTextsOfTheRow) {
    db.Execute("UPDATE timeseries SET remarks = 'Μετρήσεις φράγματος' WHERE id = " + std::to_string(monthly));
    db.Commit();
    component.RemarksButton = true;
    ShowNewWindowOn(monthly);
    ASSERT_FALSE(HasFatalFailure());
    bool seen = false;
    QTimer::singleShot(0, form, [&] {
        auto* remarks = form->findChild<db::TFrmRemarks*>();
        ASSERT_NE(remarks, nullptr);
        seen = true;
        EXPECT_EQ(remarks->windowTitle(), QString("Remarks-Time series (%1)").arg(monthly));
        EXPECT_EQ(remarks->DbmemRemarks->toPlainText(), "Μετρήσεις φράγματος");
        EXPECT_EQ(remarks->DbmemRemarks_en->toPlainText(), "");
        EXPECT_EQ(remarks->PnlGreek->findChild<QLabel*>()->text(), "Remarks (Greek):");
        EXPECT_EQ(remarks->PnlEnglish->findChild<QLabel*>()->text(), "Remarks (English):");
        // The English panel takes half the client height, rounded down.
        for (const int height : {170, 251}) {
            remarks->resize(273, height);
            QApplication::processEvents();
            EXPECT_EQ(remarks->PnlEnglish->height(), height / 2);
        }
        remarks->DbmemRemarks_en->setPlainText("Dam measurements");
        testing_support::keepScreenshot(*remarks, "database-series-remarks");
        remarks->close();
    });
    form->BtnRemarks->click();
    ASSERT_TRUE(seen);
    EXPECT_EQ(FieldOf(monthly, "remarks"), "Μετρήσεις φράγματος");
    EXPECT_EQ(FieldOf(monthly, "remarks_en"), "Dam measurements");
    EXPECT_EQ(FieldOf(annual, "remarks_en"), "<null>");
    EXPECT_FALSE(db.InTransaction());

    // Read only: the memos take no typing and nothing is written.
    form->hide();
    component.SetReadOnly(true);
    form->show();
    QApplication::processEvents();
    ASSERT_TRUE(form->Locate(monthly));
    QTimer::singleShot(0, form, [&] {
        auto* remarks = form->findChild<db::TFrmRemarks*>();
        ASSERT_NE(remarks, nullptr);
        EXPECT_TRUE(remarks->DbmemRemarks->isReadOnly());
        EXPECT_TRUE(remarks->DbmemRemarks_en->isReadOnly());
        EXPECT_EQ(remarks->DbmemRemarks_en->toPlainText(), "Dam measurements");
        remarks->DbmemRemarks->setPlainText("changed");
        remarks->close();
    });
    form->BtnRemarks->click();
    EXPECT_EQ(FieldOf(monthly, "remarks"), "Μετρήσεις φράγματος");
    form->hide();
}

TEST_F(DbTimeseriesFormTest, ProgressShowsRecordsDoneAndPercent) {
    const struct {
        int done, total;
        const char* text; // percent by hand: done * 100 div total, 100 for no total
    } cases[] = {{0, 10, "0 of 10 records completed (0%)"},
                 {5, 8, "5 of 8 records completed (62%)"},
                 {2, 3, "2 of 3 records completed (66%)"},
                 {7, 0, "7 of 0 records completed (100%)"},
                 {10, 10, "10 of 10 records completed (100%)"}};
    for (const auto& c : cases) {
        form->ShowProgress(c.done, c.total);
        EXPECT_EQ(form->StatusBar->currentMessage(), c.text);
    }

    // Plotting reads the series with the progress shown, then clears the status text.
    ShowGraphWindowOnOrdinary(monthly);
    ASSERT_FALSE(HasFatalFailure());
    QStringList shown;
    QObject::connect(form->StatusBar, &QStatusBar::messageChanged, form,
                     [&](const QString& message) { shown << message; });
    form->BtnGraph->click();
    ASSERT_GE(shown.size(), 2);
    EXPECT_TRUE(shown[shown.size() - 2].endsWith("records completed (100%)"))
        << shown.join('|').toStdString();
    EXPECT_EQ(shown.back(), "");
    form->hide();
}

TEST_F(DbTimeseriesFormTest, ColumnMenuShowsAndHidesSynopticColumns) {
    form->show();
    QApplication::processEvents();
    QMenu* menu = form->PopupMenu;
    // The listing of all series: every column the menu names but the instrument's.
    const struct {
        const char* caption;
        int column; // in the synoptic table
        bool visible;
    } items[] = {{"id", 0, true},
                 {"Name (Greek)", 1, true},
                 {"Name (English)", 2, true},
                 {"Start date", 3, true},
                 {"End date", 4, true},
                 {"Type", 5, true},
                 {"Time step", 6, true},
                 {"Variable", 7, true},
                 {"Gentity", 13, true},
                 {"Gentity type", 14, false},
                 {"Public", 8, false},
                 {"Hydrological year", 9, false},
                 {"Time step strict", 10, false},
                 {"Variable type", 11, false},
                 {"Unit", 12, false}};
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(items)));
    for (std::size_t i = 0; i < std::size(items); ++i) {
        EXPECT_EQ(actions[i]->text(), items[i].caption);
        EXPECT_EQ(actions[i]->isChecked(), items[i].visible) << items[i].caption;
        EXPECT_EQ(form->DBGrid1->isColumnHidden(items[i].column), !items[i].visible) << items[i].caption;
    }
    EXPECT_EQ(form->DBGrid1->Cells(8, 0), "Public");
    EXPECT_EQ(form->DBGrid1->Cells(8, 1),
              QString::fromStdString(FieldOf(annual, "public")) == "t" ? "True" : "False");

    const QPoint pointer(20, 12);
    QTest::mousePress(form->DBGrid1->viewport(), Qt::RightButton, {}, pointer);
    ASSERT_TRUE(menu->isVisible());
    EXPECT_EQ(menu->pos(), form->DBGrid1->viewport()->mapToGlobal(pointer));
    actions[10]->trigger(); // Public
    actions[1]->trigger();  // Name (Greek)
    EXPECT_TRUE(actions[10]->isChecked());
    EXPECT_FALSE(form->DBGrid1->isColumnHidden(8));
    EXPECT_FALSE(actions[1]->isChecked());
    EXPECT_TRUE(form->DBGrid1->isColumnHidden(1));
    menu->hide();

    form->SetColumnVisible("LkpInstrument", true); // no such column here
    form->SetColumnVisible("name", true);
    EXPECT_FALSE(form->DBGrid1->isColumnHidden(1));
    for (int column = 0; column < form->DBGrid1->ColCount(); ++column)
        EXPECT_EQ(form->DBGrid1->isColumnHidden(column), column >= 9 && column != 13) << column;
    form->hide();
}

const char* const kBrowserNotOpened =
    "The time series browser was not opened: the connection to the database "
    "was lost. Log in again with File > Database.";
const char* const kNotListed =
    "The time series were not listed: the connection to the database was lost. Log in "
    "again with File > Database.";

// The program's sentence of a message, before the client library's text on the line below.
std::string Headline(const std::string& message) {
    return message.substr(0, message.find('\n'));
}

// A browser that loses its server while it opens says so and is not left standing empty, as if the
// database had no series: opened by the component, the failure passes to the caller and no window
// shows; shown by other means, the window tells it and goes again.
TEST_F(DbTimeseriesFormTest, ABrowserThatLosesItsServerWhileOpeningSaysSoAndIsNotLeftEmpty) {
    int losses = 0;
    for (int statement = 1;; ++statement) {
        SCOPED_TRACE(statement);
        db.Connect();
        cutOffBefore(db, statement);
        // Closes the window once it runs, to see whether it was left standing.
        bool stayedOpen = false;
        QTimer::singleShot(0, form, [&] {
            stayedOpen = form->isVisible();
            form->close();
        });
        try {
            component.InitialID = annual;
            component.Execute();
            EXPECT_TRUE(stayedOpen);
            break;
        } catch (const db::EConnectionLost& loss) {
            ++losses;
            db_testing::expectToldAs(loss, kBrowserNotOpened);
        }
        EXPECT_EQ(component.InitialID, 0);
        QApplication::processEvents();
        EXPECT_FALSE(stayedOpen);
    }
    EXPECT_GT(losses, 5);
    EXPECT_TRUE(ports.messageBox.messages().empty());

    db.BeforeStatement = nullptr;
    db.Connect();
    cutOffBefore(db, 1);
    form->show();
    QApplication::processEvents();
    ASSERT_EQ(ports.messageBox.messages().size(), 1u);
    EXPECT_EQ(Headline(ports.messageBox.messages()[0].text), kBrowserNotOpened);
    EXPECT_FALSE(form->isVisible());
}

// A post, a deletion and a plot of the browser that lose their server before any of their statements:
// the change was not made, or, lost at its commit, may have been, each in its own words; a loss after
// the commit, while the list is read again, says the list was not read. The row keeps what was typed.
TEST_F(DbTimeseriesFormTest, PostsDeletionsAndPlotsThatLoseTheirServerSayWhatWasNotDone) {
    form->show();
    QApplication::processEvents();
    const std::string id = std::to_string(monthly);
    const auto ofMonthly = [&](std::string text) { return text.replace(text.find("%d"), 2, id); };
    ASSERT_TRUE(form->Locate(monthly));
    int atTheCommit = 0;
    loseAtEveryStatement(
        db,
        [&] {
            form->DBEdit2->setText("Runoff renamed");
            form->Post();
        },
        [&](const db::EConnectionLost& loss) {
            EXPECT_EQ(form->DBEdit2->text(), "Runoff renamed");
            if (NameOf(monthly) == "Runoff renamed") {
                db_testing::expectToldAs(loss, kNotListed);
                return;
            }
            atTheCommit += loss.DuringCommit();
            db_testing::expectToldAs(
                loss, ofMonthly(loss.DuringCommit()
                                    ? "The connection to the database was lost while the changes to the time "
                                      "series %d were being committed, before the database answered: they "
                                      "may have been stored. Log in again with File > Database and open the "
                                      "time series browser again to see."
                                    : "The changes to the time series %d were not stored: the connection to "
                                      "the database was lost. Log in again with File > Database and make "
                                      "them again."));
        });
    EXPECT_EQ(atTheCommit, 1);
    EXPECT_EQ(NameOf(monthly), "Runoff renamed");

    ASSERT_TRUE(form->Locate(monthly));
    atTheCommit = 0;
    loseAtEveryStatement(
        db,
        [&] {
            ports.messageBox.queueAnswer(MessageButton::Yes);
            form->Delete();
        },
        [&](const db::EConnectionLost& loss) {
            if (NameOf(monthly) == "<none>") {
                db_testing::expectToldAs(loss, kNotListed);
                return;
            }
            atTheCommit += loss.DuringCommit();
            db_testing::expectToldAs(
                loss,
                ofMonthly(loss.DuringCommit()
                              ? "The connection to the database was lost while the deletion of the time "
                                "series %d was being committed, before the database answered: it may "
                                "have been deleted. Log in again with File > Database and open the "
                                "time series browser again to see."
                              : "The time series %d was not deleted: the connection to the database "
                                "was lost. Log in again with File > Database."));
        });
    EXPECT_EQ(atTheCommit, 1);
    EXPECT_EQ(NameOf(monthly), "<none>");

    ShowGraphWindowOnOrdinary(annual);
    ASSERT_FALSE(HasFatalFailure());
    const int losses = loseAtEveryStatement(
        db, [&] { form->Plot(); },
        [&](const db::EConnectionLost& loss) {
            db_testing::expectToldAs(loss,
                                     "The time series " + std::to_string(annual) +
                                         " was not read: the connection to the database was lost. Log in "
                                         "again with File > Database.");
        });
    EXPECT_GT(losses, 2);
    form->hide();
}

} // namespace
