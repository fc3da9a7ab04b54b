// The project and scenario forms over a real server, driven through their design names.
#include "db/dbErrors.h"
#include "db/kvRows.h"
#include "db/tests/storageTest.h"
#include "tests/support/recordingPorts.h"
#include "tslib/errors.h"
#include "ui/dbdialogs/frmProjectDlg.h"
#include "ui/dbdialogs/frmScenarioDlg.h"
#include "ui/dbdialogs/scenarioDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImageWriter>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using db_testing::StorageTest;
using model::TKvModel;
using model::TKvProject;
using model::TKvScenario;
using platform::MessageButton;

void saveScreenshot(QWidget& form, const QString& name) {
    QDir().mkpath(MORVANE_SCREENSHOT_DIR);
    QImageWriter writer(QString(MORVANE_SCREENSHOT_DIR) + "/" + name + ".png");
    EXPECT_TRUE(writer.write(form.grab().toImage())) << writer.errorString().toStdString();
}

QString Cell(const QTableWidget& grid, int row, int column) {
    const QTableWidgetItem* item = grid.item(row, column);
    return item ? item->text() : QString();
}

class ScenarioDlgTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db.Connect();
        basin = Project("Basin");
        other = Project("Other");
        const std::int32_t older = Version(basin, "dry years", "the nineties");
        db.Execute("UPDATE scenarios SET last_date = last_date - interval '1 day' WHERE id = " +
                   std::to_string(older));
        Version(basin, "wet years", "the seventies");
        db.Commit();
    }

    std::int32_t Project(const std::string& name) {
        TKvProject project;
        project.model = static_cast<std::uint8_t>(TKvModel::KvMorvane);
        project.short_descr = name;
        return db::Insert(db, project);
    }

    // A version with its model row, as a save leaves it.
    std::int32_t Version(std::int32_t project, const std::string& name, const std::string& description) {
        TKvScenario scenario;
        scenario.short_descr = name;
        scenario.descr = description;
        scenario.project = std::make_unique<TKvProject>();
        scenario.project->id = project;
        const std::int32_t id = db::Store(db, scenario, false);
        db.Execute("INSERT INTO wrm_scenarios (id) VALUES (" + std::to_string(id) + ")");
        return id;
    }

    std::int32_t basin = 0;
    std::int32_t other = 0;
    testing_support::RecordingMessageBox messageBox;

private:
    platform::ScopedUserPorts ports_{&messageBox, nullptr, nullptr};
};

TEST_F(ScenarioDlgTest, ListsTheProjectsVersionsNewestFirstAndChoosesOne) {
    db::TFrmOpenScenarioDlg form;
    form.Prepare(db, TKvModel::KvMorvane, basin);
    form.show();
    EXPECT_EQ(form.windowTitle(), "Open");
    EXPECT_EQ(form.Button1()->text(), "Load");
    ASSERT_EQ(form.ComboBox1()->count(), 2);
    EXPECT_EQ(form.ComboBox1()->currentText(), "Basin");
    QTableWidget& grid = *form.StringGrid1();
    EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), "scenario name");
    EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), "date");
    EXPECT_EQ(grid.horizontalHeaderItem(2)->text(), "user");
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(Cell(grid, 0, 0), "wet years");
    EXPECT_EQ(Cell(grid, 1, 0), "dry years");
    EXPECT_EQ(Cell(grid, 0, 2), QString::fromStdString(db.User));
    EXPECT_FALSE(form.Button1()->isEnabled());
    EXPECT_FALSE(form.ToolButton3()->isEnabled());

    form.SelectRow(2);
    EXPECT_EQ(form.ComboBox2()->currentText(), "dry years");
    EXPECT_EQ(form.Memo1()->toPlainText(), "the nineties");
    EXPECT_TRUE(form.Button1()->isEnabled());
    saveScreenshot(form, "open-scenario");
    form.Button1()->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    ASSERT_TRUE(form.Chosen());
    EXPECT_EQ(form.Scenario()->short_descr, "dry years");
    // The opened version is offered by name from now on.
    EXPECT_EQ(form.ComboBox2()->findText("dry years"), 0);

    // Another project shows its own (no) versions.
    form.ComboBox1()->setCurrentIndex(form.ComboBox1()->findText("Other"));
    form.ComboBox1()->activated(form.ComboBox1()->currentIndex());
    EXPECT_EQ(form.Project()->id, other);
    EXPECT_EQ(grid.rowCount(), 1);
}

TEST_F(ScenarioDlgTest, NewProjectIsCreatedThroughTheProjectFormAndShown) {
    db::TFrmSaveScenarioDlg form;
    form.Prepare(db, TKvModel::KvMorvane, basin);
    form.show();
    bool seen = false;
    QTimer::singleShot(0, [&seen] {
        db::TFrmProjectDlg* project = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<db::TFrmProjectDlg*>(window); shown && shown->isVisible())
                project = shown;
        ASSERT_NE(project, nullptr);
        seen = true;
        EXPECT_EQ(project->windowTitle(), "Project");
        project->findChild<QLineEdit*>("Edit1")->setText("Lakes; DROP TABLE projects");
        project->findChild<QPlainTextEdit*>("Memo1")->setPlainText("north");
        saveScreenshot(*project, "new-project");
        project->findChild<QPushButton*>("BitBtn1")->click();
    });
    form.ToolButton1()->click();
    EXPECT_TRUE(seen);
    EXPECT_EQ(form.ComboBox1()->count(), 3);
    EXPECT_EQ(form.ComboBox1()->currentText(), "Lakes; DROP TABLE projects");
    EXPECT_EQ(countRows("SELECT 1 FROM hydro.projects WHERE descr = 'north'"), 0); // not committed yet
    EXPECT_EQ(db.Execute("SELECT 1 FROM projects WHERE descr = 'north'").RecordCount(), 1);
}

// The connection lost as the projects are listed again after a new one: the lists cannot be trusted,
// so neither a new project nor a deletion nor Load is offered until they are read.
TEST_F(ScenarioDlgTest, AProjectListThatCouldNotBeReadOffersNoNewProject) {
    db::TFrmOpenScenarioDlg form;
    form.Prepare(db, TKvModel::KvMorvane, basin);
    form.show();
    form.SelectRow(1);
    ASSERT_TRUE(form.ToolButton1()->isEnabled());
    messageBox.clear();
    QTimer::singleShot(0, [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* shown = qobject_cast<db::TFrmProjectDlg*>(window); shown && shown->isVisible()) {
                shown->findChild<QLineEdit*>("Edit1")->setText("Lakes");
                shown->findChild<QPushButton*>("BitBtn1")->click();
            }
    });
    cutOffBefore(db, [](int, std::string_view sql) { return sql.starts_with("SELECT * FROM \nprojects"); });
    form.ToolButton1()->click();
    db.BeforeStatement = nullptr;
    ASSERT_EQ(messageBox.messages().size(), 1u);
    const std::string& told = messageBox.messages()[0].text;
    EXPECT_EQ(told.substr(0, told.find('\n')),
              "The projects were not listed: the connection to the database was lost. Log in again with File "
              "> Database.");
    EXPECT_EQ(form.StringGrid1()->rowCount(), 1);
    EXPECT_EQ(form.Scenario(), nullptr);
    EXPECT_FALSE(form.ToolButton1()->isEnabled());
    EXPECT_FALSE(form.ToolButton2()->isEnabled());
    EXPECT_FALSE(form.ToolButton3()->isEnabled());
    EXPECT_FALSE(form.Button1()->isEnabled());
    saveScreenshot(form, "open-scenario-projects-not-listed");
    form.reject();
}

TEST_F(ScenarioDlgTest, SavingUnderAnExistingNameAsksBeforeStoring) {
    db::TFrmSaveScenarioDlg form;
    TKvScenario scenario;
    scenario.project = std::make_unique<TKvProject>();
    scenario.project->id = basin;
    form.SavedScenario = &scenario;
    form.Prepare(db, TKvModel::KvMorvane, basin);
    form.show();
    EXPECT_EQ(form.windowTitle(), "Save As");
    EXPECT_EQ(form.Button1()->text(), "Save");
    EXPECT_TRUE(form.Button1()->isEnabled());

    form.ComboBox2()->setEditText("");
    form.Button1()->click();
    EXPECT_EQ(messageBox.messages().back().text, "No scenario name");
    EXPECT_FALSE(form.Stored);

    form.ComboBox2()->setEditText("wet years");
    form.Memo1()->setPlainText("again");
    messageBox.queueAnswer(MessageButton::No);
    form.Button1()->click();
    EXPECT_EQ(messageBox.messages().back().text,
              "A scenario with the name 'wet years' already exists. Save with the same name ?");
    EXPECT_FALSE(form.Stored);
    saveScreenshot(form, "save-scenario");

    messageBox.queueAnswer(MessageButton::Yes);
    form.Button1()->click();
    EXPECT_TRUE(form.Stored);
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(scenario.short_descr, "wet years");
    EXPECT_EQ(scenario.descr, "again");
    EXPECT_EQ(db.Execute("SELECT 1 FROM scenarios WHERE short_descr = 'wet years'").RecordCount(), 2);

    // Under another project only after saying so.
    db::TFrmSaveScenarioDlg moved;
    moved.SavedScenario = &scenario;
    moved.Prepare(db, TKvModel::KvMorvane, other);
    moved.ComboBox2()->setEditText("moved");
    messageBox.queueAnswer(MessageButton::Cancel);
    moved.Button1()->click();
    EXPECT_EQ(messageBox.messages().back().text, "Save the scenario under a different project?");
    EXPECT_FALSE(moved.Stored);
    messageBox.queueAnswer(MessageButton::Yes);
    moved.Button1()->click();
    EXPECT_TRUE(moved.Stored);
    EXPECT_EQ(scenario.project->id, other);
    EXPECT_EQ(scenario.project->short_descr, "Other");
}

// A NUL would be cut off where the texts are stored: refused with the form kept open, nothing stored.
TEST_F(ScenarioDlgTest, ANameOrDescriptionHoldingANulIsRefusedWhereItIsTyped) {
    const QString nul = QString("wet") + QChar(0) + "years";
    struct Case {
        QString name;
        QString description;
        std::string message;
    };
    const Case cases[] = {{nul, "fine", "The value for the property NAME is not valid"},
                          {"fine", nul, "The value for the property DESCR is not valid"}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.message);
        TKvScenario scenario;
        scenario.project = std::make_unique<TKvProject>();
        scenario.project->id = basin;
        db::TFrmSaveScenarioDlg form;
        form.SavedScenario = &scenario;
        form.Prepare(db, TKvModel::KvMorvane, basin);
        form.show();
        form.ComboBox2()->setEditText(each.name);
        form.Memo1()->setPlainText(each.description);
        messageBox.clear();
        form.Button1()->click();
        ASSERT_EQ(messageBox.messages().size(), 1u);
        EXPECT_EQ(messageBox.messages()[0].text, each.message);
        EXPECT_FALSE(form.Stored);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(db.Execute("SELECT 1 FROM scenarios").RecordCount(), 2);

        bool stayedOpen = false;
        QTimer::singleShot(0, [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* project = qobject_cast<db::TFrmProjectDlg*>(window);
                    project && project->isVisible()) {
                    project->findChild<QLineEdit*>("Edit1")->setText(each.name);
                    project->findChild<QPlainTextEdit*>("Memo1")->setPlainText(each.description);
                    project->findChild<QPushButton*>("BitBtn1")->click();
                    stayedOpen = project->isVisible();
                    project->findChild<QPushButton*>("BitBtn2")->click();
                }
        });
        messageBox.clear();
        form.ToolButton1()->click();
        EXPECT_TRUE(stayedOpen);
        ASSERT_EQ(messageBox.messages().size(), 1u);
        EXPECT_EQ(messageBox.messages()[0].text, each.message);
        EXPECT_EQ(db.Execute("SELECT 1 FROM projects").RecordCount(), 2);
    }
}

// Another user deleted the project while the form was open: the form closes, and the failure comes out
// of Execute, outside the event loop, in a sentence of ours; nothing is stored.
TEST_F(ScenarioDlgTest, SavingIntoAProjectDeletedMeanwhileClosesTheFormAndRaisesTheReason) {
    TKvScenario scenario;
    scenario.project = std::make_unique<TKvProject>();
    scenario.project->id = other;
    scenario.project->short_descr = "Other";
    db::TFrmSaveScenarioDlg form;
    form.SavedScenario = &scenario;
    QTimer::singleShot(0, [&] {
        EXPECT_EQ(tryExecute("DELETE FROM hydro.projects WHERE id = " + std::to_string(other)), "");
        form.ComboBox2()->setEditText("late");
        form.Button1()->click();
    });
    try {
        form.Execute(db, TKvModel::KvMorvane, other);
        ADD_FAILURE() << "stored";
    } catch (const db::EDatabaseError& error) {
        EXPECT_STREQ(error.what(),
                     "The project 'Other' of this scenario is no longer in the database; another "
                     "user may have deleted it. The scenario was not saved; File > Export can "
                     "store it in another project.");
    }
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.Stored);
    EXPECT_EQ(db.Execute("SELECT 1 FROM scenarios WHERE short_descr = 'late'").RecordCount(), 0);
}

// The connection lost while the form is open: a deletion shows the server's reason in a box and the form
// stays, instead of the failure crossing the event loop.
TEST_F(ScenarioDlgTest, ADeletionThatFailsAtTheServerIsShownAndTheFormStays) {
    db::TFrmOpenScenarioDlg form;
    form.Prepare(db, TKvModel::KvMorvane, basin);
    form.show();
    form.SelectRow(1);
    const int backend = db.Execute("SELECT pg_backend_pid()").Row(0).FirstAsInteger();
    EXPECT_EQ(tryExecute("SELECT pg_terminate_backend(" + std::to_string(backend) + ")"), "");
    messageBox.queueAnswer(MessageButton::Yes);
    EXPECT_NO_THROW(form.ToolButton3()->click());
    ASSERT_EQ(messageBox.messages().size(), 2u);
    EXPECT_EQ(messageBox.messages()[0].text, "CAUTION! Delete the scenario 'wet years' ?");
    EXPECT_EQ(messageBox.messages()[1].kind, platform::MessageKind::Error);
    EXPECT_FALSE(messageBox.messages()[1].text.empty());
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(countRows("SELECT 1 FROM hydro.wrm_scenarios"), 2);
}

// A deletion whose connection is lost: the form tells what was not deleted and keeps, in its name
// drop-down, the versions opened through it, since the server never confirmed that they are gone.
TEST_F(ScenarioDlgTest, AFailedDeletionKeepsTheVersionsTheFormRemembers) {
    db::TFrmOpenScenarioDlg form;
    form.Prepare(db, TKvModel::KvMorvane, basin);
    form.show();
    form.SelectRow(1);
    form.Button1()->click();
    form.SelectRow(2);
    form.Button1()->click();
    ASSERT_EQ(form.ComboBox2()->count(), 2);
    struct TDeletion {
        QToolButton* button;
        const char* lostBefore;
        const char* told;
    };
    const TDeletion deletions[] = {
        {form.ToolButton3(), "SELECT delete_version_gentities",
         "The scenario 'wet years' was not deleted: the connection to the database was lost. Log in again "
         "with File > Database."},
        {form.ToolButton2(), "DELETE FROM projects",
         "The project 'Basin' was not deleted: the connection to the database was lost. Log in again with "
         "File > Database."}};
    for (const TDeletion& deletion : deletions) {
        SCOPED_TRACE(deletion.told);
        db.Connect();
        form.Prepare(db, TKvModel::KvMorvane, basin);
        form.show();
        form.SelectRow(1);
        messageBox.clear();
        messageBox.queueAnswer(MessageButton::Yes);
        const std::string prefix = deletion.lostBefore;
        cutOffBefore(db, [prefix](int, std::string_view sql) { return sql.starts_with(prefix); });
        deletion.button->click();
        ASSERT_EQ(messageBox.messages().size(), 2u);
        EXPECT_EQ(messageBox.messages()[1].kind, platform::MessageKind::Error);
        const std::string& text = messageBox.messages()[1].text;
        EXPECT_EQ(text.substr(0, text.find('\n')), deletion.told);
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.ComboBox2()->count(), 2);
        EXPECT_EQ(form.ComboBox2()->itemText(0), "wet years");
        EXPECT_EQ(form.ComboBox2()->itemText(1), "dry years");
        EXPECT_EQ(form.StringGrid1()->rowCount(), 3);
        db.BeforeStatement = nullptr;
    }
    saveScreenshot(form, "after-a-lost-deletion");
    EXPECT_EQ(countRows("SELECT 1 FROM hydro.wrm_scenarios"), 2);
    EXPECT_EQ(countRows("SELECT 1 FROM hydro.projects"), 2);
}

// The connection lost between two projects' lists: the project picked shows with an empty list, not
// under the versions of the one before, and nothing can be created, loaded or deleted until a list is
// read. The save form keeps its Save, which reads the names it checks for itself.
TEST_F(ScenarioDlgTest, AListThatCouldNotBeReadIsEmptiedUnderTheProjectPicked) {
    db::TFrmOpenScenarioDlg open;
    db::TFrmSaveScenarioDlg save;
    const struct {
        db::TFrmScenarioDlg* form;
        bool saveEnabled;
        const char* screenshot;
    } forms[] = {{&open, false, "open-scenario-not-listed"}, {&save, true, "save-scenario-not-listed"}};
    for (const auto& c : forms) {
        db::TFrmScenarioDlg& form = *c.form;
        SCOPED_TRACE(c.screenshot);
        db.Connect();
        form.Prepare(db, TKvModel::KvMorvane, basin);
        form.show();
        form.SelectRow(1);
        ASSERT_TRUE(form.ToolButton3()->isEnabled());
        messageBox.clear();
        cutOffBefore(db,
                     [](int, std::string_view sql) { return sql.starts_with("SELECT scenarios.* FROM"); });
        form.ComboBox1()->setCurrentIndex(form.ComboBox1()->findText("Other"));
        form.ComboBox1()->activated(form.ComboBox1()->currentIndex());
        db.BeforeStatement = nullptr;
        ASSERT_EQ(messageBox.messages().size(), 1u);
        const std::string& told = messageBox.messages()[0].text;
        EXPECT_EQ(told.substr(0, told.find('\n')),
                  "The scenarios of the project 'Other' were not listed: the connection to the database was "
                  "lost. Log in again with File > Database.");
        EXPECT_EQ(form.ComboBox1()->currentText(), "Other");
        ASSERT_NE(form.Project(), nullptr);
        EXPECT_EQ(form.Project()->id, other);
        QTableWidget& grid = *form.StringGrid1();
        EXPECT_EQ(grid.rowCount(), 1);
        EXPECT_EQ(Cell(grid, 0, 0), "");
        EXPECT_EQ(form.Scenario(), nullptr);
        EXPECT_EQ(form.ComboBox2()->currentText(), "");
        EXPECT_EQ(form.Button1()->isEnabled(), c.saveEnabled);
        EXPECT_FALSE(form.ToolButton1()->isEnabled());
        EXPECT_FALSE(form.ToolButton2()->isEnabled());
        EXPECT_FALSE(form.ToolButton3()->isEnabled());
        // Where the earlier list stood, a click selects nothing; a typed name does not enable Load.
        form.SelectRow(1);
        EXPECT_EQ(form.Scenario(), nullptr);
        form.ComboBox2()->setEditText("wet years");
        EXPECT_EQ(form.Button1()->isEnabled(), c.saveEnabled);
        EXPECT_FALSE(form.ToolButton3()->isEnabled());
        saveScreenshot(form, c.screenshot);

        // Connected again, the project picked once more lists its versions and they can be chosen.
        db.Connect();
        form.ComboBox1()->setCurrentIndex(form.ComboBox1()->findText("Basin"));
        form.ComboBox1()->activated(form.ComboBox1()->currentIndex());
        EXPECT_EQ(grid.rowCount(), 3);
        EXPECT_EQ(Cell(grid, 0, 0), "wet years");
        EXPECT_TRUE(form.ToolButton1()->isEnabled());
        EXPECT_TRUE(form.ToolButton2()->isEnabled());
        form.SelectRow(2);
        EXPECT_TRUE(form.Button1()->isEnabled());
        EXPECT_TRUE(form.ToolButton3()->isEnabled());
        EXPECT_EQ(messageBox.messages().size(), 1u);
        form.reject();
    }
}

TEST_F(ScenarioDlgTest, DeletingAsksAndRemovesTheVersionThenTheProject) {
    db::TFrmOpenScenarioDlg form;
    form.Prepare(db, TKvModel::KvMorvane, basin);
    form.show();
    form.SelectRow(1);
    messageBox.queueAnswer(MessageButton::No);
    form.ToolButton3()->click();
    EXPECT_EQ(messageBox.messages().back().text, "CAUTION! Delete the scenario 'wet years' ?");
    EXPECT_EQ(form.StringGrid1()->rowCount(), 3);

    form.SelectRow(1);
    messageBox.queueAnswer(MessageButton::Yes);
    form.ToolButton3()->click();
    EXPECT_EQ(form.StringGrid1()->rowCount(), 2);
    EXPECT_EQ(Cell(*form.StringGrid1(), 0, 0), "dry years");
    EXPECT_EQ(countRows("SELECT 1 FROM hydro.wrm_scenarios"), 1);

    messageBox.queueAnswer(MessageButton::Yes);
    form.ToolButton2()->click();
    EXPECT_EQ(messageBox.messages().back().text,
              "CAUTION! Delete the project 'Basin' with all its scenarios ?");
    EXPECT_EQ(countRows("SELECT 1 FROM hydro.projects"), 1);
    ASSERT_EQ(form.ComboBox1()->count(), 1);
    EXPECT_EQ(form.ComboBox1()->currentText(), "Other");
    saveScreenshot(form, "after-deleting");
}

// A name from the drop-down shows its version's project when that is listed, and the version. The
// projects are not read again: a version whose project came after the list shows without it, under the
// project shown, and opens as chosen.
TEST_F(ScenarioDlgTest, ANameFromTheDropDownShowsItsListedProjectThenTheVersion) {
    db::TFrmOpenScenarioDlg form;
    form.Prepare(db, TKvModel::KvMorvane, basin);
    form.show();
    form.SelectRow(2);
    form.Button1()->click();
    const std::int32_t dry = form.Scenario()->id;
    form.Prepare(db, TKvModel::KvMorvane, other);
    form.show();
    ASSERT_EQ(form.Project()->id, other);

    form.ComboBox2()->activated(form.ComboBox2()->findText("dry years"));
    EXPECT_EQ(form.Project()->id, basin);
    EXPECT_EQ(form.ComboBox1()->currentText(), "Basin");
    ASSERT_NE(form.Scenario(), nullptr);
    EXPECT_EQ(form.Scenario()->id, dry);
    EXPECT_EQ(form.SelectedRow(), 2);
    EXPECT_EQ(form.Memo1()->toPlainText(), "the nineties");

    // Another user moves the version to a project made after the list was read.
    const std::int32_t late = Project("Late");
    db.Execute("UPDATE scenarios SET project = " + std::to_string(late) +
               " WHERE id = " + std::to_string(dry));
    db.Commit();
    form.ComboBox1()->setCurrentIndex(form.ComboBox1()->findText("Other"));
    form.ComboBox1()->activated(form.ComboBox1()->currentIndex());
    ASSERT_EQ(form.Project()->id, other);
    form.ComboBox2()->activated(form.ComboBox2()->findText("dry years"));
    EXPECT_EQ(form.ComboBox1()->count(), 2);
    EXPECT_EQ(form.Project()->id, other);
    ASSERT_NE(form.Scenario(), nullptr);
    EXPECT_EQ(form.Scenario()->id, dry);
    EXPECT_EQ(form.ComboBox2()->currentText(), "dry years");
    EXPECT_EQ(form.Memo1()->toPlainText(), "the nineties");
    EXPECT_TRUE(form.Button1()->isEnabled());
    form.Button1()->click();
    ASSERT_TRUE(form.Chosen());
    EXPECT_EQ(form.Scenario()->id, dry);
}

// Without a connection the open refuses at once, in every build.
TEST(ScenarioDialogs, OpeningWithoutAConnectionFailsItsAssertion) {
    db::TOpenScenarioDialog dialog;
    std::int32_t id = -1;
    EXPECT_THROW(dialog.ExecuteForId(id), tslib::EAssertionFailed);
    EXPECT_EQ(id, -1);
}

} // namespace
