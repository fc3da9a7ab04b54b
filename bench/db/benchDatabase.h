#pragma once

#include "db/dbConnection.h"
#include "tests/support/databaseTest.h"

#include <libpq-fe.h>
#include <memory>
#include <string>

namespace db_bench {

using Connection = std::unique_ptr<PGconn, decltype(&PQfinish)>;

// The test server the environment names; false, with what to set on stderr, when it names none.
bool ServerFromEnvironment(testing_support::TestServer& server);

// Runs one statement; false, with the server's message on stderr, when it fails.
bool Run(PGconn* connection, const std::string& sql);

// A fresh database with the schema loaded on the test server, dropped again when this ends.
// Raises std::runtime_error when it cannot be made.
class TBenchDatabase {
public:
    TBenchDatabase(const testing_support::TestServer& server, const std::string& name);
    ~TBenchDatabase();
    TBenchDatabase(const TBenchDatabase&) = delete;
    TBenchDatabase& operator=(const TBenchDatabase&) = delete;

    // A program connection to it, not yet open, with the search path the database module sets.
    void Configure(db::TDBConnection& connection) const;

private:
    const testing_support::TestServer& server_;
    std::string name_;
    Connection admin_;
};

} // namespace db_bench
