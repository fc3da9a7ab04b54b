#include "tests/support/databaseTest.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace testing_support {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string quoted(const std::string& value) {
    std::string text = "'";
    for (char c : value) {
        if (c == '\'' || c == '\\')
            text += '\\';
        text += c;
    }
    return text + "'";
}

// Runs a statement on the server's maintenance database, where databases are made and dropped.
std::string runOnMaintenanceDatabase(const TestServer& server, const std::string& sql) {
    std::unique_ptr<PGconn, decltype(&PQfinish)> admin(
        PQconnectdb(server.connectionString("postgres").c_str()), &PQfinish);
    if (PQstatus(admin.get()) != CONNECTION_OK)
        return PQerrorMessage(admin.get());
    std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(admin.get(), sql.c_str()), &PQclear);
    if (PQresultStatus(result.get()) != PGRES_COMMAND_OK)
        return PQresultErrorMessage(result.get());
    return {};
}

} // namespace

std::string TestServer::connectionString(const std::string& database) const {
    return "host=" + quoted(host) + " port=" + quoted(port) + " user=" + quoted(user) +
           " dbname=" + quoted(database) + " client_encoding='UTF8' connect_timeout=10";
}

bool testServerFromEnvironment(TestServer& server) {
    server.host = environment("MORVANE_TEST_DB_HOST");
    server.port = environment("MORVANE_TEST_DB_PORT");
    server.user = environment("MORVANE_TEST_DB_USER");
    return !server.host.empty() && !server.port.empty() && !server.user.empty();
}

void DatabaseTest::SetUp() {
    if (!testServerFromEnvironment(server_)) {
        if (environment("CI") == "true")
            FAIL() << "No test database server: MORVANE_TEST_DB_HOST/PORT/USER are not set (run ./test)";
        GTEST_SKIP() << "No test database server; ./test starts one";
    }
    static std::atomic<int> counter{0};
    database_ = "morvane_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
    const auto error = runOnMaintenanceDatabase(server_, "CREATE DATABASE " + database_ +
                                                             " ENCODING 'UTF8' TEMPLATE template0");
    ASSERT_TRUE(error.empty()) << "Cannot create the test database: " << error;
    connection_ = PQconnectdb(connectionString().c_str());
    ASSERT_EQ(PQstatus(connection_), CONNECTION_OK) << PQerrorMessage(connection_);
}

void DatabaseTest::TearDown() {
    if (connection_)
        PQfinish(connection_);
    connection_ = nullptr;
    if (!database_.empty()) {
        const auto error = runOnMaintenanceDatabase(server_, "DROP DATABASE IF EXISTS " + database_);
        EXPECT_TRUE(error.empty()) << "Cannot drop the test database: " << error;
    }
}

void DatabaseTest::execute(const std::string& sql) {
    std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(connection_, sql.c_str()), &PQclear);
    const auto status = PQresultStatus(result.get());
    ASSERT_TRUE(status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        << sql << ": " << PQresultErrorMessage(result.get());
}

} // namespace testing_support
