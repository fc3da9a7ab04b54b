// Rows through COPY on a real server: as they were, or none of them with the server's message.
#include "db/dbCopyIn.h"
#include "db/dbErrors.h"
#include "db/tests/storageTest.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using db::EDatabaseError;
using db_testing::StorageTest;

struct Row {
    std::int32_t number = 0;
    std::optional<std::string> text;
    std::optional<std::string> bytes;
};

class CopyInTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_EQ(tryExecute("CREATE TABLE hydro.copied (n integer PRIMARY KEY, t text, b bytea);"
                             "CREATE TABLE hydro.inserted (LIKE hydro.copied)"),
                  "");
        db.Connect();
    }

    static void Add(db::TDBCopyIn& copy, const Row& row) {
        copy.StartRow(3);
        copy.AddInteger(row.number);
        copy.AddBytes(row.text);
        copy.AddBytes(row.bytes);
    }

    // The server's digest of a table's rows in the order of n.
    std::string Digest(const std::string& table) {
        return db
            .Execute("SELECT md5(string_agg(n || ':' || COALESCE(quote_literal(t), 'NULL') || ':' || "
                     "COALESCE(encode(b, 'hex'), 'NULL'), '|' ORDER BY n)) AS digest FROM " +
                     table)
            .Row(0)
            .AsString("digest");
    }

    // A row in the table, inserted by a statement of the caller's, before a copy that fails.
    void InsertFirst() {
        db.Execute("INSERT INTO copied (n, t) VALUES (-1, 'before the copy')");
        ASSERT_TRUE(db.InTransaction());
    }

    // After a failed copy: the transaction is gone with everything in it, and the connection works.
    void ExpectRolledBackAndUsable() {
        EXPECT_FALSE(db.InTransaction());
        ASSERT_TRUE(db.Connected());
        EXPECT_EQ(countRows("SELECT 1 FROM hydro.copied"), 0);
        db.Execute("INSERT INTO copied (n, t) VALUES (1, 'after')");
        db.Commit();
        EXPECT_EQ(countRows("SELECT 1 FROM hydro.copied WHERE t = 'after'"), 1);
    }
};

// Every byte value, texts with what a text form would have to escape, NULLs and the extreme integers,
// in more rows than one piece of data holds; the server's own parameters are the oracle.
TEST_F(CopyInTest, RowsArriveAsAStatementWithParametersStoresThem) {
    std::string everyByte;
    for (int value = 0; value < 256; ++value)
        everyByte += static_cast<char>(value);
    std::vector<Row> rows = {
        {std::numeric_limits<std::int32_t>::min(), "back\\slash\ttab\nline\r\nend", everyByte},
        {std::numeric_limits<std::int32_t>::max(), "\\N", std::string()},
        {0, std::string(), std::nullopt},
        {-7, std::nullopt, std::string("\0", 1)},
        {8, "Μόρνος \\. ' \" ;", std::string("\\x00")},
    };
    for (int i = 0; i < 3000; ++i)
        rows.push_back(
            {100 + i, "2001-01-01 00:00," + std::to_string(i) + ",\r\n", everyByte.substr(i % 256)});

    db::TDBCopyIn copy(db, "copied", "n, t, b");
    for (const Row& row : rows)
        Add(copy, row);
    copy.Finish();
    // The copy is part of the transaction, which the caller ends.
    EXPECT_TRUE(db.InTransaction());
    EXPECT_EQ(countRows("SELECT 1 FROM hydro.copied"), 0);
    for (const Row& row : rows)
        db.Execute("INSERT INTO inserted (n, t, b) VALUES ($1, $2, $3)",
                   {{std::to_string(row.number)}, {row.text}, {row.bytes, true}});
    db.Commit();
    EXPECT_EQ(countRows("SELECT 1 FROM hydro.copied"), static_cast<int>(rows.size()));
    EXPECT_EQ(Digest("copied"), Digest("inserted"));
    EXPECT_EQ(countRows("SELECT 1 FROM hydro.copied WHERE n = -7 AND t IS NULL AND b = '\\x00'::bytea"), 1);
}

// The refusals come at the end of the copy, when the server has the rows.
TEST_F(CopyInTest, ARefusedCopyRaisesTheServersMessageAndRollsTheTransactionBack) {
    ASSERT_EQ(tryExecute("ALTER TABLE hydro.copied ADD CHECK (n < 1000);"
                         "CREATE TABLE hydro.referring (n integer REFERENCES hydro.copied (n))"),
              "");
    struct Case {
        const char* table;
        std::vector<std::int32_t> numbers;
        const char* message;
    };
    const Case cases[] = {
        {"copied", {5, 6, 5}, "duplicate key value violates unique constraint \"copied_pkey\""},
        {"copied", {5, 1000}, "new row for relation \"copied\" violates check constraint \"copied_n_check\""},
        {"referring", {5}, "insert or update on table \"referring\" violates foreign key constraint"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.message);
        InsertFirst();
        db::TDBCopyIn copy(db, each.table, "n");
        for (const std::int32_t number : each.numbers) {
            copy.StartRow(1);
            copy.AddInteger(number);
        }
        try {
            copy.Finish();
            ADD_FAILURE() << "no error";
        } catch (const EDatabaseError& error) {
            EXPECT_NE(std::string(error.what()).find(each.message), std::string::npos) << error.what();
        }
        ExpectRolledBackAndUsable();
        ASSERT_EQ(tryExecute("DELETE FROM hydro.copied"), "");
    }
}

TEST_F(CopyInTest, ACopyLeftUnfinishedKeepsNoneOfItsRows) {
    InsertFirst();
    try {
        db::TDBCopyIn copy(db, "copied", "n, t, b");
        for (int i = 0; i < 3000; ++i)
            Add(copy, {i, std::string(100, 'x'), std::nullopt});
        throw std::runtime_error("the rows could not be made");
    } catch (const std::runtime_error&) {
    }
    ExpectRolledBackAndUsable();
}

TEST_F(CopyInTest, ACopyTheServerRefusesToStartRaisesItsMessage) {
    InsertFirst();
    try {
        db::TDBCopyIn copy(db, "copied", "n, no_such_column");
        ADD_FAILURE() << "no error";
    } catch (const EDatabaseError& error) {
        EXPECT_STREQ(error.what(), "ERROR:  column \"no_such_column\" of relation \"copied\" does not exist");
    }
    ExpectRolledBackAndUsable();
}

} // namespace

// A server that goes away in the middle of the rows is a lost connection, told as the others are, not
// the client library's text alone. A row trigger that ends its own server process stands for the loss.
TEST_F(CopyInTest, AServerLostDuringTheRowsIsALostConnection) {
    ASSERT_EQ(tryExecute("CREATE FUNCTION hydro.cut_off() RETURNS trigger LANGUAGE plpgsql AS "
                         "$$ BEGIN PERFORM pg_terminate_backend(pg_backend_pid()); RETURN NEW; END $$;"
                         "CREATE TRIGGER cut_off BEFORE INSERT ON hydro.copied "
                         "FOR EACH ROW EXECUTE FUNCTION hydro.cut_off()"),
              "");
    int losses = 0;
    db.OnLost = [&] { ++losses; };
    try {
        db::TDBCopyIn copy(db, "copied", "n, t, b");
        for (int i = 0; i < 20000; ++i)
            Add(copy, {i, std::string(100, 'x'), std::nullopt});
        copy.Finish();
        ADD_FAILURE() << "copied";
    } catch (const db::EConnectionLost& loss) {
        const std::string text = loss.what();
        EXPECT_EQ(text.substr(0, text.find('\n')),
                  "The connection to the database was lost. Log in again with File > Database.");
        EXPECT_EQ(loss.ServerText().find_first_of("\t\n"), std::string::npos) << text;
    }
    EXPECT_FALSE(db.Connected());
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(countRows("SELECT 1 FROM hydro.copied"), 0);
}
