// Proves the database harness: a fresh database per test, UTF-8 text and binary values survive.
#include "tests/support/databaseTest.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using testing_support::DatabaseTest;
using Result = std::unique_ptr<PGresult, decltype(&PQclear)>;

class DatabaseHarnessTest : public DatabaseTest {};

TEST_F(DatabaseHarnessTest, GreekTextAndBinaryValueRoundTrip) {
    execute("CREATE TABLE probe (id integer PRIMARY KEY, name text, payload bytea)");

    const std::string greek = "Ταμιευτήρας Μόρνου";
    const std::string payload("\x00\x01\xff\x9c\x78", 5);
    const char* values[] = {greek.c_str(), payload.data()};
    const int lengths[] = {0, static_cast<int>(payload.size())};
    const int formats[] = {0, 1};
    Result insert(PQexecParams(connection(), "INSERT INTO probe VALUES (1, $1, $2)", 2, nullptr, values,
                               lengths, formats, 0),
                  &PQclear);
    ASSERT_EQ(PQresultStatus(insert.get()), PGRES_COMMAND_OK) << PQresultErrorMessage(insert.get());

    Result row(PQexecParams(connection(), "SELECT name, payload FROM probe WHERE id = 1", 0, nullptr, nullptr,
                            nullptr, nullptr, 1),
               &PQclear);
    ASSERT_EQ(PQresultStatus(row.get()), PGRES_TUPLES_OK) << PQresultErrorMessage(row.get());
    ASSERT_EQ(PQntuples(row.get()), 1);
    EXPECT_EQ(std::string(PQgetvalue(row.get(), 0, 0), PQgetlength(row.get(), 0, 0)), greek);
    EXPECT_EQ(std::string(PQgetvalue(row.get(), 0, 1), PQgetlength(row.get(), 0, 1)), payload);
}

TEST_F(DatabaseHarnessTest, EachTestStartsWithAnEmptyDatabase) {
    Result tables(PQexec(connection(), "SELECT count(*) FROM pg_tables WHERE schemaname = 'public'"),
                  &PQclear);
    ASSERT_EQ(PQresultStatus(tables.get()), PGRES_TUPLES_OK);
    EXPECT_STREQ(PQgetvalue(tables.get(), 0, 0), "0");
}

} // namespace
