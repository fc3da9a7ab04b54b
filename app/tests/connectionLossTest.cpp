// The database server stopped while a database dialog is open: what the user then asks of it fails
// with a message in the program's words, and the status bar shows no connection until the next login.
#include "app/fileCommands.h"
#include "app/mvMainForm.h"
#include "app/programForms.h"
#include "db/dbModule.h"
#include "db/genOptions.h"
#include "db/kvRows.h"
#include "db/tests/localCluster.h"
#include "model/network/modelUtils.h"
#include "model/network/nodes.h"
#include "model/session/morvaneScenario.h"
#include "model/session/morvaneSession.h"
#include "model/testing/modelFixture.h"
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

    // The last message: the program's sentence, then the client library's text on one line.
    void expectLastMessage(const std::string& headline) {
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
        EXPECT_EQ(ports.messageBox.messages().size(), 1u) << "one message for one failure";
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

} // namespace
} // namespace app_test
