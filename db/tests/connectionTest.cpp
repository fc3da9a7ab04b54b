// The program's connection and the module's small SQL operations against a real server.
#include "db/dbErrors.h"
#include "db/dbModule.h"
#include "db/sqlOperations.h"
#include "db/tests/storageTest.h"
#include "model/network/modelUtils.h"
#include "model/network/net.h"
#include "model/network/netScenario.h"
#include "model/network/netSession.h"
#include "model/network/nodes.h"
#include "model/network/ports.h"
#include "model/network/target.h"
#include "model/objectives/controlVariables.h"
#include "model/objectives/objectiveFunction.h"
#include "model/rules/rulesSet.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

// The sanitizers' allocators hold their address space from the start and end the program when it runs
// out: a limit on the address space cannot show the client library's own shortage under them.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MORVANE_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define MORVANE_SANITIZED 1
#endif
#endif

namespace {

// The statement the client library refuses to send, when set (PQsendQuery below).
const char* refusedStatement = nullptr;

} // namespace

// The client library's PQsendQuery, except for the refused statement: that one it does not send, as it
// does for a connection in pipeline mode, with its own message.
extern "C" int PQsendQuery(PGconn* connection, const char* query) {
    using TSend = int (*)(PGconn*, const char*);
    static const auto send = reinterpret_cast<TSend>(dlsym(RTLD_NEXT, "PQsendQuery"));
    if (!refusedStatement || std::strcmp(query, refusedStatement) != 0)
        return send(connection, query);
    PQenterPipelineMode(connection);
    const int sent = send(connection, query);
    PQexitPipelineMode(connection);
    return sent;
}

namespace {

using db::EDatabaseError;
// One parameter more than the client library sends.
constexpr std::size_t kTooManyParameters = 65536;
using db_testing::expectToldAs;
using db_testing::StorageTest;

class ConnectionTest : public StorageTest {
protected:
    // The server's process for our connection, so the fixture can cut it off.
    int backendOf(db::TDBConnection& connection) {
        return connection.Execute("SELECT pg_backend_pid()").Row(0).FirstAsInteger();
    }

    // A statement on the program's connection says it is not connected, not that it was lost.
    void expectNotConnected() {
        try {
            db.Execute("SELECT 1");
            ADD_FAILURE() << "ran";
        } catch (const db::EConnectionLost& loss) {
            ADD_FAILURE() << loss.what();
        } catch (const EDatabaseError& error) {
            EXPECT_STREQ(error.what(), "Not connected to the database");
        }
    }
};

TEST_F(ConnectionTest, ConnectSetsTheSearchPathAndReadCommittedTransactions) {
    EXPECT_FALSE(db.Connected());
    db.Connect();
    ASSERT_TRUE(db.Connected());
    // The search path was set and committed on its own.
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(db.Execute("SHOW search_path").Row(0).AsString("search_path"), "hydro, public");
    EXPECT_EQ(db.Execute("SHOW client_encoding").Row(0).AsString("client_encoding"), "UTF8");
    EXPECT_EQ(db.Execute("SHOW transaction_isolation").Row(0).AsString("transaction_isolation"),
              "read committed");
    // Autocommit is off: the statement opened a transaction that lasts until commit.
    EXPECT_TRUE(db.InTransaction());
    db.Commit();
    EXPECT_FALSE(db.InTransaction());
}

// A server whose host is gone must be told as lost within about a minute, not after the system's two
// hours: the connection carries the keepalives that make the kernel give up such a server, and the
// server's own side of them, which ends the process and the transaction of a client that vanished. A slow
// server is waited for: no statement has a time limit, and there is no TCP user timeout, which would also
// end a server that only stops reading for a while. A wait for another connection's lock is bounded. Over
// the test server's unix socket the TCP settings do nothing and harm nothing.
TEST_F(ConnectionTest, TheConnectionCarriesKeepalivesAndNoStatementTimeout) {
    EXPECT_EQ(db.Setting("keepalives"), "");
    db.Connect();
    const std::pair<const char*, const char*> settings[] = {
        {"keepalives", "1"},       {"keepalives_idle", "30"}, {"keepalives_interval", "10"},
        {"keepalives_count", "3"}, {"tcp_user_timeout", ""},  {"connect_timeout", "10"},
    };
    for (const auto& [key, value] : settings)
        EXPECT_EQ(db.Setting(key), value) << key;
    EXPECT_EQ(db.Setting("host"), server.host);
    const auto show = [&](const std::string& name) {
        return db.Execute("SHOW " + name).Row(0).AsString(name);
    };
    EXPECT_EQ(show("statement_timeout"), "0");
    EXPECT_EQ(show("lock_timeout"), "10s");
    EXPECT_EQ(show("client_connection_check_interval"), "10s");
    // The server's TCP settings read as 0 over a unix socket; that the connection gave them, it says.
    for (const char* name :
         {"tcp_keepalives_idle", "tcp_keepalives_interval", "tcp_keepalives_count", "tcp_user_timeout"})
        EXPECT_EQ(db.Execute("SELECT source FROM pg_settings WHERE name = '" + std::string(name) + "'")
                      .Row(0)
                      .AsString("source"),
                  "client")
            << name;
    db.Disconnect();
    EXPECT_EQ(db.Setting("keepalives"), "");
}

// It trusts whoever connects, so only its owner may reach it: no network address, a private socket folder.
TEST_F(ConnectionTest, TheTestServerListensOnlyOnAPrivateSocket) {
    db.Connect();
    EXPECT_EQ(db.Execute("SHOW listen_addresses").Row(0).AsString("listen_addresses"), "");
    ASSERT_FALSE(server.host.empty());
    ASSERT_EQ(server.host.front(), '/') << server.host;
    struct stat folder {};
    ASSERT_EQ(::stat(server.host.c_str(), &folder), 0) << server.host;
    EXPECT_TRUE(S_ISDIR(folder.st_mode));
    EXPECT_EQ(folder.st_mode & 077, 0u) << std::oct << folder.st_mode;
}

TEST_F(ConnectionTest, WorkIsVisibleToOthersOnlyAfterCommitAndGoneAfterRollback) {
    db.Connect();
    db::ExecSql(db, "INSERT INTO models (id, descr) VALUES (50, 'kept')");
    EXPECT_EQ(countRows("SELECT 1 FROM models WHERE id = 50"), 0);
    db.Commit();
    EXPECT_EQ(countRows("SELECT 1 FROM models WHERE id = 50"), 1);
    db::ExecSql(db, "INSERT INTO models (id, descr) VALUES (51, 'dropped')");
    db.Rollback();
    EXPECT_EQ(countRows("SELECT 1 FROM models WHERE id = 51"), 0);
}

TEST_F(ConnectionTest, AFailedStatementLeavesTheConnectionUsable) {
    db.Connect();
    db::ExecSql(db, "INSERT INTO models (id, descr) VALUES (52, 'lost with the failure')");
    EXPECT_THROW(db::ExecSql(db, "INSERT INTO models (id, descr) VALUES (2, 'duplicate')"), EDatabaseError);
    EXPECT_FALSE(db.InTransaction());
    // The next statement works instead of failing on an aborted transaction, and the search path
    // survived the rollback.
    EXPECT_EQ(db::NextSequenceValue(db, "projects_id"), 1);
    db::ExecSql(db, "INSERT INTO models (id, descr) VALUES (53, 'after')");
    db.Commit();
    EXPECT_EQ(countRows("SELECT 1 FROM models WHERE id = 52"), 0);
    EXPECT_EQ(countRows("SELECT 1 FROM models WHERE id = 53"), 1);
}

TEST_F(ConnectionTest, TextAndBinaryParametersArriveAsTheyWere) {
    db.Connect();
    const std::string block("\x00\x01\xff\x9c\x78'\\", 7);
    const std::string text = "Μόρνος'); DROP TABLE ts_records; --";
    db::ExecSql(db, "INSERT INTO timeseries (id) VALUES (1)");
    db.Execute("INSERT INTO ts_records (id, num, top, middle, bottom) VALUES (1, 0, $1, $2, NULL)",
               {{text}, {block, true}});
    db.Commit();
    const auto row = db.Execute("SELECT * FROM ts_records WHERE id = 1");
    ASSERT_EQ(row.RecordCount(), 1);
    EXPECT_EQ(row.Row(0).AsString("TOP"), text);
    EXPECT_EQ(row.Row(0).AsBytes("middle"), block);
    EXPECT_TRUE(row.Row(0).IsNull("bottom"));
    EXPECT_FALSE(row.Row(0).HasField("no_such_column"));
    EXPECT_THROW(row.Row(0).AsString("no_such_column"), EDatabaseError);
}

TEST_F(ConnectionTest, SequencesHandOutIncreasingIdsThatARollbackDoesNotReturn) {
    db.Connect();
    // A sequence never drawn from reads its start value.
    EXPECT_EQ(db::LastSequenceValue(db, "gentities_id"), 1);
    EXPECT_EQ(db::NextSequenceValue(db, "gentities_id"), 1);
    EXPECT_EQ(db::NextSequenceValue(db, "gentities_id"), 2);
    EXPECT_EQ(db::LastSequenceValue(db, "gentities_id"), 2);
    db.Rollback();
    EXPECT_EQ(db::NextSequenceValue(db, "gentities_id"), 3);
    EXPECT_EQ(db::LastSequenceValue(db, "gentities_id"), 3);
    // Each sequence counts on its own.
    EXPECT_EQ(db::NextSequenceValue(db, "wrm_rule_sets_id"), 1);
    // Many at once come in order, after the last one drawn.
    EXPECT_EQ(db::NextSequenceValues(db, "gentities_id", 4), (std::vector<std::int32_t>{4, 5, 6, 7}));
    EXPECT_TRUE(db::NextSequenceValues(db, "gentities_id", 0).empty());
    EXPECT_EQ(db::NextSequenceValue(db, "gentities_id"), 8);
}

TEST_F(ConnectionTest, UnknownSequencesAndUnsafeNamesFail) {
    db.Connect();
    EXPECT_THROW(db::NextSequenceValue(db, "no_such_id"), EDatabaseError);
    EXPECT_THROW(db::LastSequenceValue(db, "projects_id; DROP TABLE projects"), EDatabaseError);
    EXPECT_THROW(db::NextSequenceValue(db, "projects_id'); DROP TABLE projects; --"), EDatabaseError);
    EXPECT_EQ(countRows("SELECT 1 FROM pg_tables WHERE tablename = 'projects'"), 1);
    EXPECT_EQ(db::NextSequenceValue(db, "projects_id"), 1);
}

TEST_F(ConnectionTest, DeferringConstraintsNamesThemOrAll) {
    db.Connect();
    db::SetAllConstraintsDeferred(db);
    db::ExecSql(db, "INSERT INTO wrm_points (id) VALUES (7)");
    db::ExecSql(db, "INSERT INTO wrm_gentities (id) VALUES (7)");
    db::ExecSql(db, "INSERT INTO gentities (id) VALUES (7)");
    EXPECT_NO_THROW(db.Commit());
    db::SetXFkDeferred(db, {"wrm_points_id_fkey", "wrm_gentities_id_fkey"});
    db::ExecSql(db, "INSERT INTO wrm_points (id) VALUES (8)");
    db::ExecSql(db, "INSERT INTO wrm_gentities (id) VALUES (8)");
    // Not deferred: checked at once.
    EXPECT_THROW(db::ExecSql(db, "INSERT INTO wrm_nodes (id) VALUES (9)"), EDatabaseError);
    EXPECT_THROW(db::SetXFkDeferred(db, {"x; DROP TABLE gentities"}), EDatabaseError);
}

TEST_F(ConnectionTest, ACommitThatBreaksAReferenceFailsAndRollsBack) {
    db.Connect();
    db::SetAllConstraintsDeferred(db);
    db::ExecSql(db, "INSERT INTO wrm_points (id) VALUES (7)");
    EXPECT_THROW(db.Commit(), EDatabaseError);
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(countRows("SELECT 1 FROM wrm_points"), 0);
    EXPECT_NO_THROW(db::ExecSql(db, "SELECT 1"));
}

TEST_F(ConnectionTest, AFailingSearchPathEndsTheConnect) {
    db.AfterConnect = [](db::TDBConnection& connection) { db::SetSearchPath(connection, "hydro, 'public"); };
    try {
        db.Connect();
        FAIL() << "connected";
    } catch (const EDatabaseError& error) {
        EXPECT_STREQ(error.what(),
                     "Unable to set the search path \"hydro, 'public\" for the data base scheme");
    }
    EXPECT_FALSE(db.Connected());
}

// A connection lost under any statement that sets the search path after the connect (the opening of its
// transaction, the setting, the commit): the login did not complete, in the program's words with the
// client library's text below. The connection is closed, not lost, and the next login works.
TEST_F(ConnectionTest, ALossWhileTheSearchPathIsSetSaysTheLoginDidNotComplete) {
    cutOffBefore(db);
    db.Connect();
    const int statements = statementsSent;
    db.Disconnect();
    ASSERT_EQ(statements, 3);
    for (int statement = 1; statement <= statements; ++statement) {
        SCOPED_TRACE(statement);
        cutOffBefore(db, statement);
        try {
            db.Connect();
            ADD_FAILURE() << "connected";
        } catch (const db::EConnectionLost& loss) {
            expectToldAs(loss, "The login did not complete: the connection to the database was lost while "
                               "the search path \"hydro, public\" was being set.");
        }
        EXPECT_FALSE(db.Connected());
        expectNotConnected();
    }
    db.BeforeStatement = nullptr;
    db.Connect();
    EXPECT_EQ(db.Execute("SHOW search_path").Row(0).AsString("search_path"), "hydro, public");
}

// A rollback that does not get its answer may never have reached the server, whose transaction would
// then stay open for a later commit to store what the caller was told was not done. Whatever stopped it
// (a statement hook that throws, the client library that will not send it), the rollback raises nothing,
// so the error on its way arrives; the connection is closed, which ends the transaction on the server,
// and the next statement, a commit among them, tells why.
TEST_F(ConnectionTest, ARollbackWithoutItsAnswerClosesTheConnectionAndNoLaterCommitStoresTheWork) {
    struct TFailure {
        const char* what;
        std::function<void()> fail;
        const char* error;
    };
    const TFailure failures[] = {
        {"a scope left by an exception",
         [this] {
             const db::TRollbackOnFailure rollback(db);
             db.Execute("INSERT INTO gentities (id, name) VALUES (900, 'half')");
             throw std::runtime_error("the operation failed");
         },
         "the operation failed"},
        {"a statement the server refused",
         [this] {
             db.Execute("INSERT INTO gentities (id, name) VALUES (900, 'half')");
             db.Execute("SELECT no_such_column FROM gentities");
         },
         "column \"no_such_column\" does not exist"},
        {"a statement the client library would not send",
         [this] {
             db.Execute("INSERT INTO gentities (id, name) VALUES (900, 'half')");
             db.Execute("SELECT 1", std::vector<db::TDBParam>(kTooManyParameters, {"1"}));
         },
         "number of parameters must be between 0 and 65535"},
    };
    struct TStop {
        const char* what;
        std::function<void()> stop;
        const char* reason;
    };
    const TStop stops[] = {
        {"the statement hook throws",
         [this] {
             db.BeforeStatement = [](std::string_view sql) {
                 if (sql == "ROLLBACK")
                     throw std::runtime_error("the hook refused the rollback");
             };
         },
         "the hook refused the rollback"},
        {"the client library sends nothing and gives no result", [] { refusedStatement = "ROLLBACK"; },
         "PQsendQuery not allowed in pipeline mode"},
    };
    for (const TStop& stop : stops)
        for (const TFailure& each : failures) {
            SCOPED_TRACE(std::string(stop.what) + ", " + each.what);
            db.Connect();
            stop.stop();
            try {
                each.fail();
                ADD_FAILURE() << "no error";
            } catch (const std::exception& error) {
                EXPECT_NE(std::string(error.what()).find(each.error), std::string::npos) << error.what();
            }
            db.BeforeStatement = nullptr;
            refusedStatement = nullptr;
            EXPECT_FALSE(db.Connected());
            try {
                db.Commit();
                ADD_FAILURE() << "committed";
            } catch (const db::EConnectionLost& loss) {
                EXPECT_FALSE(loss.DuringCommit());
                EXPECT_EQ(loss.ServerText(), stop.reason);
            }
            EXPECT_EQ(countRows("SELECT 1 FROM hydro.gentities WHERE id = 900"), 0);
        }
}

// The bytes of address space the process holds.
std::size_t addressSpace() {
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    long pages = 0;
    if (!statm || std::fscanf(statm, "%ld", &pages) != 1)
        pages = 0;
    if (statm)
        std::fclose(statm);
    return static_cast<std::size_t>(pages) * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

struct ClientFailure {
    const char* what;
    // The statement that fails, after the connection's work so far, and the number of its parameters.
    const char* sql;
    std::size_t parameters;
    // Whether the address space may grow only by room for the answer as it arrives.
    bool limitMemory;
    // The locale the program runs under, and the client library's text in its language (from the
    // client library's own catalogue).
    const char* locale;
    const char* clientText;
};

void PrintTo(const ClientFailure& each, std::ostream* out) {
    *out << each.what;
}

class ClientFailureTest : public ConnectionTest, public ::testing::WithParamInterface<ClientFailure> {};

// A failure of the client library's own on a connection it still calls good: an answer larger than the
// memory the client may still take, a statement it will not send. Its missing SQLSTATE tells it, in any
// language the client library speaks: it is not told as a lost connection; the transaction is rolled
// back as after any failed statement, and the connection goes on. In a child process under the locale,
// whose message category the client library follows as the program's own does; for the answer, one whose
// address space may grow by room for the answer's 128 MiB as they arrive, not for the row made of them as
// well.
TEST_P(ClientFailureTest, IsToldAsTheClientsOwnInTheUsersLanguageAndTheConnectionStays) {
    const ClientFailure& each = GetParam();
#ifdef MORVANE_SANITIZED
    if (each.limitMemory)
        GTEST_SKIP() << "a sanitizer's allocator ignores the limit";
#endif
    const auto child = [this, &each] {
        ::setenv("LC_ALL", each.locale, 1);
        ::unsetenv("LANGUAGE");
        if (!std::setlocale(LC_ALL, "")) {
            std::fprintf(stderr, "no locale %s: scripts/install-deps installs it\n", each.locale);
            std::_Exit(4);
        }
        std::setlocale(LC_NUMERIC, "C");
        db::TDBConnection own;
        configure(own);
        own.Connect();
        own.Execute("INSERT INTO gentities (id, name) VALUES (901, 'before')");
        const std::vector<db::TDBParam> parameters(each.parameters, db::TDBParam{"1"});
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        const rlimit saved = limit;
        if (each.limitMemory) {
            limit.rlim_cur = addressSpace() + 240 * 1024 * 1024;
            setrlimit(RLIMIT_AS, &limit);
        }
        int code = 1;
        try {
            own.Execute(each.sql, parameters);
            std::fputs("no failure\n", stderr);
        } catch (const db::EClientFailure& error) {
            setrlimit(RLIMIT_AS, &saved);
            const std::string expected = "The database client in the program failed (for example, it ran out "
                                         "of memory for the answer of the database): the statement was not "
                                         "completed.\n" +
                                         std::string(each.clientText);
            std::fprintf(stderr, "%s\n", error.what());
            code = error.what() != expected ? 2
                   : own.Connected() && !own.InTransaction() &&
                           own.Execute("SELECT 1 FROM gentities WHERE id = 901").IsEmpty()
                       ? 0
                       : 3;
        } catch (const std::exception& error) {
            setrlimit(RLIMIT_AS, &saved);
            std::fprintf(stderr, "not told as the client's own: %s\n", error.what());
            code = 5;
        }
        std::fflush(stderr);
        std::_Exit(code);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

constexpr const char* kTooLarge = "SELECT repeat('x', 128 * 1024 * 1024)";

INSTANTIATE_TEST_SUITE_P(
    Locales, ClientFailureTest,
    ::testing::Values(ClientFailure{"AnswerTooLargeEnglish", kTooLarge, 0, true, "C.UTF-8",
                                    "out of memory for query result"},
                      ClientFailure{"AnswerTooLargeGerman", kTooLarge, 0, true, "de_DE.UTF-8",
                                    "Speicher für Anfrageergebnis aufgebraucht"},
                      ClientFailure{"TooManyParametersEnglish", "SELECT 1", kTooManyParameters, false,
                                    "C.UTF-8", "number of parameters must be between 0 and 65535"},
                      ClientFailure{"TooManyParametersGerman", "SELECT 1", kTooManyParameters, false,
                                    "de_DE.UTF-8", "Anzahl der Parameter muss zwischen 0 und 65535 sein"}),
    [](const ::testing::TestParamInfo<ClientFailure>& info) { return std::string(info.param.what); });

struct ConnectFailure {
    const char* what;
    int port;
    const char* database;
    const char* user;
    const char* expected;
};

class ConnectFailureTest : public ConnectionTest, public ::testing::WithParamInterface<ConnectFailure> {};

// A failed login gives the client library's message, stays closed, and the next correct login works.
TEST_P(ConnectFailureTest, GivesAClearMessageAndALaterLoginWorks) {
    db::TDBModule module;
    configure(module.ZConnectionMv);
    const auto good = module.ZConnectionMv.Port;
    if (GetParam().port)
        module.ZConnectionMv.Port = GetParam().port;
    if (*GetParam().database)
        module.ZConnectionMv.Database = GetParam().database;
    if (*GetParam().user)
        module.ZConnectionMv.User = GetParam().user;
    try {
        module.ZConnectionMv.Connect();
        FAIL() << GetParam().what << ": connected";
    } catch (const EDatabaseError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().expected), std::string::npos) << error.what();
    }
    EXPECT_FALSE(module.Connected());
    {
        model::ScopedModelPorts ports(nullptr, &module, &module);
        EXPECT_EQ(model::DatabaseStatusText(), "No database");
    }

    module.ZConnectionMv.Port = good;
    configure(module.ZConnectionMv);
    module.ZConnectionMv.Connect();
    EXPECT_TRUE(module.Connected());
}

INSTANTIATE_TEST_SUITE_P(Logins, ConnectFailureTest,
                         // Over a socket the wrong port names a socket file that is not there.
                         ::testing::Values(ConnectFailure{"wrong port", 1, "", "", ".s.PGSQL.1\" failed"},
                                           ConnectFailure{"missing database", 0, "no_such_database", "",
                                                          "\"no_such_database\" does not exist"},
                                           ConnectFailure{"unknown user", 0, "", "no_such_user",
                                                          "\"no_such_user\" does not exist"}));

TEST_F(ConnectionTest, ServerGoneMidSessionGivesAMessageChangesNothingAndALaterLoginWorks) {
    db::TDBModule module;
    configure(module.ZConnectionMv);
    module.ZConnectionMv.Connect();
    model::ScopedModelPorts ports(nullptr, &module, &module);
    model::TNetSession session;
    model::TNetScenario scenario(session);
    auto* first = new model::TJunction(scenario);
    EXPECT_EQ(first->ID(), 1);

    execute("SELECT pg_terminate_backend(" + std::to_string(backendOf(module.ZConnectionMv)) + ")");
    const auto highest = scenario.HighestID();
    const auto junctions = scenario.Junctions().Count();
    EXPECT_THROW(new model::TJunction(scenario), EDatabaseError);
    EXPECT_EQ(scenario.Junctions().Count(), junctions);
    EXPECT_EQ(scenario.HighestID(), highest);
    EXPECT_FALSE(module.Connected());
    EXPECT_EQ(model::DatabaseStatusText(), "No database");

    module.ZConnectionMv.Connect();
    EXPECT_EQ(model::DatabaseStatusText(),
              "User: " + server.user + "  Database: " + databaseName() + "@" + server.host);
    auto* second = new model::TJunction(scenario);
    EXPECT_EQ(second->ID(), 2);
}

// A server that goes away under a statement is told in the program's words, with the client library's
// text on one line below; a commit whose answer never came says so. A deferred trigger that ends its own
// server process at the commit stands for a server lost between the commit and its answer.
TEST_F(ConnectionTest, ALostConnectionIsToldInOurWordsAndACommitWithoutAnswerIsMarked) {
    configure(db);
    int losses = 0;
    db.OnLost = [&] { ++losses; };
    db.Connect();
    execute("CREATE TABLE hydro.cut (n integer)");
    execute("CREATE FUNCTION hydro.cut_off() RETURNS trigger LANGUAGE plpgsql AS "
            "$$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NULL; END $$");
    execute("CREATE CONSTRAINT TRIGGER cut_off AFTER INSERT ON hydro.cut DEFERRABLE INITIALLY DEFERRED "
            "FOR EACH ROW EXECUTE FUNCTION hydro.cut_off()");
    db.Execute("INSERT INTO cut VALUES (1)");
    try {
        db.Commit();
        ADD_FAILURE() << "committed";
    } catch (const db::EConnectionLost& loss) {
        EXPECT_TRUE(loss.DuringCommit());
        const std::string text = loss.what();
        const auto lineBreak = text.find('\n');
        ASSERT_NE(lineBreak, std::string::npos) << text;
        EXPECT_EQ(text.substr(0, lineBreak),
                  "The connection to the database was lost. Log in again with File > Database.");
        EXPECT_EQ(text.substr(lineBreak + 1), loss.ServerText());
        // libpq's two lines, the second indented with a tab, on one line.
        EXPECT_NE(loss.ServerText().find("server closed the connection unexpectedly This probably means"),
                  std::string::npos)
            << text;
        EXPECT_EQ(loss.ServerText().find_first_of("\t\n"), std::string::npos) << text;
        EXPECT_EQ(loss.ServerText().find("  "), std::string::npos) << text;
    }
    EXPECT_FALSE(db.Connected());
    EXPECT_EQ(losses, 1);

    // Lost under an ordinary statement: not a commit.
    db.Connect();
    execute("SELECT pg_terminate_backend(" + std::to_string(backendOf(db)) + ")");
    try {
        db.Execute("SELECT 1");
        ADD_FAILURE() << "ran";
    } catch (const db::EConnectionLost& loss) {
        EXPECT_FALSE(loss.DuringCommit());
    }
    EXPECT_EQ(losses, 2);
    EXPECT_EQ(countRows("SELECT 1 FROM hydro.cut"), 0);
}

// A commit that the server refuses (a deferred reference left broken) is over: a connection lost at the
// next statement is not a commit without an answer.
TEST_F(ConnectionTest, ACommitRefusedByTheServerDoesNotMarkTheNextLossAsACommit) {
    db.Connect();
    db::SetAllConstraintsDeferred(db);
    db::ExecSql(db, "INSERT INTO wrm_points (id) VALUES (7)");
    EXPECT_THROW(db.Commit(), EDatabaseError);
    EXPECT_TRUE(db.Connected());
    execute("SELECT pg_terminate_backend(" + std::to_string(backendOf(db)) + ", 10000)");
    try {
        db.Execute("SELECT 1");
        ADD_FAILURE() << "ran";
    } catch (const db::EConnectionLost& loss) {
        EXPECT_FALSE(loss.DuringCommit());
    }
}

// After a loss every statement says the connection was lost, with the client library's first text: not
// "Not connected", and not two texts of the library run together. Only a new connect or a disconnect
// ends that.
TEST_F(ConnectionTest, AfterALossEveryStatementTellsTheLossUntilTheNextConnect) {
    db.Connect();
    execute("SELECT pg_terminate_backend(" + std::to_string(backendOf(db)) + ", 10000)");
    std::string first;
    for (int attempt = 0; attempt < 3; ++attempt) {
        try {
            db.Execute("SELECT 1");
            ADD_FAILURE() << "ran";
        } catch (const db::EConnectionLost& loss) {
            EXPECT_FALSE(loss.DuringCommit());
            if (attempt == 0)
                first = loss.ServerText();
            EXPECT_EQ(loss.ServerText(), first);
        }
    }
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first.find("invalid socket"), std::string::npos) << first;
    EXPECT_EQ(first.find("no connection to the server"), std::string::npos) << first;
    db.Disconnect();
    expectNotConnected();
    db.Connect();
    EXPECT_NO_THROW(db.Execute("SELECT 1"));
}

TEST_F(ConnectionTest, NewItemsTakeTheirIdsFromTheirSequencesWhileConnected) {
    db::TDBModule module;
    configure(module.ZConnectionMv);
    model::ScopedModelPorts ports(nullptr, &module, &module);
    model::TNetSession session;
    model::TNetScenario scenario(session);
    // Offline: the scenario's own counter.
    auto* offline = new model::TJunction(scenario);
    EXPECT_EQ(offline->ID(), 1);
    execute("SELECT setval('gentities_id', 40)");
    module.ZConnectionMv.Connect();
    auto* online = new model::TJunction(scenario);
    EXPECT_EQ(online->ID(), 41);
    EXPECT_EQ(model::LastUsedID(scenario, "gentities_id"), 41);
}

struct SequencedKind {
    const char* kind;
    const char* sequence;
    std::function<model::TNet*(model::TNetScenario&)> create;
};

// Each kind of item draws from its own sequence on the server while the connection is open.
TEST_F(ConnectionTest, EachKindOfItemDrawsFromItsSequence) {
    const std::vector<SequencedKind> kinds = {
        {"component", "gentities_id",
         [](model::TNetScenario& s) -> model::TNet* { return new model::TJunction(s); }},
        {"target", "gentities_id",
         [](model::TNetScenario& s) -> model::TNet* { return new model::TTarget(s); }},
        {"rules set", "wrm_rule_sets_id",
         [](model::TNetScenario& s) -> model::TNet* { return new model::TRulesSet(s); }},
        {"multi-objective function", "wrm_mobj_functions_id",
         [](model::TNetScenario& s) -> model::TNet* { return new model::TMultiObjectiveFunction(s); }},
        {"control-variable set", "wrm_ctrl_var_sets_id",
         [](model::TNetScenario& s) -> model::TNet* { return new model::TControlVariablesSet(s); }},
    };
    db::TDBModule module;
    configure(module.ZConnectionMv);
    module.ZConnectionMv.Connect();
    model::ScopedModelPorts ports(nullptr, &module, &module);
    model::TNetSession session;
    model::TNetScenario scenario(session);
    for (const auto& kind : kinds) {
        execute(std::string("SELECT setval('") + kind.sequence + "', 700)");
        EXPECT_EQ(kind.create(scenario)->ID(), 701) << kind.kind;
        EXPECT_EQ(db::LastSequenceValue(module.ZConnectionMv, kind.sequence), 701) << kind.kind;
    }
}

} // namespace
