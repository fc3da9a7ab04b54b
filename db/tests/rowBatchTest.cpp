// Rows written a few statements at a time, and texts that the database cannot hold, on a real server.
#include "db/rowBatch.h"

#include "db/dbErrors.h"
#include "db/rowValues.h"
#include "db/sqlOperations.h"
#include "db/tests/storageTest.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using db::EDatabaseError;
using db::TRowBatch;
using db::TRowValues;
using db_testing::StorageTest;

class RowBatchTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        execute("CREATE TABLE hydro.batch_rows (id integer PRIMARY KEY, name text, value double precision)");
        db.Connect();
    }

    static TRowValues Row(int id, const std::string& name) {
        TRowValues row;
        row.SetInteger("id", id);
        row.SetString("name", name);
        return row;
    }
};

TEST_F(RowBatchTest, ManyRowsOfSeveralShapesGoInWithTheirValuesAsTheyWere) {
    // More rows than one statement takes, and rows of the same table with other columns between them.
    constexpr int kRows = 40001;
    const std::string hostile = "O'Brien \\\\ \"x\"; DROP TABLE batch_rows; --\nΣύστημα";
    TRowBatch batch(db);
    for (int id = 1; id <= kRows; ++id) {
        if (id % 1000 == 0) {
            TRowValues row = Row(id, hostile);
            row.SetFloat("value", 0.1 * id);
            batch.Add("batch_rows", row);
        } else {
            batch.Add("batch_rows", Row(id, id % 2 ? "odd" : ""));
        }
    }
    EXPECT_EQ(countRows("SELECT 1 FROM hydro.batch_rows"), 0) << "nothing goes in before the flush";
    batch.Flush();
    batch.Flush();
    db.Commit();
    EXPECT_EQ(countRows("SELECT 1 FROM hydro.batch_rows"), kRows);
    // 1 + 2 + ... + n = n (n + 1) / 2.
    EXPECT_EQ(countRows("SELECT 1 FROM hydro.batch_rows HAVING sum(id) = 800060001"), 1);
    EXPECT_EQ(countRows("SELECT 1 FROM hydro.batch_rows WHERE name = 'odd'"), 20001);
    EXPECT_EQ(countRows("SELECT 1 FROM hydro.batch_rows WHERE name = ''"), 19960);
    EXPECT_EQ(countRows("SELECT 1 FROM hydro.batch_rows WHERE value IS NULL"), 40001 - 40);
    const auto rows = db.Execute("SELECT name, value FROM hydro.batch_rows WHERE id = 37000");
    EXPECT_EQ(rows.Row(0).AsString("name"), hostile);
    EXPECT_EQ(rows.Row(0).AsFloat("value"), 0.1 * 37000);
}

TEST_F(RowBatchTest, ATextHoldingANulIsRefusedNamingWhereItWasNotCut) {
    const std::string nul("Mor\0nos", 7);
    struct Case {
        const char* how;
        const char* row;
        std::function<void()> store;
    };
    const Case cases[] = {
        {"insert", "(id 7)", [&] { Row(7, nul).Insert(db, "batch_rows"); }},
        {"update", "WHERE id = 7", [&] { Row(7, nul).Update(db, "batch_rows", "WHERE id = 7"); }},
        {"batch", "(id 7)",
         [&] {
             TRowBatch batch(db);
             batch.Add("batch_rows", Row(6, "fine"));
             batch.Add("batch_rows", Row(7, nul));
             batch.Flush();
         }},
    };
    for (const Case& each : cases) {
        try {
            each.store();
            ADD_FAILURE() << each.how << ": no error";
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(error.what(), "The value of name in batch_rows " + std::string(each.row) +
                                        " holds a NUL character, which the database cannot store; it begins "
                                        "\"Mor\".")
                << each.how;
        }
        db.Rollback();
        EXPECT_EQ(countRows("SELECT 1 FROM hydro.batch_rows"), 0) << each.how;
    }
    // A NUL in bytes that travel as binary is data, not text.
    db.Execute("INSERT INTO batch_rows (id) VALUES (1)");
    EXPECT_EQ(
        db.Execute("SELECT length($1::bytea) AS n", {{.value = nul, .binary = true}}).Row(0).AsInteger("n"),
        7);
}

// The server is the judge of what it takes: every text here goes to it once unchecked, and the row is
// refused before sending exactly when the server refuses the text.
TEST_F(RowBatchTest, ATextThatIsNotUtf8IsRefusedNamingWhereAsTheServerWouldRefuseIt) {
    struct Case {
        std::string text;
        bool valid;
        std::string validPart; // what comes before the first invalid byte
    };
    const Case cases[] = {
        {"Ωμέγα \xf0\x9f\x8c\x8a \xef\xbf\xbf", true, ""}, // Greek, an emoji, U+FFFF
        {"\xf4\x8f\xbf\xbf", true, ""},                    // U+10FFFF, the last code point
        {"Mor\xffnos", false, "Mor"},
        {"ab\xc0\xaf", false, "ab"},       // an overlong '/'
        {"ab\xe0\x80\xaf", false, "ab"},   // another
        {"Ω\xed\xa0\x80", false, "Ω"},     // a surrogate
        {"\xf4\x90\x80\x80", false, ""},   // above U+10FFFF
        {"Σύστημα\xce", false, "Σύστημα"}, // cut in the middle of a letter
        {"x\x80y", false, "x"},            // a continuation byte alone
    };
    for (const Case& each : cases) {
        const bool serverTakes = [&] {
            try {
                db.Execute("SELECT $1::text AS t", {{each.text}});
                return true;
            } catch (const EDatabaseError&) {
                return false;
            }
        }();
        EXPECT_EQ(serverTakes, each.valid) << each.text;
        if (each.valid) {
            EXPECT_NO_THROW(Row(7, each.text).CheckStorable("batch_rows")) << each.text;
            continue;
        }
        try {
            Row(7, each.text).CheckStorable("batch_rows");
            ADD_FAILURE() << each.text << ": no error";
        } catch (const EDatabaseError& error) {
            EXPECT_EQ(error.what(),
                      "The value of name in batch_rows (id 7) is not valid UTF-8 text, which the "
                      "database cannot store; the invalid bytes follow \"" +
                          each.validPart + "\".")
                << each.text;
        }
    }
}

} // namespace
