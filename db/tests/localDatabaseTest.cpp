// The user's own database server: on a machine where it never ran, the script that ./run calls
// creates it, loads the schema and stores the login, and the program logs in with what is stored.
#include "db/dbErrors.h"
#include "db/dbModule.h"
#include "db/genOptions.h"
#include "db/sqlOperations.h"
#include "tests/support/tempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

class LocalDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists("/usr/lib/postgresql/15/bin/initdb")) {
            if (const char* ci = std::getenv("CI"); ci && std::string(ci) == "true")
                FAIL() << "PostgreSQL 15 is not installed";
            GTEST_SKIP() << "PostgreSQL 15 is not installed";
        }
        // The server may run as another user than the test (as postgres under root): let it in.
        std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all |
                                                        std::filesystem::perms::group_exec |
                                                        std::filesystem::perms::others_exec);
        saveVariable("XDG_DATA_HOME", (folder / "data").string());
        saveVariable("XDG_CONFIG_HOME", (folder / "config").string());
    }

    void TearDown() override {
        if (!saved_.empty())
            script("stop");
        for (const auto& [name, value] : saved_) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    int script(const std::string& command) {
        const std::string line = "'" MORVANE_SOURCE_DIR "/scripts/local-database' " + command;
        const int status = std::system(line.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The program's start-up: the options from the user's file, copied into the module's connection.
    void startProgram(db::TDBModule& module) {
        platform::FileSettingsStore machine(folder / "no-machine-file.ini");
        platform::FileSettingsStore user(db::UserOptionsFile());
        EXPECT_TRUE(module.DataModuleCreate(machine, user).empty());
    }

    testing_support::TempFolder folder;

private:
    void saveVariable(const std::string& name, const std::string& value) {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(LocalDatabaseTest, FirstRunBringsUpTheServerAndTheStoredLoginWorks) {
    ASSERT_EQ(script("status"), 1) << "nothing runs before the first start";
    ASSERT_EQ(script("ensure"), 0);
    ASSERT_EQ(script("status"), 0);

    struct stat info {};
    ASSERT_EQ(::stat(db::UserOptionsFile().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    db::TDBModule module;
    startProgram(module);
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
    ASSERT_EQ(script("ensure"), 0);
    platform::FileSettingsStore machine(folder / "none.ini");
    platform::FileSettingsStore user(db::UserOptionsFile());
    db::TGenApplicationOptions options;
    options.Load(machine, user);
    EXPECT_EQ(options.User, "someone");
    startProgram(module);
    module.ZConnectionMv.User = seededUser;
    module.ZConnectionMv.Connect();
    EXPECT_EQ(module.NextSequenceValue("gentities_id"), 2);

    // Stopped under a live session: a clear message, and the connection counts as closed.
    ASSERT_EQ(script("stop"), 0);
    EXPECT_THROW(module.NextSequenceValue("gentities_id"), db::EDatabaseError);
    EXPECT_FALSE(module.Connected());
}

} // namespace
