// The program's connection over TCP to a server whose host vanishes under a statement, without a reset:
// the kernel's probes find it gone and the statement fails as a lost connection within their time,
// where the system's defaults would wait about two hours. A server that is only slow is waited for.
#include "db/dbCopyIn.h"
#include "db/tests/networkPath.h"
#include "db/tests/storageTest.h"
#include "tests/support/refusedRights.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using db_testing::NetworkPath;

enum class TCut {
    Never,
    // The statement goes out into the cut link: the kernel waits for its acknowledgement.
    BeforeTheStatementArrives,
    // The server has the statement and works on it: the client waits for an answer in silence.
    WhileTheServerWorks,
};

struct PathCase {
    const char* what;
    TCut cut;
};

void PrintTo(const PathCase& each, std::ostream* out) {
    *out << each.what;
}

// The time the client gives a silent server, from the live connection's own settings: the probes' time,
// which the connection's own watch keeps too where the kernel sends no probes.
std::chrono::seconds timeToGiveUp(const db::TDBConnection& connection) {
    const auto setting = [&](const char* key) { return std::stoi(connection.Setting(key)); };
    return std::chrono::seconds(setting("keepalives_idle") +
                                setting("keepalives_interval") * setting("keepalives_count"));
}

// The program's connection pointed at the server over a path of its own.
class NetworkPathTest : public db_testing::StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        std::string reason;
        if (!NetworkPath::available(reason))
            SKIP_OR_FAIL_UNDER_CI(reason);
        if (server.host.empty() || server.host.front() != '/')
            GTEST_SKIP() << "the path leads to the test server's unix socket, and this one has none: "
                         << server.host;
        path = std::make_unique<NetworkPath>(server.host, server.port);
        db.HostName = NetworkPath::ServerAddress;
        db.Port = NetworkPath::ServerPort;
    }

    void TearDown() override {
        db.Disconnect();
        // The server's process of a connection cut on the way still works on its statement; the test's
        // database can be dropped only without it.
        if (connection())
            execute("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity "
                    "WHERE datname = current_database() AND pid <> pg_backend_pid()");
        path.reset();
        StorageTest::TearDown();
    }

    // Waits until the server works on the statement, or the statement has ended, for at most a minute.
    bool serverWorksOn(const std::string& statement, const std::future<void>& told) {
        const auto start = Clock::now();
        while (Clock::now() - start < 60s) {
            if (countRows("SELECT 1 FROM pg_stat_activity WHERE datname = current_database() "
                          "AND state = 'active' AND query = '" +
                          statement + "'") == 1)
                return true;
            if (told.wait_for(100ms) == std::future_status::ready)
                return false;
        }
        return false;
    }

    // Runs `body` on a thread of its own, whose end the test awaits.
    std::future<void> start(const std::function<void()>& body) {
        std::promise<void> outcome;
        std::future<void> ended = outcome.get_future();
        client = std::thread([body, outcome = std::move(outcome)]() mutable {
            try {
                body();
                outcome.set_value();
            } catch (...) {
                outcome.set_exception(std::current_exception());
            }
        });
        return ended;
    }

    // Waits for the thread's end. A wait far above the expected time is a frozen one: the test fails,
    // and the path is given back to end it rather than hang.
    void await(const std::future<void>& ended, std::chrono::seconds watchdog) {
        if (ended.wait_for(watchdog) != std::future_status::ready) {
            ADD_FAILURE() << "still waiting after " << watchdog.count() << " s";
            path->release();
            if (ended.wait_for(60s) != std::future_status::ready) {
                std::fputs("The client's wait could not be ended: stopping the test program.\n", stderr);
                std::abort();
            }
        }
        client.join();
    }

    std::unique_ptr<NetworkPath> path;
    std::thread client;
};

class NetworkCutTest : public NetworkPathTest, public ::testing::WithParamInterface<PathCase> {};

// A login to a server whose host is already gone ends after the connect timeout, told as a login that
// did not open rather than as a lost connection, and leaves the connection closed.
TEST_F(NetworkPathTest, ALoginToAVanishedServerEndsInItsOwnWords) {
    path->cut();
    const auto sent = Clock::now();
    auto ended = start([this] { path->inClientNamespace([this] { db.Connect(); }); });
    await(ended, 120s);
    const auto waited = std::chrono::duration<double>(Clock::now() - sent);
    std::cout << "[ measured ] login: " << waited.count() << " s" << std::endl;
    try {
        ended.get();
        ADD_FAILURE() << "connected";
    } catch (const db::EConnectionLost& loss) {
        ADD_FAILURE() << loss.what();
    } catch (const db::EDatabaseError& error) {
        const std::string text = error.what();
        EXPECT_EQ(text.substr(0, text.find('\n')), "The connection to the database was not opened.") << text;
    }
    EXPECT_FALSE(db.Connected());
    // The client library's connect timeout of 10 s, with room to spare.
    EXPECT_LT(waited, 40s);
}

TEST_P(NetworkCutTest, AVanishedServerIsToldAsLostWithinTheProbesTimeAndASlowOneIsWaitedFor) {
    path->inClientNamespace([this] { db.Connect(); });
    ASSERT_TRUE(db.Connected());
    ASSERT_EQ(db.Setting("host"), NetworkPath::ServerAddress);
    const auto giveUp = timeToGiveUp(db);
    // Longer than the probes take to give a server up: only their answers keep the connection.
    const std::string statement = "SELECT pg_sleep(" + std::to_string((giveUp + 15s).count()) + ")";
    const TCut cut = GetParam().cut;

    Clock::time_point cutAt{};
    if (cut == TCut::BeforeTheStatementArrives)
        db.BeforeStatement = [&](std::string_view sql) {
            if (sql == statement) {
                path->cut();
                cutAt = Clock::now();
            }
        };
    const auto sent = Clock::now();
    auto told = start([&] { db.Execute(statement); });
    if (cut == TCut::WhileTheServerWorks) {
        EXPECT_TRUE(serverWorksOn(statement, told));
        path->cut();
        cutAt = Clock::now();
    }
    await(told, 4 * giveUp);
    db.BeforeStatement = nullptr;
    const auto waited = std::chrono::duration<double>(Clock::now() - (cut == TCut::Never ? sent : cutAt));
    std::cout << "[ measured ] " << GetParam().what << ": " << waited.count() << " s"
              << (cut == TCut::Never ? " for the statement" : " from the cut to the loss told") << std::endl;

    if (cut == TCut::Never) {
        EXPECT_NO_THROW(told.get());
        EXPECT_TRUE(db.Connected());
        return;
    }
    try {
        told.get();
        ADD_FAILURE() << "the statement completed over a cut link";
    } catch (const db::EConnectionLost& loss) {
        db_testing::expectToldAs(
            loss, "The connection to the database was lost. Log in again with File > Database.");
        EXPECT_FALSE(loss.DuringCommit());
        std::cout << "[ measured ] told: " << loss.ServerText() << std::endl;
    }
    EXPECT_FALSE(db.Connected());
    // Within the probes' time, with room for the kernel's timers; the system's own default is two hours.
    EXPECT_LT(waited, giveUp + 30s);
}

// A server that is alive but reads nothing for longer than the client gives a vanished one (a slow
// trigger, a busy disk) closes its window while its kernel answers every probe: the rows of a copy wait
// for it and go in once it reads again. The rows are more than the kernels' buffers on the way hold.
TEST_F(NetworkPathTest, ACopyTheServerStopsReadingIsWaitedForToItsEnd) {
    path->inClientNamespace([this] { db.Connect(); });
    ASSERT_TRUE(db.Connected());
    const auto giveUp = timeToGiveUp(db);
    const std::string pause = std::to_string((giveUp + 15s).count());
    execute("CREATE TABLE hydro.stalled (data bytea)");
    execute("CREATE FUNCTION hydro.stall() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN PERFORM pg_sleep(" +
            pause + "); RETURN NULL; END $$");
    execute("CREATE TRIGGER stall BEFORE INSERT ON hydro.stalled FOR EACH STATEMENT EXECUTE FUNCTION "
            "hydro.stall()");
    constexpr int kRows = 512;
    constexpr std::size_t kRowBytes = 64 * 1024;
    // Bytes that do not compress on the way.
    std::mt19937 random(7);
    std::string row(kRowBytes, '\0');
    const auto sent = Clock::now();
    auto copied = start([&] {
        db::TDBCopyIn copy(db, "stalled", "data");
        for (int r = 0; r < kRows; ++r) {
            for (char& byte : row)
                byte = static_cast<char>(random());
            copy.StartRow(1);
            copy.AddBytes(row);
        }
        copy.Finish();
        db.Commit();
    });
    await(copied, 4 * giveUp);
    const auto waited = std::chrono::duration<double>(Clock::now() - sent);
    std::cout << "[ measured ] a copy of " << kRows * kRowBytes / (1024 * 1024) << " MB the server stops "
              << "reading for " << pause << " s: " << waited.count() << " s" << std::endl;
    EXPECT_NO_THROW(copied.get());
    EXPECT_TRUE(db.Connected());
    EXPECT_EQ(countRows("SELECT 1 FROM hydro.stalled"), kRows);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, NetworkCutTest,
    ::testing::Values(PathCase{"SlowServer", TCut::Never},
                      PathCase{"CutBeforeTheStatementArrives", TCut::BeforeTheStatementArrives},
                      PathCase{"CutWhileTheServerWorks", TCut::WhileTheServerWorks}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.what); });

} // namespace
