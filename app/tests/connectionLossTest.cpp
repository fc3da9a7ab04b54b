// The database server stopped while a database dialog is open: what the user then asks of it fails
// with a message in the program's words, and the status bar shows no connection until the next login.
#include "app/fileCommands.h"
#include "app/mvMainForm.h"
#include "app/programForms.h"
#include "db/dbErrors.h"
#include "db/dbModule.h"
#include "db/genOptions.h"
#include "db/kvRows.h"
#include "db/tests/localCluster.h"
#include "model/network/modelUtils.h"
#include "model/network/nodes.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "model/testing/modelFixture.h"
#include "model/testing/realisticNetwork.h"
#include "tests/support/recordingPorts.h"
#include "ui/dbdialogs/frmProjectDlg.h"
#include "ui/dbdialogs/frmScenarioDlg.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <optional>

namespace app_test {
namespace {

class ConnectionLossTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_LOCAL_CLUSTER();
        cluster.emplace();
        ASSERT_EQ(cluster->script("ensure"), 0);
        platform::FileSettingsStore machine(cluster->folder() / "no-machine-file.ini");
        platform::FileSettingsStore user(db::UserOptionsFile());
        module.DataModuleCreate(machine, user);
        QCoreApplication::setApplicationName("Morvane");
        forms = std::make_unique<app::TProgramForms>();
        app::FileCommandsOf(window()).SetDatabaseModule(&module, nullptr);
        logIn();
        model::TKvProject project;
        project.model = static_cast<std::uint8_t>(model::TKvModel::KvMorvane);
        project.short_descr = "Basin";
        db::Insert(module.ZConnectionMv, project);
        module.ZConnectionMv.Commit();
        new model::TJunction(scenario());
        scenario().SetScenarioName("Basin plan");
    }
    void TearDown() override {
        forms.reset();
        module.ZConnectionMv.Disconnect();
    }

    app::TMvMainForm& window() const { return forms->MvMainForm(); }
    model::TMorvaneScenario& scenario() const { return *window().Session().GetCurrentScenario(); }
    QString connectionPanel() const { return window().StatusPanel(model::kFileNamePanel).text(); }

    // What the login command does once the login form connected.
    void logIn() {
        module.ZConnectionMv.Connect();
        window().SetStatusText(model::kFileNamePanel, model::DatabaseStatusText());
    }

    // Runs `act` on the modal dialog of type T once the command opened it.
    template <typename T> void whenOpen(const char* command, std::function<void(T&)> act) {
        QTimer::singleShot(0, &window(), [act] {
            if (auto* form = qobject_cast<T*>(QApplication::activeModalWidget()))
                act(*form);
        });
        window().findChild<QAction*>(command)->trigger();
    }

    void stopServer() { ASSERT_EQ(cluster->script("stop"), 0); }

    // The server stops at once, as by a power cut, just before the program sends the `occurrence`-th
    // statement that begins with `prefix`.
    void stopServerBefore(const std::string& prefix, int occurrence = 1) {
        auto seen = std::make_shared<int>(0);
        module.ZConnectionMv.BeforeStatement = [this, prefix, occurrence, seen](std::string_view sql) {
            if (sql.starts_with(prefix) && ++*seen == occurrence) {
                EXPECT_EQ(cluster->pgCtl("-m immediate -w stop"), 0) << prefix;
            }
        };
    }

    void restartServer() {
        module.ZConnectionMv.BeforeStatement = nullptr;
        ASSERT_EQ(cluster->script("ensure"), 0);
        logIn();
        ASSERT_NE(connectionPanel(), "No database");
    }

    // The entries of the open form's name drop-down: the versions opened through it.
    QStringList rememberedVersions() {
        QStringList names;
        whenOpen<db::TFrmOpenScenarioDlg>("Import1", [&names](db::TFrmOpenScenarioDlg& form) {
            for (int i = 0; i < form.ComboBox2()->count(); ++i)
                names << form.ComboBox2()->itemText(i);
            form.reject();
        });
        return names;
    }

    // The last message, the only error since the last look: the program's sentence, then the client
    // library's first text on one line; the status bar shows no connection.
    void expectLastMessage(const std::string& headline) {
        SCOPED_TRACE(headline);
        int errors = 0;
        for (const auto& shown : ports.messageBox.messages())
            errors += shown.kind == platform::MessageKind::Error;
        EXPECT_EQ(errors, 1) << "one message for one failure";
        ASSERT_FALSE(ports.messageBox.messages().empty());
        const testing_support::ShownMessage& shown = ports.messageBox.messages().back();
        EXPECT_EQ(shown.kind, platform::MessageKind::Error);
        const auto lineBreak = shown.text.find('\n');
        EXPECT_EQ(shown.text.substr(0, lineBreak), headline);
        ASSERT_NE(lineBreak, std::string::npos) << shown.text;
        const std::string server = shown.text.substr(lineBreak + 1);
        EXPECT_FALSE(server.empty());
        EXPECT_EQ(server.find_first_of("\t\n"), std::string::npos) << server;
        EXPECT_EQ(server.find("  "), std::string::npos) << server;
        EXPECT_NE(server.back(), ' ') << server;
        EXPECT_EQ(server.find("invalid socket"), std::string::npos) << server;
        EXPECT_EQ(server.find("unexpectedly"), server.rfind("unexpectedly")) << "two texts: " << server;
        EXPECT_EQ(connectionPanel(), "No database");
        EXPECT_FALSE(module.Connected());
        ports.messageBox.clear();
    }

    std::optional<db_testing::LocalCluster> cluster;
    testing_support::RecordingUserPorts ports;
    db::TDBModule module;
    model_testing::RecordingMessageWindow collector;
    model::ScopedModelPorts modelPorts{&collector, &module, &module};
    std::unique_ptr<app::TProgramForms> forms;
};

TEST_F(ConnectionLossTest, ExportLoadAndNewProjectUnderAStoppedServerSayWhatFailed) {
    // Export: the server stops while the save form is open; Save then fails.
    EXPECT_NE(connectionPanel(), "No database");
    whenOpen<db::TFrmSaveScenarioDlg>("ExportAs1", [this](db::TFrmSaveScenarioDlg& form) {
        stopServer();
        form.ComboBox2()->setEditText("late");
        form.Button1()->click();
    });
    expectLastMessage(
        "The scenario 'Basin plan' was not saved: the connection to the database was lost. Log in "
        "again with File > Database and save it again.");
    EXPECT_EQ(connectionPanel(), "No database");
    EXPECT_FALSE(module.Connected());

    // Load: a version stored, then the server stops under the open form.
    ASSERT_EQ(cluster->script("ensure"), 0);
    logIn();
    EXPECT_NE(connectionPanel(), "No database");
    whenOpen<db::TFrmSaveScenarioDlg>("ExportAs1", [](db::TFrmSaveScenarioDlg& form) {
        form.ComboBox2()->setEditText("stored");
        form.Button1()->click();
    });
    ASSERT_TRUE(ports.messageBox.messages().empty());
    const int sessionSize = window().Session().Count();
    whenOpen<db::TFrmOpenScenarioDlg>("Import1", [this](db::TFrmOpenScenarioDlg& form) {
        form.SelectRow(1);
        stopServer();
        form.Button1()->click();
    });
    expectLastMessage("The scenario was not opened: the connection to the database was lost. Log in again "
                      "with File > Database.");
    EXPECT_EQ(window().Session().Count(), sessionSize);
    EXPECT_EQ(connectionPanel(), "No database");

    // The new-project button of the save form: the project form is confirmed after the server stopped.
    ASSERT_EQ(cluster->script("ensure"), 0);
    logIn();
    whenOpen<db::TFrmSaveScenarioDlg>("ExportAs1", [this](db::TFrmSaveScenarioDlg& form) {
        stopServer();
        QTimer::singleShot(0, &form, [] {
            if (auto* project = qobject_cast<db::TFrmProjectDlg*>(QApplication::activeModalWidget())) {
                project->findChild<QLineEdit*>("Edit1")->setText("Delta");
                project->accept();
            }
        });
        form.ToolButton1()->click();
        EXPECT_TRUE(form.isVisible());
        form.reject();
    });
    expectLastMessage("The project 'Delta' was not created: the connection to the database was lost. Log in "
                      "again with File > Database.");
    EXPECT_EQ(connectionPanel(), "No database");
}

// Every database command with the server stopped at once in its middle: each says what it did not do, in
// its own sentence, with the client library's text on one line below. The open is stopped between two
// batches of a series' rows; the deletions keep the versions the open form remembers.
TEST_F(ConnectionLossTest, EveryCommandStoppedMidWaySaysWhatItDidNotDo) {
    // A version whose series hold more sections than one batch of rows, opened once so that the open
    // form remembers it.
    window().findChild<QAction*>("New1")->trigger();
    model_testing::BuildRealisticNetwork(scenario(), model_testing::kManySectionsNetwork, 7);
    scenario().SetScenarioName("large");
    whenOpen<db::TFrmSaveScenarioDlg>("ExportAs1", [](db::TFrmSaveScenarioDlg& form) {
        form.ComboBox2()->setEditText("large");
        form.Button1()->click();
    });
    const auto openFirst = [this] {
        whenOpen<db::TFrmOpenScenarioDlg>("Import1", [](db::TFrmOpenScenarioDlg& form) {
            form.SelectRow(1);
            form.Button1()->click();
        });
    };
    openFirst();
    ASSERT_TRUE(ports.messageBox.messages().empty());
    ASSERT_EQ(rememberedVersions(), QStringList{"large"});
    const int sessionSize = window().Session().Count();
    model::TMorvaneScenario* current = &scenario();

    // Open, stopped between the first and the second batch of a series' rows.
    stopServerBefore("FETCH", 2);
    openFirst();
    expectLastMessage("The scenario was not opened: the connection to the database was lost. Log in again "
                      "with File > Database.");
    EXPECT_EQ(window().Session().Count(), sessionSize);
    EXPECT_EQ(&scenario(), current);

    // Save (the close of the modified scenario saves it as a new version), stopped under its records.
    restartServer();
    scenario().SetModified(true);
    ports.messageBox.queueAnswer(platform::MessageButton::Yes);
    stopServerBefore("COPY ");
    EXPECT_FALSE(window().close());
    expectLastMessage("The scenario 'large' was not saved: the connection to the database was lost. Log in "
                      "again with File > Database and save it again.");

    // Save As, stopped likewise.
    restartServer();
    stopServerBefore("COPY ");
    whenOpen<db::TFrmSaveScenarioDlg>("ExportAs1", [](db::TFrmSaveScenarioDlg& form) {
        form.ComboBox2()->setEditText("copy");
        form.Button1()->click();
    });
    expectLastMessage("The scenario 'copy' was not saved: the connection to the database was lost. Log in "
                      "again with File > Database and save it again.");

    // The scenario list of a project chosen in the open form.
    restartServer();
    whenOpen<db::TFrmOpenScenarioDlg>("Import1", [this](db::TFrmOpenScenarioDlg& form) {
        stopServerBefore("SELECT scenarios.* FROM");
        form.ComboBox1()->activated(form.ComboBox1()->currentIndex());
        form.reject();
    });
    expectLastMessage(
        "The scenarios of the project 'Basin' were not listed: the connection to the database was "
        "lost. Log in again with File > Database.");

    // Delete scenario, stopped before its content goes: the form still offers the version by name.
    restartServer();
    whenOpen<db::TFrmOpenScenarioDlg>("Import1", [this](db::TFrmOpenScenarioDlg& form) {
        form.SelectRow(1);
        ports.messageBox.queueAnswer(platform::MessageButton::Yes);
        stopServerBefore("SELECT delete_version_gentities");
        form.ToolButton3()->click();
        EXPECT_EQ(form.ComboBox2()->findText("large"), 0);
        form.reject();
    });
    expectLastMessage("The scenario 'large' was not deleted: the connection to the database was lost. Log in "
                      "again with File > Database.");
    restartServer();
    EXPECT_EQ(rememberedVersions(), QStringList{"large"});

    // Delete project, likewise.
    whenOpen<db::TFrmOpenScenarioDlg>("Import1", [this](db::TFrmOpenScenarioDlg& form) {
        ports.messageBox.queueAnswer(platform::MessageButton::Yes);
        stopServerBefore("DELETE FROM projects");
        form.ToolButton2()->click();
        form.reject();
    });
    expectLastMessage("The project 'Basin' was not deleted: the connection to the database was lost. Log in "
                      "again with File > Database.");
    restartServer();
    EXPECT_EQ(rememberedVersions(), QStringList{"large"});

    // A login with the server stopped: what the login form shows in its warning.
    module.ZConnectionMv.Disconnect();
    ASSERT_EQ(cluster->pgCtl("-m immediate -w stop"), 0);
    try {
        module.ZConnectionMv.Connect();
        ADD_FAILURE() << "connected";
    } catch (const db::EDatabaseError& error) {
        const std::string text = error.what();
        const auto lineBreak = text.find('\n');
        EXPECT_EQ(text.substr(0, lineBreak), "The connection to the database was not opened.");
        ASSERT_NE(lineBreak, std::string::npos) << text;
        EXPECT_NE(text.find("failed", lineBreak), std::string::npos) << text;
        EXPECT_EQ(text.find_first_of("\t\n", lineBreak + 1), std::string::npos) << text;
    }
}

} // namespace
} // namespace app_test
