// The user's own database server: on a machine where it never ran, the script that ./run calls
// creates it, loads the schema and stores the login, and the program logs in with what is stored.
#include "db/dbErrors.h"
#include "db/dbModule.h"
#include "db/genOptions.h"
#include "db/tests/localCluster.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>

namespace {

// The program's start-up: the options from the user's file, copied into the module's connection.
void startProgram(db::TDBModule& module, const db_testing::LocalCluster& cluster) {
    platform::FileSettingsStore machine(cluster.folder() / "no-machine-file.ini");
    platform::FileSettingsStore user(db::UserOptionsFile());
    EXPECT_TRUE(module.DataModuleCreate(machine, user).empty());
}

TEST(LocalDatabaseTest, FirstRunBringsUpTheServerAndTheStoredLoginWorks) {
    REQUIRE_LOCAL_CLUSTER();
    db_testing::LocalCluster cluster;
    ASSERT_EQ(cluster.script("status"), 1) << "nothing runs before the first start";
    ASSERT_EQ(cluster.script("ensure"), 0);
    ASSERT_EQ(cluster.script("status"), 0);

    struct stat info {};
    ASSERT_EQ(::stat(db::UserOptionsFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    db::TDBModule module;
    startProgram(module, cluster);
    EXPECT_EQ(module.ZConnectionMv.Database, "morvane");
    const std::string seededUser = module.ZConnectionMv.User;
    module.ZConnectionMv.Connect();
    ASSERT_TRUE(module.Connected());
    EXPECT_EQ(module.NextSequenceValue("gentities_id"), 1);
    EXPECT_EQ(module.ZConnectionMv.Execute("SELECT 1 FROM models WHERE id = 2").RecordCount(), 1);
    module.ZConnectionMv.Commit();
    module.ZConnectionMv.Disconnect();

    // Running it again (the next ./run) keeps the data and a login the user changed.
    {
        platform::FileSettingsStore user(db::UserOptionsFile());
        user.writeString(db::TGenApplicationOptions::KeyPath, "LastLogonUser", "someone");
    }
    ASSERT_EQ(cluster.script("ensure"), 0);
    startProgram(module, cluster);
    EXPECT_EQ(module.ZConnectionMv.User, "someone");
    module.ZConnectionMv.User = seededUser;
    module.ZConnectionMv.Connect();
    EXPECT_EQ(module.NextSequenceValue("gentities_id"), 2);

    // Stopped under a live session: a clear message, and the connection counts as closed; once the
    // server is back, a new login works.
    ASSERT_EQ(cluster.script("stop"), 0);
    EXPECT_THROW(module.NextSequenceValue("gentities_id"), db::EDatabaseError);
    EXPECT_FALSE(module.Connected());
    ASSERT_EQ(cluster.script("ensure"), 0);
    module.ZConnectionMv.Connect();
    EXPECT_EQ(module.NextSequenceValue("gentities_id"), 3);
}

} // namespace
