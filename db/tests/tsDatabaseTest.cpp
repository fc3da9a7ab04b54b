// Series headers and record blocks in `timeseries` and `ts_records` on a real server.
#include "db/tsDatabase.h"

#include "db/dbErrors.h"
#include "db/tests/storageTest.h"
#include "tests/support/recordingPorts.h"
#include "tests/support/tempFolder.h"
#include "tests/support/valueTexts.h"
#include "tslib/compression.h"
#include "tslib/dates.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using db_testing::StorageTest;
using tslib::TMultiTimeseries;

// Monthly records from January 2001, values i + 0.125 (exact in single precision).
std::unique_ptr<TMultiTimeseries> MonthlySeries(int sections, int records) {
    auto series = std::make_unique<TMultiTimeseries>();
    series->SetTimeStep(tslib::TTimeStep::Monthly);
    series->SetSectionCount(sections);
    for (int s = 1; s <= sections; ++s)
        for (int i = 0; i < records; ++i)
            series->AddToSection(s, {.Date = tslib::IncMonth(tslib::EncodeDate(2001, 1, 1), i),
                                     .Value = 100.0 * s + i + 0.125});
    return series;
}

std::string RecordLine(int index, double value, int decimals = 2) {
    char line[64];
    std::snprintf(line, sizeof line, "2%03d-%02d-01 00:00,%.*f,\r\n", 1 + index / 12, 1 + index % 12,
                  decimals, value);
    return line;
}

// Python's zlib, not ours, inflates the block.
std::string InflatedByPython(const std::string& block) {
    const testing_support::TempFolder folder;
    const auto path = folder.path() / "middle.z";
    std::ofstream(path, std::ios::binary) << block;
    const std::string command =
        "/usr/bin/python3 -c \"import sys, zlib; "
        "sys.stdout.buffer.write(zlib.decompress(open(sys.argv[1], 'rb').read()))\" '" +
        path.string() + "'";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0);
    return output;
}

class TsDatabaseTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        db.Connect();
    }

    std::int32_t store(TMultiTimeseries& series) {
        const std::int32_t id = db::InsertTimeseriesRow(db, 0 /* no owner */, series);
        db::WriteMultiTimeseriesToDb(db, id, series, 0);
        return id;
    }
};

TEST_F(TsDatabaseTest, ThirtyNineRecordsGoToBottomAndFortyAreSplitFiveThirtyFive) {
    db.Execute("INSERT INTO gentities (id, name) VALUES (0, 'owner')");
    for (const int count : {39, 40}) {
        SCOPED_TRACE(count);
        auto series = MonthlySeries(1, count);
        const std::int32_t id = store(*series);
        const auto row = db.Execute(
            "SELECT top, middle, bottom FROM ts_records WHERE id=" + std::to_string(id) + " AND num=1");
        ASSERT_EQ(row.RecordCount(), 1);
        std::string all;
        for (int i = 0; i < count; ++i)
            all += RecordLine(i, 100 + i + 0.125, 3);
        if (count == 39) {
            EXPECT_TRUE(row.Row(0).IsNull("top"));
            EXPECT_TRUE(row.Row(0).IsNull("middle"));
            EXPECT_EQ(row.Row(0).AsString("bottom"), all);
        } else {
            std::string top, middle, bottom;
            for (int i = 0; i < 5; ++i)
                top += RecordLine(i, 100 + i + 0.125, 3);
            for (int i = 5; i < 35; ++i)
                middle += RecordLine(i, 100 + i + 0.125, 3);
            for (int i = 35; i < 40; ++i)
                bottom += RecordLine(i, 100 + i + 0.125, 3);
            EXPECT_EQ(row.Row(0).AsString("top"), top);
            EXPECT_EQ(InflatedByPython(row.Row(0).AsBytes("middle")), middle);
            EXPECT_EQ(row.Row(0).AsString("bottom"), bottom);
        }
        TMultiTimeseries back;
        db::ReadMultiTimeseriesFromDb(db, id, back);
        ASSERT_EQ(back.SectionCount(), 1);
        ASSERT_EQ(back.Sections(1).Count(), count);
        // Two decimals, the precision of the series, would change the value: it keeps the three it needs.
        EXPECT_EQ(back.Sections(1).Items(count - 1).AsFloat(), 100 + count - 1 + 0.125);
    }
}

// Values read from texts come back from the database bit for bit (but for the sign of a zero), as
// strtod reads the texts: in the compressed middle and in the text blocks around it.
TEST_F(TsDatabaseTest, EveryValueComesBackFromTheDatabaseAsTheCLibraryReadsItsText) {
    db.Execute("INSERT INTO gentities (id, name) VALUES (0, 'owner')");
    for (const char separator : {'.', ','}) {
        std::vector<testing_support::TValueText> values;
        TMultiTimeseries series;
        series.LoadFromText(testing_support::SeriesTextOfValues(separator, "\r\n", &values, 2));
        const std::int32_t id = store(series);
        TMultiTimeseries back;
        db::ReadMultiTimeseriesFromDb(db, id, back);
        ASSERT_EQ(back.Sections(1).Count(), static_cast<int>(values.size()));
        for (std::size_t i = 0; i < values.size(); ++i) {
            const float expected = testing_support::StrtodSingle(values[i]);
            EXPECT_TRUE(
                testing_support::SameSingle(back.Sections(1).Items(static_cast<int>(i)).Value(), expected))
                << values[i].text;
        }
    }
}

// Sections go several to a statement: a series of more sections than one statement takes, with empty
// ones between, comes back section by section.
TEST_F(TsDatabaseTest, ManySectionsWithEmptyOnesComeBackInTheirPlaces) {
    db.Execute("INSERT INTO gentities (id, name) VALUES (0, 'owner')");
    auto series = MonthlySeries(1203, 41);
    for (const int empty : {2, 500, 501, 1203})
        series->Sections(empty).Clear();
    series->SetPrecision(3);
    const std::int32_t id = store(*series);
    EXPECT_EQ(countRows("SELECT 1 FROM hydro.ts_records WHERE id = " + std::to_string(id)), 1199);
    TMultiTimeseries back;
    db::ReadMultiTimeseriesFromDb(db, id, back);
    // The count comes from the highest stored section: the empty last one is not there.
    ASSERT_EQ(back.SectionCount(), 1202);
    for (int s = 1; s <= 1202; ++s) {
        const bool empty = s == 2 || s == 500 || s == 501;
        ASSERT_EQ(back.Sections(s).Count(), empty ? 0 : 41) << s;
        if (!empty) {
            ASSERT_EQ(back.Sections(s).Items(40).Value(), 100.0 * s + 40 + 0.125) << s;
        }
    }
}

// Several series in one copy, sections of every size between them, values and flags whose texts hold a
// backslash and a tab: the rows are those that statements with parameters store for blocks made here by
// hand (only the middle block's compression is the library's).
TEST_F(TsDatabaseTest, SeriesWrittenTogetherAreTheRowsOfHandMadeBlocks) {
    db.Execute("INSERT INTO gentities (id, name) VALUES (0, 'owner')");
    ASSERT_EQ(tryExecute("CREATE TABLE hydro.expected_records (LIKE hydro.ts_records)"), "");
    const auto quarters = [](int s, int i) { return 0.25 * (s * 1000 + i) - 20000; };
    std::vector<std::unique_ptr<TMultiTimeseries>> series;
    for (const int sections : {150, 2}) {
        auto one = std::make_unique<TMultiTimeseries>();
        one->SetTimeStep(tslib::TTimeStep::Monthly);
        one->SetSectionCount(sections);
        one->Sections(1).SetFlagDefinitions("A\\B=1 T\tAB=1");
        for (int s = 1; s <= sections; ++s) {
            const int count = s == 7 ? 0 : s % 3 == 0 ? 39 : s % 5 == 0 ? 40 : 120;
            for (int i = 0; i < count; ++i)
                one->AddToSection(
                    s, {.Date = tslib::IncMonth(tslib::EncodeDate(2001, 1, 1), i), .Value = quarters(s, i)});
        }
        series.push_back(std::move(one));
    }
    db::TTimeseriesList list;
    for (const auto& one : series)
        list.emplace_back(db::InsertTimeseriesRow(db, 0, *one), one.get());
    // The flags are set once every section has the definitions of the header row.
    db::WriteMultiTimeseriesListToDb(db, list);
    for (const auto& [id, one] : list) {
        for (int s = 1; s <= one->SectionCount(); ++s)
            for (int i = 0; i < one->Sections(s).Count(); i += 4) {
                one->Sections(s).Items(i).SetFlagValue("A\\B", 1);
                if (i % 8 == 0)
                    one->Sections(s).Items(i).SetFlagValue("T\tAB", 1);
            }
    }
    db::WriteMultiTimeseriesListToDb(db, list);
    db.Commit();

    for (const auto& [id, one] : list)
        for (int s = 1; s <= one->SectionCount(); ++s) {
            const int n = one->Sections(s).Count();
            if (n == 0)
                continue;
            std::vector<std::string> lines;
            for (int i = 0; i < n; ++i) {
                std::string line = RecordLine(i, quarters(s, i));
                line.insert(line.size() - 2, i % 8 == 0 ? "A\\B T\tAB" : i % 4 == 0 ? "A\\B" : "");
                lines.push_back(line);
            }
            const auto block = [&lines](int first, int last) {
                std::string text;
                for (int i = first; i <= last; ++i)
                    text += lines[static_cast<std::size_t>(i)];
                return text;
            };
            const bool split = n >= 40;
            db.Execute("INSERT INTO expected_records VALUES ($1, $2, $3, $4, $5)",
                       {{std::to_string(id)},
                        {std::to_string(s)},
                        {split ? std::optional(block(0, 4)) : std::nullopt},
                        {split ? std::optional(tslib::CompressBytes(block(5, n - 6))) : std::nullopt, true},
                        {split ? block(n - 5, n - 1) : block(0, n - 1)}});
        }
    db.Commit();
    EXPECT_EQ(countRows("SELECT 1 FROM hydro.ts_records"), 149 + 2);
    EXPECT_EQ(countRows("SELECT 1 FROM hydro.ts_records r FULL JOIN hydro.expected_records e USING (id, num) "
                        "WHERE r.top IS DISTINCT FROM e.top OR r.middle IS DISTINCT FROM e.middle OR "
                        "r.bottom IS DISTINCT FROM e.bottom"),
              0);
    TMultiTimeseries back;
    db::ReadMultiTimeseriesFromDb(db, list[0].first, back);
    ASSERT_EQ(back.SectionCount(), 150);
    EXPECT_EQ(back.Sections(149).Items(119).Value(), quarters(149, 119));
    EXPECT_EQ(back.Sections(149).Items(8).GetFlagValue("T\tAB"), 1u);
}

// The client library would cut a text at a NUL, and the rest of the records would be lost without a
// word; bytes that are not UTF-8 the server refuses without naming where they are. A flag named so can
// reach the records only from a series of its own over a header without flag definitions.
TEST_F(TsDatabaseTest, RecordsTheDatabaseCannotStoreAreRefusedNamingTheRowAndTheStoredOnesStay) {
    db.Execute("INSERT INTO timeseries (id, synth, tstep, tstep_strict) VALUES (7, false, 4, true)");
    db::WriteMultiTimeseriesToDb(db, 7, *MonthlySeries(1, 3), 0);
    const std::string stored =
        db.Execute("SELECT bottom FROM ts_records WHERE id = 7").Row(0).AsString("bottom");
    struct Case {
        std::string flag;
        std::string message;
    };
    const Case cases[] = {
        {std::string("N\0L", 3), "holds a NUL character, which the database cannot store; it begins"},
        {"N\xffL", "is not valid UTF-8 text, which the database cannot store; the invalid bytes follow"},
    };
    // The text up to the flag: the first record and the second one's date, value and first letter of
    // the flag.
    const std::string second = RecordLine(1, 101.125, 3);
    const std::string storable = RecordLine(0, 100.125, 3) + second.substr(0, second.size() - 2) + "N";
    for (const Case& each : cases) {
        SCOPED_TRACE(each.message);
        auto series = MonthlySeries(1, 3);
        series->Sections(1).SetFlagDefinitions("OK=1 " + each.flag + "=1");
        series->Sections(1).Items(1).SetFlagValue(each.flag, 1);
        try {
            db::WriteMultiTimeseriesToDb(db, 7, *series, 0);
            ADD_FAILURE() << "no error";
        } catch (const db::EDatabaseError& error) {
            EXPECT_EQ(std::string(error.what()), "The value of bottom in ts_records (id 7, num 0) " +
                                                     each.message + " \"" + storable + "\".");
        }
        EXPECT_FALSE(db.InTransaction());
        EXPECT_EQ(db.Execute("SELECT bottom FROM ts_records WHERE id = 7").Row(0).AsString("bottom"), stored);
    }
}

// The server's refusal of a row ends the copy with its message; nothing of the write is kept.
TEST_F(TsDatabaseTest, ARowTheServerRefusesRaisesItsMessageAndKeepsNothing) {
    db.Execute("INSERT INTO timeseries (id, synth, tstep, tstep_strict) VALUES (7, false, 4, true)");
    db::WriteMultiTimeseriesToDb(db, 7, *MonthlySeries(1, 45), 0);
    auto series = MonthlySeries(1, 45);
    try {
        db::WriteTimeseriesToDb(db, 7, -1, series->Sections(1), 0);
        FAIL() << "no error";
    } catch (const db::EDatabaseError& error) {
        EXPECT_NE(std::string(error.what()).find("violates check constraint \"ts_records_num_check\""),
                  std::string::npos)
            << error.what();
    }
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(countRows("SELECT 1 FROM hydro.ts_records WHERE id = 7 AND num = 0"), 1);
    EXPECT_EQ(countRows("SELECT 1 FROM hydro.ts_records"), 1);
    db::WriteTimeseriesToDb(db, 7, 0, series->Sections(1), 0);
    EXPECT_EQ(countRows("SELECT 1 FROM hydro.ts_records WHERE id = 7 AND num = 0"), 1);
}

// The browser's edits: every value a parameter, absent ones NULL; a delete takes the records along.
TEST_F(TsDatabaseTest, TheBrowsersHeaderEditAndDeleteChangeOnlyTheirSeries) {
    db.Execute("INSERT INTO gentities (id, name) VALUES (0, 'owner')");
    auto series = MonthlySeries(1, 45);
    const std::int32_t id = store(*series);
    const std::int32_t other = store(*MonthlySeries(1, 3));
    const std::string name = "x'); DELETE FROM timeseries; --\\ \"Ω\"";
    db::UpdateTimeseriesHeader(db, id,
                               {.Name = name,
                                .NameEn = "Dam 'A'",
                                .Type = 1,
                                .Synthetic = false,
                                .Public = true,
                                .TimeStep = 5,
                                .StrictTimeStep = true,
                                .Variable = std::nullopt,
                                .VariableType = 2,
                                .Unit = std::nullopt,
                                .Precision = std::nullopt,
                                .DateOffset = 15,
                                .HydrologicalYear = true,
                                .Remarks = "it's",
                                .RemarksEn = std::nullopt},
                               db::kTsNoCommit);
    db.Commit();
    const auto row = db.Execute("SELECT * FROM timeseries WHERE id=" + std::to_string(id));
    ASSERT_EQ(row.RecordCount(), 1);
    EXPECT_EQ(row.Row(0).AsString("name"), name);
    EXPECT_EQ(row.Row(0).AsString("name_en"), "Dam 'A'");
    EXPECT_TRUE(row.Row(0).AsBoolean("public"));
    EXPECT_EQ(row.Row(0).AsInteger("ttype"), 1);
    EXPECT_FALSE(row.Row(0).AsBoolean("synth"));
    EXPECT_EQ(row.Row(0).AsInteger("tstep"), 5);
    EXPECT_TRUE(row.Row(0).AsBoolean("tstep_strict"));
    EXPECT_TRUE(row.Row(0).IsNull("var"));
    EXPECT_EQ(row.Row(0).AsInteger("var_type"), 2);
    EXPECT_TRUE(row.Row(0).IsNull("unit"));
    EXPECT_TRUE(row.Row(0).IsNull("precision"));
    EXPECT_EQ(row.Row(0).AsFloat("toffset"), 15);
    EXPECT_TRUE(row.Row(0).AsBoolean("hydrological_year"));
    EXPECT_EQ(row.Row(0).AsString("remarks"), "it's");
    EXPECT_TRUE(row.Row(0).IsNull("remarks_en"));
    EXPECT_EQ(countRows("SELECT 1 FROM hydro.timeseries"), 2);

    db::DeleteTimeseries(db, id, db::kTsNoCommit);
    db.Commit();
    EXPECT_EQ(countRows("SELECT 1 FROM hydro.timeseries WHERE id = " + std::to_string(id)), 0);
    EXPECT_EQ(countRows("SELECT 1 FROM hydro.ts_records WHERE id = " + std::to_string(id)), 0);
    EXPECT_EQ(countRows("SELECT 1 FROM hydro.ts_records WHERE id = " + std::to_string(other)), 1);
}

TEST_F(TsDatabaseTest, TheBrowsersLookupsComeFromTheirTablesUnitsBySymbol) {
    const auto texts = [&](db::TTimeseriesLookup table) {
        std::vector<std::string> shown;
        for (const db::TLookupEntry& entry : db::ReadTimeseriesLookup(db, table))
            shown.push_back(std::to_string(entry.Id) + " " + entry.Text + " / " + entry.Description);
        return shown;
    };
    EXPECT_EQ(texts(db::TTimeseriesLookup::Types),
              (std::vector<std::string>{"1 Measured / Measured", "2 Processed / Processed",
                                        "3 Synthetic / Synthetic", "4 Forecast / Forecast"}));
    EXPECT_EQ(texts(db::TTimeseriesLookup::Units),
              (std::vector<std::string>{"1 hm3 / cubic hectometres", "4 m / metres",
                                        "3 m3/s / cubic metres per second", "2 mm / millimetres"}));
    EXPECT_EQ(db::ReadTimeseriesLookup(db, db::TTimeseriesLookup::TimeSteps).size(), 8u);
    EXPECT_EQ(db::ReadTimeseriesLookup(db, db::TTimeseriesLookup::Variables).at(6).Text, "Storage");
    EXPECT_EQ(db::ReadTimeseriesLookup(db, db::TTimeseriesLookup::VariableTypes).at(6).Text, "Stdev");
}

TEST_F(TsDatabaseTest, TheBrowsersListShowsFirstAndLastDatesAndFollowsItsFilterAndOrder) {
    db.Execute("INSERT INTO gentities (id, name) VALUES (0, 'owner')");
    auto synthetic = MonthlySeries(3, 45);
    synthetic->Sections(1).SetName("b synthetic");
    const std::int32_t syntheticId = store(*synthetic);
    auto ordinary = MonthlySeries(1, 3);
    ordinary->Sections(1).SetName("a ordinary");
    const std::int32_t ordinaryId = db::InsertTimeseriesRow(db, 0, *ordinary);
    db.Execute("UPDATE timeseries SET synth = false, precision = NULL WHERE id = " +
               std::to_string(ordinaryId));
    db::WriteMultiTimeseriesToDb(db, ordinaryId, *ordinary, 0);

    std::vector<std::string> lines = db::TimeseriesListQuery();
    auto rows = db::ReadTimeseriesList(db, lines);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Id, ordinaryId);
    EXPECT_EQ(rows[0].Name, "a ordinary");
    EXPECT_FALSE(rows[0].Synthetic);
    EXPECT_FALSE(rows[0].Precision);
    EXPECT_EQ(rows[0].StartDate, "2001-01-01 00:00");
    EXPECT_EQ(rows[0].EndDate, "2001-03-01 00:00");
    EXPECT_EQ(rows[0].GentityName, "owner");
    // Section 3's 45th month after January 2001 is September 2004.
    EXPECT_EQ(rows[1].Id, syntheticId);
    EXPECT_TRUE(rows[1].Synthetic);
    EXPECT_EQ(rows[1].TimeStep, 4);
    EXPECT_EQ(rows[1].Type, 3);
    EXPECT_EQ(rows[1].StartDate, "2001-01-01 00:00");
    EXPECT_EQ(rows[1].EndDate, "2004-09-01 00:00");

    lines.back() = db::TimeseriesOrderLine({{"name", true}});
    rows = db::ReadTimeseriesList(db, lines);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Id, syntheticId);
    lines[lines.size() - 2] = db::TimeseriesKindCondition(1);
    rows = db::ReadTimeseriesList(db, lines);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Id, ordinaryId);
}

TEST_F(TsDatabaseTest, HeaderKeepsPrecisionUnitOffsetAndEveryDigit) {
    db.Execute("INSERT INTO gentities (id, name) VALUES (0, 'owner')");
    auto series = MonthlySeries(3, 12);
    series->SetPrecision(4);
    series->SetMUnit("hm3/month"); // not among the built-in units
    series->Sections(1).SetDateOffset(15);
    for (int s = 1; s <= 3; ++s)
        series->Sections(s).Items(0).SetAsFloat(1.2344);
    const std::int32_t id = store(*series);

    TMultiTimeseries back;
    db::ReadMultiTimeseriesFromDb(db, id, back);
    ASSERT_EQ(back.SectionCount(), 3);
    EXPECT_EQ(back.Precision(), 4);
    EXPECT_EQ(back.MUnit(), "hm3/month");
    EXPECT_FALSE(back.GetDateOffsetUnspecified());
    EXPECT_EQ(back.GetDateOffset(), 15);
    for (int s = 1; s <= 3; ++s) {
        EXPECT_FLOAT_EQ(back.Sections(s).Items(0).AsFloat(), 1.2344f);
        EXPECT_EQ(back.Sections(s).Items(11).AsFloat(), 100.0 * s + 11.125); // four decimals hold it
    }
    // The series that was written carries the header of its row, which kept its values.
    EXPECT_EQ(series->Precision(), 4);
    EXPECT_EQ(countRows("SELECT 1 FROM units WHERE symbol = 'hm3/month'"), 1);
}

// More sections than one batch of rows holds, one of them without a row: read twice in one transaction
// of the caller's, and once in a transaction of the read's own.
TEST_F(TsDatabaseTest, SectionsReadInBatchesKeepTheirPlacesAndLeaveNoTransactionBehind) {
    db.Execute("INSERT INTO gentities (id, name) VALUES (0, 'owner')");
    const std::int32_t id = store(*MonthlySeries(300, 2));
    db.Execute("DELETE FROM ts_records WHERE id=" + std::to_string(id) + " AND num=5");
    for (const bool autoCommit : {false, false, true}) {
        db.AutoCommit = autoCommit;
        if (autoCommit)
            db.Commit();
        TMultiTimeseries back;
        db::ReadMultiTimeseriesFromDb(db, id, back);
        ASSERT_EQ(back.SectionCount(), 300);
        EXPECT_EQ(back.Sections(5).Count(), 0);
        for (const int s : {1, 4, 6, 44, 45, 300}) {
            ASSERT_EQ(back.Sections(s).Count(), 2) << s;
            EXPECT_EQ(back.Sections(s).Items(1).AsFloat(), 100.0 * s + 1.125);
            EXPECT_FALSE(back.Sections(s).Modified());
        }
        EXPECT_EQ(db.InTransaction(), !autoCommit);
    }
}

// The server gone before any statement of a read in batches (the opening of the transaction, the
// header, the cursor's declaration, a fetch between two batches, the last fetch, the cursor's closing,
// the read's own commit): the read raises the loss, never a plain database error and never nothing, and
// the connection tells the loss to the statements after it too.
TEST_F(TsDatabaseTest, AReadInBatchesThatLosesItsServerAnywhereRaisesTheLoss) {
    db.Execute("INSERT INTO gentities (id, name) VALUES (0, 'owner')");
    const std::int32_t id = store(*MonthlySeries(600, 2));
    db.Commit();
    for (const bool autoCommit : {false, true}) {
        SCOPED_TRACE(autoCommit ? "a transaction of the read's own" : "the caller's transaction");
        db.AutoCommit = autoCommit;
        cutOffBefore(db);
        TMultiTimeseries whole;
        db::ReadMultiTimeseriesFromDb(db, id, whole);
        ASSERT_EQ(whole.SectionCount(), 600);
        // The header, the declaration, three batches and the empty end, the closing.
        const int statements = statementsSent;
        db.Rollback();
        ASSERT_GE(statements, 7);
        for (int statement = 1; statement <= statements; ++statement) {
            SCOPED_TRACE(statement);
            db.Connect();
            cutOffBefore(db, statement);
            TMultiTimeseries back;
            EXPECT_THROW(db::ReadMultiTimeseriesFromDb(db, id, back), db::EConnectionLost);
            EXPECT_FALSE(db.Connected());
            EXPECT_THROW(db.Execute("SELECT 1"), db::EConnectionLost);
        }
        db.BeforeStatement = nullptr;
        db.Connect();
    }
}

// A read that fails on its own (a record block that does not inflate) while the server goes away under
// the cursor's clean-up: the caller hears the read's error, and the loss is not forgotten.
TEST_F(TsDatabaseTest, TheCursorsCleanUpNeverHidesTheReadsOwnError) {
    db.Execute("INSERT INTO gentities (id, name) VALUES (0, 'owner')");
    const std::int32_t id = store(*MonthlySeries(1, 45));
    db.Execute("UPDATE ts_records SET middle = 'not a block' WHERE id = " + std::to_string(id));
    db.Commit();
    cutOffBefore(db, [](int, std::string_view sql) { return sql.starts_with("CLOSE"); });
    TMultiTimeseries back;
    try {
        db::ReadMultiTimeseriesFromDb(db, id, back);
        ADD_FAILURE() << "read";
    } catch (const db::EConnectionLost& loss) {
        ADD_FAILURE() << "the clean-up's loss replaced the read's error: " << loss.what();
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()).find("connection"), std::string::npos) << error.what();
    }
    EXPECT_FALSE(db.Connected());
    EXPECT_THROW(db.Execute("SELECT 1"), db::EConnectionLost);
}

TEST_F(TsDatabaseTest, OrdinaryAndSyntheticSeriesDoNotMix) {
    db.Execute("INSERT INTO timeseries (id, synth, tstep, tstep_strict) VALUES (7, false, 4, true), "
               "(8, true, 4, true), (9, false, 4, NULL)");
    db.Commit();
    tslib::TTimeseries ordinary;
    EXPECT_THROW(db::ReadTimeseriesFromDb(db, 8, 0, ordinary), db::EInvalidTSDBOperation);
    EXPECT_THROW(db::WriteTimeseriesToDb(db, 8, 0, ordinary, 0), db::EInvalidTSDBOperation);

    auto one = MonthlySeries(1, 3);
    db::WriteMultiTimeseriesToDb(db, 7, *one, 0);
    auto two = MonthlySeries(2, 3);
    EXPECT_THROW(db::WriteMultiTimeseriesToDb(db, 7, *two, 0), db::EInvalidTSDBOperation);
    EXPECT_EQ(countRows("SELECT 1 FROM ts_records WHERE id=7 AND num=0"), 1);

    db::ReadOrdinaryTimeseriesFromDb(db, 7, ordinary);
    EXPECT_EQ(ordinary.Count(), 3);

    TMultiTimeseries empty;
    db::ReadMultiTimeseriesFromDb(db, 8, empty);
    EXPECT_EQ(empty.SectionCount(), 1);
    EXPECT_EQ(empty.Sections(1).Count(), 0);

    EXPECT_THROW(db::ReadOrdinaryTimeseriesFromDb(db, 9, ordinary), platform::EConvertError);
    try {
        db::ReadOrdinaryTimeseriesFromDb(db, 10, ordinary);
        FAIL();
    } catch (const db::EDatabaseError& error) {
        EXPECT_STREQ(error.what(), "10: No such time series exists in the database");
    }
}

TEST_F(TsDatabaseTest, TimeStepChangesOfASeriesWithRecordsAskOrRefuse) {
    db.Execute("INSERT INTO timeseries (id, synth, tstep, tstep_strict) VALUES (7, false, 4, true), "
               "(8, false, 4, true)");
    auto one = MonthlySeries(1, 3);
    db::WriteMultiTimeseriesToDb(db, 7, *one, 0);
    testing_support::RecordingMessageBox messageBox;
    const platform::ScopedUserPorts ports(&messageBox, nullptr, nullptr);
    using platform::MessageButton;
    using tslib::TTimeStep;
    bool noRecords = true;
    EXPECT_TRUE(db::CheckTimeStepChange(db, 8, TTimeStep::Daily, noRecords, TTimeStep::Monthly));
    EXPECT_TRUE(noRecords);
    EXPECT_TRUE(db::CheckTimeStepChange(db, 7, TTimeStep::Monthly, noRecords, TTimeStep::Monthly));
    EXPECT_FALSE(noRecords);
    EXPECT_TRUE(messageBox.messages().empty());

    EXPECT_FALSE(db::CheckTimeStepChange(db, 7, TTimeStep::Daily, noRecords, TTimeStep::Monthly));
    ASSERT_EQ(messageBox.messages().size(), 1u);
    EXPECT_EQ(messageBox.messages()[0].kind, platform::MessageKind::Warning);
    messageBox.queueAnswer(MessageButton::No);
    EXPECT_FALSE(db::CheckTimeStepChange(db, 7, TTimeStep::Variable, noRecords, TTimeStep::Monthly));
    messageBox.queueAnswer(MessageButton::Yes);
    EXPECT_TRUE(db::CheckTimeStepChange(db, 7, TTimeStep::Variable, noRecords, TTimeStep::Monthly));
    EXPECT_EQ(messageBox.messages()[1].text,
              "If you change the time step to variable, you will not have\r\nthe "
              "chance to restore the previous situation.\r\nAre you sure you want to "
              "proceed??");
}

} // namespace

// The series commands that lose their server before any of their statements say what was not done in
// their own words, with the client library's text below; one whose commit got no answer says the change
// may have been made and how to see. Nothing of a lost command is in the database (the statement never
// left), until the run that got to its end.
TEST_F(TsDatabaseTest, SeriesCommandsThatLoseTheirServerSayWhatWasNotDoneOrMayHaveBeen) {
    db.Execute("INSERT INTO timeseries (id, synth, tstep, tstep_strict) VALUES (7, false, 4, true)");
    db::WriteMultiTimeseriesToDb(db, 7, *MonthlySeries(1, 45), 0);
    // Every column of both tables, as another connection sees them.
    const auto stored = [this] {
        PGresult* result = PQexec(connection(), "SELECT (SELECT md5(string_agg(t::text, '|' ORDER BY id)) "
                                                "FROM hydro.timeseries t), (SELECT md5(string_agg(r::text, "
                                                "'|' ORDER BY id, num)) FROM hydro.ts_records r)");
        const std::string both = std::string(PQgetvalue(result, 0, 0)) + PQgetvalue(result, 0, 1);
        PQclear(result);
        return both;
    };
    const char* const notRead =
        "The time series 7 was not read: the connection to the database was lost. Log "
        "in again with File > Database.";
    const char* const recordsNotStored =
        "The records of the time series 7 were not stored: the connection to "
        "the database was lost. Log in again with File > Database and store "
        "them again.";
    const char* const recordsMaybeStored =
        "The connection to the database was lost while the records of the time series 7 were being "
        "committed, before the database answered: they may have been stored. Log in again with File > "
        "Database and read the series again to see.";
    const char* const changesNotStored =
        "The changes to the time series 7 were not stored: the connection to "
        "the database was lost. Log in again with File > Database and make "
        "them again.";
    tslib::TTimeseries section;
    TMultiTimeseries whole;
    const auto fifty = MonthlySeries(1, 50);
    bool noRecords = false;
    db::TTimeseriesHeaderValues renamed;
    renamed.Name = "renamed";
    renamed.TimeStep = 4;
    struct TCommand {
        const char* what;
        std::function<void()> run;
        const char* notDone;
        const char* maybeDone; // none: the command commits nothing
    };
    const TCommand commands[] = {
        {"read a section", [&] { db::ReadOrdinaryTimeseriesFromDb(db, 7, section); }, notRead, nullptr},
        {"read every section", [&] { db::ReadMultiTimeseriesFromDb(db, 7, whole); }, notRead, nullptr},
        {"list", [&] { db::ReadTimeseriesList(db, db::TimeseriesListQuery()); },
         "The time series were not listed: the connection to the database was lost. Log in again with File > "
         "Database.",
         nullptr},
        {"lookups", [&] { db::ReadTimeseriesLookup(db, db::TTimeseriesLookup::Units); },
         "The types, time steps, variables and units of the time series were not read: the connection to the "
         "database was lost. Log in again with File > Database.",
         nullptr},
        {"write a section", [&] { db::WriteTimeseriesToDb(db, 7, 0, fifty->Sections(1), 0); },
         recordsNotStored, recordsMaybeStored},
        {"write every section", [&] { db::WriteMultiTimeseriesToDb(db, 7, *MonthlySeries(1, 60), 0); },
         recordsNotStored, recordsMaybeStored},
        {"check a time step change",
         [&] {
             db::CheckTimeStepChange(db, 7, tslib::TTimeStep::Daily, noRecords, tslib::TTimeStep::Monthly);
         },
         changesNotStored, nullptr},
        {"post the header", [&] { db::UpdateTimeseriesHeader(db, 7, renamed, 0); }, changesNotStored,
         "The connection to the database was lost while the changes to the time series 7 were being "
         "committed, before the database answered: they may have been stored. Log in again with File > "
         "Database and open the time series browser again to see."},
        {"delete", [&] { db::DeleteTimeseries(db, 7, 0); },
         "The time series 7 was not deleted: the connection to the database was lost. Log in again with File "
         "> "
         "Database.",
         "The connection to the database was lost while the deletion of the time series 7 was being "
         "committed, before the database answered: it may have been deleted. Log in again with File > "
         "Database and open the time series browser again to see."},
    };
    testing_support::RecordingUserPorts ports;
    for (const TCommand& command : commands) {
        SCOPED_TRACE(command.what);
        db.Commit();
        const std::string before = stored();
        int atTheCommit = 0;
        const int losses = loseAtEveryStatement(db, command.run, [&](const db::EConnectionLost& loss) {
            atTheCommit += loss.DuringCommit();
            db_testing::expectToldAs(loss, loss.DuringCommit() ? command.maybeDone : command.notDone);
            EXPECT_EQ(stored(), before);
        });
        EXPECT_GT(losses, 0);
        EXPECT_EQ(atTheCommit, command.maybeDone ? 1 : 0);
    }
    EXPECT_EQ(countRows("SELECT 1 FROM hydro.timeseries"), 0);
}
