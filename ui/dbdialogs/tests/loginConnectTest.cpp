// The login dialog against the real server: a failed login followed by a good one.
#include "db/dbModule.h"
#include "model/network/modelUtils.h"
#include "model/network/ports.h"
#include "tests/support/databaseTest.h"
#include "tests/support/recordingPorts.h"
#include "ui/dbdialogs/loginDialog.h"
#include "ui/dbdialogs/tests/promptDriver.h"

#include <gtest/gtest.h>

namespace {

using db_testing::PromptDriver;

class LoginConnectTest : public testing_support::DatabaseTest {};

TEST_F(LoginConnectTest, WrongDatabaseThenRightOneConnectsAndStatusShowsIt) {
    testing_support::TestServer server;
    ASSERT_TRUE(testing_support::testServerFromEnvironment(server));
    testing_support::RecordingUserPorts ports;
    db::TDBModule module;
    model::ScopedModelPorts modelPorts(nullptr, &module, &module);
    db::TLoginDialog dialog;
    dialog.Session = &module.ZConnectionMv;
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

} // namespace
