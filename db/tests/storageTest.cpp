#include "db/tests/storageTest.h"

#include "db/dbModule.h"
#include "db/sqlOperations.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

namespace db_testing {

namespace {

using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

} // namespace

std::string loadSchema(PGconn* connection) {
    std::vector<std::filesystem::path> scripts;
    for (const auto& entry : std::filesystem::directory_iterator(MORVANE_DB_SCHEMA_DIR))
        if (entry.path().extension() == ".sql")
            scripts.push_back(entry.path());
    std::sort(scripts.begin(), scripts.end());
    if (scripts.empty())
        return "no schema scripts in " MORVANE_DB_SCHEMA_DIR;
    Result quiet(PQexec(connection, "SET client_min_messages TO warning"), &PQclear);
    for (const auto& script : scripts) {
        std::ifstream in(script);
        std::stringstream text;
        text << in.rdbuf();
        Result result(PQexec(connection, text.str().c_str()), &PQclear);
        if (PQresultStatus(result.get()) != PGRES_COMMAND_OK &&
            PQresultStatus(result.get()) != PGRES_TUPLES_OK)
            return script.filename().string() + ": " + PQresultErrorMessage(result.get());
    }
    Result path(PQexec(connection, "SET search_path TO hydro, public"), &PQclear);
    return {};
}

void StorageTest::SetUp() {
    DatabaseTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_TRUE(testing_support::testServerFromEnvironment(server));
    const auto error = loadSchema(connection());
    ASSERT_EQ(error, "");
    configure(db);
}

void StorageTest::TearDown() {
    db.Disconnect();
    DatabaseTest::TearDown();
}

void StorageTest::configure(db::TDBConnection& connection) const {
    connection.HostName = server.host;
    connection.Port = std::stoi(server.port);
    connection.User = server.user;
    connection.Database = databaseName();
    connection.AfterConnect = [](db::TDBConnection& opened) {
        db::SetSearchPath(opened, db::TDBModule::SearchPath);
    };
}

int StorageTest::countRows(const std::string& sql) {
    Result result(PQexec(connection(), sql.c_str()), &PQclear);
    EXPECT_EQ(PQresultStatus(result.get()), PGRES_TUPLES_OK)
        << sql << ": " << PQresultErrorMessage(result.get());
    return PQntuples(result.get());
}

std::string StorageTest::tryExecute(const std::string& sql) {
    Result result(PQexec(connection(), sql.c_str()), &PQclear);
    const auto status = PQresultStatus(result.get());
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK ? std::string()
                                                                   : PQresultErrorMessage(result.get());
}

void StorageTest::cutOffBefore(db::TDBConnection& connection, TCutOff when) {
    statementsSent = 0;
    statementCut.clear();
    connection.BeforeStatement = [this, when](std::string_view sql) {
        ++statementsSent;
        if (!when || !when(statementsSent, sql))
            return;
        statementCut = sql;
        // The wait makes sure the process is gone, with the session's end sent, before the statement.
        EXPECT_EQ(tryExecute("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE datname = "
                             "current_database() AND application_name = 'morvane'"),
                  "");
    };
}

void StorageTest::cutOffBefore(db::TDBConnection& connection, int statement) {
    cutOffBefore(connection, [statement](int sent, std::string_view) { return sent == statement; });
}

int StorageTest::loseAtEveryStatement(db::TDBConnection& connection, const std::function<void()>& command,
                                      const std::function<void(const db::EConnectionLost&)>& check) {
    int losses = 0;
    for (int statement = 1;; ++statement) {
        SCOPED_TRACE("lost before statement " + std::to_string(statement));
        connection.Connect();
        cutOffBefore(connection, statement);
        try {
            command();
        } catch (const db::EConnectionLost& loss) {
            ++losses;
            EXPECT_FALSE(connection.Connected());
            check(loss);
            continue;
        } catch (const std::exception& error) {
            ADD_FAILURE() << "not told as a loss: " << error.what();
            continue;
        }
        // A rollback raises nothing, its loss neither: the next statement tells it.
        if (statementsSent >= statement && statementCut == "ROLLBACK") {
            EXPECT_FALSE(connection.Connected());
            EXPECT_THROW(connection.Execute("SELECT 1"), db::EConnectionLost);
            continue;
        }
        EXPECT_LT(statementsSent, statement) << "a loss passed without a word: " << statementCut;
        break;
    }
    connection.BeforeStatement = nullptr;
    connection.Connect();
    return losses;
}

void expectToldAs(const db::EConnectionLost& loss, const std::string& headline) {
    const std::string text = loss.what();
    const auto lineBreak = text.find('\n');
    EXPECT_EQ(text.substr(0, lineBreak), headline);
    ASSERT_NE(lineBreak, std::string::npos) << text;
    EXPECT_EQ(text.substr(lineBreak + 1), loss.ServerText());
    EXPECT_FALSE(loss.ServerText().empty());
    EXPECT_EQ(loss.ServerText().find_first_of("\t\n"), std::string::npos) << text;
}

} // namespace db_testing
