#pragma once

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <string>

namespace testing_support {

// The throw-away server that ./test starts, as the environment describes it.
struct TestServer {
    std::string host;
    std::string port;
    std::string user;
    // Key/value connection text for libpq, for the named database.
    std::string connectionString(const std::string& database) const;
};

// The server from MORVANE_TEST_DB_HOST, _PORT and _USER; false when they are not set.
bool testServerFromEnvironment(TestServer& server);

// Gives each test its own fresh database on the test server and drops it afterwards.
// Without a server the test is skipped, or fails when CI=true.
class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    PGconn* connection() const { return connection_; }
    const std::string& databaseName() const { return database_; }
    std::string connectionString() const { return server_.connectionString(database_); }

    // Runs one statement and fails the test with the server's message when it does not succeed.
    void execute(const std::string& sql);

private:
    TestServer server_;
    std::string database_;
    PGconn* connection_ = nullptr;
};

} // namespace testing_support
