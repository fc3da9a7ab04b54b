#pragma once

#include "db/dbConnection.h"
#include "db/dbErrors.h"
#include "tests/support/databaseTest.h"

#include <functional>
#include <string>
#include <string_view>

namespace db_testing {

// Runs the schema scripts, in name order, over a libpq connection; the server's message on failure.
std::string loadSchema(PGconn* connection);

// A fresh database with the schema loaded, and a program connection to it that is not yet open,
// set up as the database module sets its own (search path on every connect).
// The program's sentence of a loss, and the client library's text on the one line below it.
void expectToldAs(const db::EConnectionLost& loss, const std::string& headline);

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
    // From now on the statements the program's connection sends are counted in `statementsSent`; just
    // before the one that `when` picks (by its number from 1 and its text) is sent, the server process
    // of every program connection to this test's database is ended, as when the server goes away
    // between two statements. Without `when` the statements are only counted.
    using TCutOff = std::function<bool(int statement, std::string_view sql)>;
    void cutOffBefore(db::TDBConnection& connection, TCutOff when = {});
    // The same at the statement of that number.
    void cutOffBefore(db::TDBConnection& connection, int statement);
    // Runs `command` with the server gone before its first statement, then before its second, and so
    // on until it runs to its end; `check` looks at each loss, after which the connection is opened
    // again. A rollback lost on the way raises nothing: the statement after it must tell the loss. The
    // number of losses told by the command.
    int loseAtEveryStatement(db::TDBConnection& connection, const std::function<void()>& command,
                             const std::function<void(const db::EConnectionLost&)>& check);

    int statementsSent = 0;
    // The statement before which the server was last made to go.
    std::string statementCut;

    db::TDBConnection db;
    testing_support::TestServer server;
};

} // namespace db_testing
