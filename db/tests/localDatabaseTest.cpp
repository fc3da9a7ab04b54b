// The user's own database server: on a machine where it never ran, the script that ./run calls
// creates it, loads the schema and stores the login, and the program logs in with what is stored.
#include "db/dbErrors.h"
#include "db/dbModule.h"
#include "db/genOptions.h"
#include "db/tests/localCluster.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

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

// The local addresses of the TCP sockets the process listens on, from the kernel's own tables; the
// count of all its sockets, so that a process whose sockets cannot be seen does not pass for a quiet one.
std::vector<std::string> TcpListeners(int pid, int& sockets) {
    std::set<std::string> inodes;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (target.starts_with("socket:["))
            inodes.insert(target.substr(8, target.size() - 9));
    }
    sockets = static_cast<int>(inodes.size());
    std::vector<std::string> listening;
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::ifstream in(table);
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) {
            // sl local_address rem_address st tx_queue:rx_queue tr:tm->when retrnsmt uid timeout inode
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >>
                inode;
            if (state == "0A" && inodes.count(inode))
                listening.push_back(local);
        }
    }
    return listening;
}

// Only unix-socket lines in the rules the server reads; a status other than 0 otherwise.
const char* kOnlyLocalLogins =
    "DO $$ BEGIN IF EXISTS (SELECT 1 FROM pg_hba_file_rules WHERE type <> 'local') "
    "THEN RAISE EXCEPTION 'network logins'; END IF; END $$";

// What a user may do without the script: start the cluster with a plain pg_ctl start. It opens no TCP
// port, and its rules let nobody in over the network, whether the script made the cluster or mended
// one that an older version made, stopped or running.
TEST(LocalDatabaseTest, AServerStartedByHandListensOnNoNetworkAddressAndLetsNobodyInThatWay) {
    REQUIRE_LOCAL_CLUSTER();
    struct Case {
        const char* name;
        bool older;
        bool runningWhenMended;
    };
    const Case cases[] = {{"made now", false, false},
                          {"made by an older version, stopped", true, false},
                          {"made by an older version, running", true, true}};
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        db_testing::LocalCluster cluster;
        ASSERT_EQ(cluster.script("ensure"), 0);
        ASSERT_EQ(cluster.script("stop"), 0);
        const std::string folder = cluster.dataFolder() + "/..";
        if (each.older) {
            // As an older script left it: the socket only on pg_ctl's command line, and every local user
            // trusted on the loopback addresses.
            const std::string configuration = cluster.dataFolder() + "/postgresql.conf";
            std::stringstream text;
            text << std::ifstream(configuration).rdbuf();
            const std::string settings = text.str();
            std::ofstream(configuration)
                << settings.substr(0, settings.find("# Set by scripts/local-database"));
            std::ofstream(cluster.dataFolder() + "/pg_hba.conf", std::ios::app)
                << "host all all 127.0.0.1/32 trust\nhost all all ::1/128 trust\n";
            if (each.runningWhenMended) {
                ASSERT_EQ(cluster.pgCtl("-w -l " + folder +
                                        "/older.log -o \"-c listen_addresses='' -c "
                                        "unix_socket_directories=" +
                                        folder + "/socket\" start"),
                          0);
            }
            const int older = cluster.serverProcess();
            // The next ./run.
            ASSERT_EQ(cluster.script("ensure"), 0);
            if (each.runningWhenMended) {
                EXPECT_NE(cluster.serverProcess(), older) << "the mended server was not restarted";
            }
            ASSERT_EQ(cluster.script("stop"), 0);
        }
        ASSERT_EQ(cluster.pgCtl("-w -l " + folder + "/by-hand.log start"), 0);
        const int server = cluster.serverProcess();
        ASSERT_NE(server, 0);
        int sockets = 0;
        EXPECT_EQ(TcpListeners(server, sockets), std::vector<std::string>{});
        EXPECT_GT(sockets, 0);
        EXPECT_EQ(cluster.psql(kOnlyLocalLogins), 0);
        EXPECT_EQ(cluster.pgCtl("-w -m fast stop"), 0);
    }
}

// The server stopped at once (as by a power cut of its machine, "pg_ctl stop -m immediate") between two
// fetches of a cursor: the client library may fail the next fetch while it still calls the connection
// open. The fetch is a loss all the same, told with the library's first text only, and so is every
// statement after it, the cursor's closing included.
TEST(LocalDatabaseTest, AServerStoppedAtOnceBetweenTwoFetchesIsALostConnection) {
    REQUIRE_LOCAL_CLUSTER();
    db_testing::LocalCluster cluster;
    ASSERT_EQ(cluster.script("ensure"), 0);
    db::TDBModule module;
    startProgram(module, cluster);
    int losses = 0;
    module.ZConnectionMv.OnLost = [&losses] { ++losses; };
    module.ZConnectionMv.Connect();
    module.ZConnectionMv.Execute(
        "DECLARE batches NO SCROLL CURSOR FOR SELECT g FROM generate_series(1, 100000) g");
    EXPECT_EQ(module.ZConnectionMv.Execute("FETCH 256 FROM batches").RecordCount(), 256);
    ASSERT_EQ(cluster.pgCtl("-m immediate -w stop"), 0);
    for (const char* statement : {"FETCH 256 FROM batches", "CLOSE batches"}) {
        SCOPED_TRACE(statement);
        try {
            module.ZConnectionMv.Execute(statement);
            ADD_FAILURE() << "ran";
        } catch (const db::EConnectionLost& loss) {
            EXPECT_FALSE(loss.DuringCommit());
            const std::string text = loss.ServerText();
            EXPECT_EQ(text.find_first_of("\t\n"), std::string::npos) << text;
            EXPECT_EQ(text.find("invalid socket"), std::string::npos) << text;
            EXPECT_EQ(text.find("no connection to the server"), std::string::npos) << text;
            EXPECT_EQ(text.find("unexpectedly"), text.rfind("unexpectedly")) << "one text, not two: " << text;
        }
        EXPECT_FALSE(module.Connected());
    }
    EXPECT_EQ(losses, 1);
}

} // namespace
