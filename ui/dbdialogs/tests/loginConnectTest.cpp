// The login dialog against the real server: a failed login followed by a good one.
#include "db/dbModule.h"
#include "model/network/modelUtils.h"
#include "model/network/ports.h"
#include "tests/support/databaseTest.h"
#include "tests/support/recordingPorts.h"
#include "ui/dbdialogs/loginDialog.h"
#include "ui/dbdialogs/tests/promptDriver.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <string_view>

namespace {

using db_testing::PromptDriver;

// The database module's login dialog, with the module's connection as its session.
class LoginConnectTest : public testing_support::DatabaseTest {
protected:
    void SetUp() override {
        DatabaseTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(testing_support::testServerFromEnvironment(server));
        dialog.Session = &module.ZConnectionMv;
    }
    // The test's database goes in the base's tear-down, which waits for no connection.
    void TearDown() override {
        module.ZConnectionMv.Disconnect();
        DatabaseTest::TearDown();
    }

    testing_support::TestServer server;
    testing_support::RecordingUserPorts ports;
    db::TDBModule module;
    model::ScopedModelPorts modelPorts{nullptr, &module, &module};
    db::TLoginDialog dialog;
};

TEST_F(LoginConnectTest, WrongDatabaseThenRightOneConnectsAndStatusShowsIt) {
    PromptDriver driver;
    const auto user = QString::fromStdString(server.user);
    const auto host = QString::fromStdString(server.host);
    const auto port = QString::fromStdString(server.port);
    driver.then(PromptDriver::fillAndConfirm(user, "", "no_such_database", host, port));
    driver.then(PromptDriver::fillAndConfirm(user, "", QString::fromStdString(databaseName()), host, port));

    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(driver.shown(), 2);
    ASSERT_EQ(ports.messageBox.messages().size(), 1u);
    EXPECT_NE(ports.messageBox.messages()[0].text.find("no_such_database"), std::string::npos);
    EXPECT_TRUE(module.Connected());
    EXPECT_EQ(model::DatabaseStatusText(),
              "User: " + server.user + "  Database: " + databaseName() + "@" + server.host);
    // Open already: nothing is shown.
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(driver.shown(), 2);
}

// A login whose connection is lost while the search path is set says the login did not complete, with
// the client library's text below; the prompt comes again and the next attempt connects.
TEST_F(LoginConnectTest, ALossWhileTheSearchPathIsSetSaysTheLoginDidNotCompleteAndTheNextAttemptConnects) {
    bool cut = false;
    module.ZConnectionMv.BeforeStatement = [&](std::string_view sql) {
        if (cut || !sql.starts_with("SET search_path"))
            return;
        cut = true;
        PQclear(PQexec(connection(), "SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE "
                                     "datname = current_database() AND application_name = 'morvane'"));
    };
    PromptDriver driver;
    const auto login = PromptDriver::fillAndConfirm(
        QString::fromStdString(server.user), "", QString::fromStdString(databaseName()),
        QString::fromStdString(server.host), QString::fromStdString(server.port));
    driver.then(login);
    driver.then(login);

    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(driver.shown(), 2);
    ASSERT_EQ(ports.messageBox.messages().size(), 1u);
    const std::string text = ports.messageBox.messages()[0].text;
    const auto lineBreak = text.find('\n');
    EXPECT_EQ(text.substr(0, lineBreak),
              "The login did not complete: the connection to the database was lost "
              "while the search path \"hydro, public\" was being set.");
    ASSERT_NE(lineBreak, std::string::npos) << text;
    EXPECT_FALSE(text.substr(lineBreak + 1).empty());
    EXPECT_TRUE(module.Connected());
    EXPECT_EQ(model::DatabaseStatusText(),
              "User: " + server.user + "  Database: " + databaseName() + "@" + server.host);
}

} // namespace
