// The File menu's database commands against the throw-away server.
#include "app/fileCommands.h"
#include "app/mvMainForm.h"
#include "app/programForms.h"
#include "db/dbModule.h"
#include "db/genOptions.h"
#include "db/kvRows.h"
#include "db/tests/storageTest.h"
#include "model/network/aqueductStructures.h"
#include "model/network/conduits.h"
#include "model/network/nodes.h"
#include "model/network/pointComponents.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "model/testing/modelFixture.h"
#include "tests/support/recordingPorts.h"
#include "tests/support/tempFolder.h"
#include "ui/dbdialogs/frmScenarioDlg.h"
#include "ui/dbdialogs/tests/promptDriver.h"
#include "ui/editor/graphicNetwork.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace app_test {
namespace {

using db_testing::PromptDriver;

class FileDatabaseTest : public db_testing::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db.Connect();
        model::TKvProject project;
        project.model = static_cast<std::uint8_t>(model::TKvModel::KvMorvane);
        project.short_descr = "Basin";
        db::Insert(db, project);
        db.Commit();
        db.Disconnect();
        QCoreApplication::setApplicationName("Morvane");
        forms = std::make_unique<app::TProgramForms>();
        std::vector<std::string> problems;
        userOptions = db::OpenOptionsFile(options / "user.ini", problems);
        app::FileCommandsOf(window()).SetDatabaseModule(&module, userOptions.get());
    }
    void TearDown() override {
        forms.reset();
        module.ZConnectionMv.Disconnect();
        StorageTest::TearDown();
    }

    app::TMvMainForm& window() const { return forms->MvMainForm(); }
    model::TMorvaneSession& session() const { return window().Session(); }
    model::TMorvaneScenario& scenario(int index) const {
        return dynamic_cast<model::TMorvaneScenario&>(*session().GetScenario(index));
    }
    void trigger(const char* command) { window().findChild<QAction*>(command)->trigger(); }

    void logIn() {
        driver.then(PromptDriver::fillAndConfirm(
            QString::fromStdString(server.user), "", QString::fromStdString(databaseName()),
            QString::fromStdString(server.host), QString::fromStdString(server.port)));
        trigger("Database1");
    }

    // Export with the save form answered: the name given, the project of the form's choice.
    void exportAs(const QString& name) {
        QTimer::singleShot(0, &window(), [name] {
            if (auto* form = qobject_cast<db::TFrmSaveScenarioDlg*>(QApplication::activeModalWidget())) {
                form->ComboBox2()->setEditText(name);
                form->Button1()->click();
            }
        });
        trigger("ExportAs1");
    }

    testing_support::RecordingUserPorts ports;
    testing_support::TempFolder options;
    std::unique_ptr<platform::SettingsStore> userOptions;
    std::unique_ptr<app::TProgramForms> forms;
    db::TDBModule module;
    model_testing::RecordingMessageWindow collector;
    model::ScopedModelPorts modelPorts{&collector, &module, &module};
    PromptDriver driver;
};

TEST_F(FileDatabaseTest, LoggingInGivesEveryScenarioNotFromThisDatabaseNewIds) {
    new model::TJunction(scenario(0));
    trigger("New1");
    new model::TJunction(scenario(1));
    ASSERT_FALSE(scenario(0).NeedsNewIds);

    logIn();
    ASSERT_TRUE(module.Connected());
    EXPECT_TRUE(window().StatusPanel(3).text().contains(QString::fromStdString(databaseName())));
    EXPECT_TRUE(scenario(0).NeedsNewIds);
    EXPECT_TRUE(scenario(1).NeedsNewIds);

    // The current one is stored with fresh ids; a login to the same database again keeps its ids valid,
    // the other one, never stored here, still needs new ones.
    exportAs("mine");
    EXPECT_GE(scenario(1).id, 0);
    EXPECT_FALSE(scenario(1).NeedsNewIds);
    EXPECT_EQ(countRows("SELECT 1 FROM hydro.scenarios"), 1);
    logIn();
    EXPECT_FALSE(scenario(1).NeedsNewIds);
    EXPECT_TRUE(scenario(0).NeedsNewIds);
    EXPECT_TRUE(ports.messageBox.messages().empty());
}

TEST_F(FileDatabaseTest, AFailedExportIsShownAndTheScenarioKeepsItsIdsState) {
    // A plant something refers to cannot be stored: the save is refused before anything is written.
    auto* aqueduct = new model::TAqueduct(scenario(0));
    aqueduct->NODE_UP = new model::TJunction(scenario(0));
    aqueduct->NODE_DOWN = new model::TWaterTreatmentPlant(scenario(0));
    logIn();
    scenario(0).NeedsNewIds = false;
    exportAs("with a plant");
    ASSERT_FALSE(ports.messageBox.messages().empty());
    EXPECT_EQ(ports.messageBox.messages().back().kind, platform::MessageKind::Error);
    EXPECT_NE(ports.messageBox.messages().back().text.find("Water-treatment plants"), std::string::npos);
    EXPECT_FALSE(scenario(0).NeedsNewIds);
    EXPECT_EQ(countRows("SELECT 1 FROM hydro.scenarios"), 0);
}

// The server gone between the save's commit and its answer (a deferred trigger ends its own server
// process at the commit): the user learns that the scenario may have been saved and where to look, and
// the status bar no longer names the connection.
TEST_F(FileDatabaseTest, ASaveWhoseCommitGotNoAnswerSaysItMayHaveBeenSaved) {
    new model::TJunction(scenario(0));
    logIn();
    ASSERT_TRUE(module.Connected());
    EXPECT_EQ(tryExecute("CREATE FUNCTION hydro.cut_off() RETURNS trigger LANGUAGE plpgsql AS "
                         "$$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NULL; END $$"),
              "");
    EXPECT_EQ(tryExecute("CREATE CONSTRAINT TRIGGER cut_off AFTER INSERT ON hydro.scenarios DEFERRABLE "
                         "INITIALLY DEFERRED FOR EACH ROW EXECUTE FUNCTION hydro.cut_off()"),
              "");
    exportAs("at the commit");
    ASSERT_EQ(ports.messageBox.messages().size(), 1u);
    const testing_support::ShownMessage& shown = ports.messageBox.messages().back();
    EXPECT_EQ(shown.kind, platform::MessageKind::Error);
    const auto lineBreak = shown.text.find('\n');
    EXPECT_EQ(shown.text.substr(0, lineBreak),
              "The connection to the database was lost while the scenario 'at the commit' was being "
              "committed, before the database answered: it may have been saved. Log in again with File > "
              "Database and open the scenario list (File > Import) to see.");
    EXPECT_EQ(shown.text.find('\t'), std::string::npos);
    EXPECT_EQ(window().StatusPanel(3).text(), "No database");
    EXPECT_FALSE(module.Connected());
}

TEST_F(FileDatabaseTest, YesOnClosingSavesAModifiedScenarioToTheDatabase) {
    new model::TJunction(scenario(0));
    trigger("New1");
    logIn();
    scenario(1).SetModified(true);
    ports.messageBox.queueAnswer(platform::MessageButton::Yes);
    QTimer::singleShot(0, &window(), [] {
        if (auto* form = qobject_cast<db::TFrmSaveScenarioDlg*>(QApplication::activeModalWidget())) {
            form->ComboBox2()->setEditText("closed");
            form->Button1()->click();
        }
    });
    EXPECT_FALSE(window().close());
    EXPECT_EQ(session().Count(), 1);
    EXPECT_EQ(countRows("SELECT 1 FROM hydro.scenarios WHERE short_descr = 'closed'"), 1);
}

TEST_F(FileDatabaseTest, ImportReplacesOnlyTheUntouchedFirstScenario) {
    new model::TJunction(scenario(0));
    logIn();
    exportAs("stored");
    // Leave only an untouched scenario open.
    trigger("New1");
    session().SetCurrentScenario(&scenario(0));
    scenario(0).SetModified(false);
    EXPECT_FALSE(window().close());
    ASSERT_EQ(session().Count(), 1);

    QTimer::singleShot(0, &window(), [] {
        if (auto* form = qobject_cast<db::TFrmOpenScenarioDlg*>(QApplication::activeModalWidget())) {
            form->SelectRow(1);
            form->Button1()->click();
        }
    });
    trigger("Import1");
    ASSERT_EQ(session().Count(), 1);
    EXPECT_EQ(scenario(0).ScenarioName(), "stored");
    EXPECT_EQ(scenario(0).Junctions().Count(), 1);
    EXPECT_EQ(window().DesignCanvas().GetNodeCount(), 1);
    EXPECT_TRUE(ports.messageBox.messages().empty());
}

} // namespace
} // namespace app_test
