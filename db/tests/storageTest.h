#pragma once

#include "db/dbConnection.h"
#include "tests/support/databaseTest.h"

#include <string>

namespace db_testing {

// Runs the schema scripts, in name order, over a libpq connection; the server's message on failure.
std::string loadSchema(PGconn* connection);

// A fresh database with the schema loaded, and a program connection to it that is not yet open,
// set up as the database module sets its own (search path on every connect).
class StorageTest : public testing_support::DatabaseTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The program's connection, pointed at this test's database.
    void configure(db::TDBConnection& connection) const;
    // The number of rows the statement returns, read over the fixture's own connection.
    int countRows(const std::string& sql);
    // Runs a statement over the fixture's own connection; the server's message, or empty on success.
    std::string tryExecute(const std::string& sql);

    db::TDBConnection db;
    testing_support::TestServer server;
};

} // namespace db_testing
