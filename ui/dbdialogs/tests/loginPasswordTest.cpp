// Wrong passwords at the login form, against a server that asks for one.
#include "db/dbModule.h"
#include "db/tests/localCluster.h"
#include "tests/support/recordingPorts.h"
#include "ui/dbdialogs/loginDialog.h"
#include "ui/dbdialogs/tests/promptDriver.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

using db_testing::PromptDriver;

// A user "hydro" of the schema who must give a password; everyone else stays as the script set them up.
void requirePasswordForHydro(const db_testing::LocalCluster& cluster) {
    ASSERT_EQ(cluster.psql("CREATE ROLE hydro LOGIN PASSWORD 'right'; GRANT USAGE ON SCHEMA hydro TO hydro; "
                           "GRANT USAGE ON ALL SEQUENCES IN SCHEMA hydro TO hydro"),
              0);
    const std::string file = cluster.dataFolder() + "/pg_hba.conf";
    std::stringstream rules;
    rules << std::ifstream(file).rdbuf();
    std::ofstream(file) << "local all hydro scram-sha-256\n" << rules.str();
    ASSERT_EQ(cluster.psql("SELECT pg_reload_conf()"), 0);
}

TEST(LoginPasswordTest, ThreeWrongPasswordsWarnThreeTimesThenTheRightOneConnects) {
    REQUIRE_LOCAL_CLUSTER();
    db_testing::LocalCluster cluster;
    ASSERT_EQ(cluster.script("ensure"), 0);
    requirePasswordForHydro(cluster);

    testing_support::RecordingUserPorts ports;
    db::TDBModule module;
    db::TLoginDialog dialog;
    dialog.Session = &module.ZConnectionMv;
    const auto socket =
        QString::fromStdString((cluster.folder() / "data" / "morvane" / "database" / "socket").string());
    PromptDriver driver;
    for (int i = 0; i < 3; ++i)
        driver.then(PromptDriver::fillAndConfirm("hydro", "wrong", "morvane", socket, "0"));
    EXPECT_FALSE(dialog.Execute());
    EXPECT_FALSE(module.Connected());
    ASSERT_EQ(ports.messageBox.messages().size(), 3u);
    for (const auto& message : ports.messageBox.messages())
        EXPECT_EQ(message.text, "Invalid username or password");

    driver.then(PromptDriver::fillAndConfirm("hydro", "right", "morvane", socket, "0"));
    EXPECT_TRUE(dialog.Execute());
    EXPECT_TRUE(module.Connected());
    EXPECT_EQ(module.NextSequenceValue("projects_id"), 1);
}

} // namespace
