#include "tslib/tsText.h"

#include "platform/exception.h"
#include "platform/formatSettings.h"
#include "tests/support/messageOf.h"
#include "tests/support/tempFolder.h"
#include "tests/support/valueTexts.h"
#include "tslib/errors.h"
#include "tslib/multiTimeseries.h"

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/resource.h>

namespace {

using namespace tslib;

using testing_support::MessageOf;

std::string Replace(std::string text, std::string_view from, std::string_view to) {
    for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
    return text;
}

std::string WrittenText(const TMultiTimeseries& multi) {
    std::ostringstream out;
    multi.WriteToStream(out);
    return out.str();
}

std::unique_ptr<TMultiTimeseries> Read(const std::string& text) {
    auto multi = std::make_unique<TMultiTimeseries>();
    std::istringstream in(text);
    multi->LoadFromStream(in);
    return multi;
}

const std::string kMonthlyHeader =
    "Delimiter=\",\"\r\nFlagDelimiter=\" \"\r\nDecimalSeparator=\".\"\r\n"
    "DateFormat=\"yyyy-mm-dd hh:nn\"\r\nMUnit=\"hm3\"\r\nCount=2\r\nTimeStep=4\r\n"
    "DateOffset=0.5\r\nFlags=\"QUALITY=2 SUSPECT=1\"\r\nVariable=24\r\n"
    "VariableType=Cumulative\r\nTitle=\"Inflow\"\r\nComment=\"first line\"\r\n"
    "Comment=\"second line\"\r\n\r\n";

std::unique_ptr<TMultiTimeseries> MonthlyTwoSections() {
    auto owned = std::make_unique<TMultiTimeseries>();
    TMultiTimeseries& multi = *owned;
    TTimeseries& first = multi.Sections(1);
    first.SetTimeStep(TTimeStep::Monthly);
    first.SetMUnit("hm3");
    first.SetDateOffset(0.5);
    first.SetFlagDefinitions("QUALITY=2 SUSPECT=1");
    first.SetVariable(24);
    first.SetVariableType(TVariableType::Cumulative);
    first.SetTitle("Inflow");
    first.SetComment("first line\r\nsecond line");
    multi.AddToSection(1, {.Date = EncodeDate(2000, 1, 1), .Value = 12.345, .Flags = 2});
    multi.AddToSection(1, {.Date = EncodeDate(2000, 2, 1), .IsNull = true});
    multi.AddToSection(2, {.Date = EncodeDate(2000, 1, 1), .Value = -0.5, .Flags = 7});
    multi.AddToSection(2, {.Date = EncodeDate(2000, 2, 1), .Value = 3});
    return owned;
}

TEST(TsTextTest, WritesTheDocumentedLayout) {
    const std::string expected = kMonthlyHeader +
                                 // Two decimals would change 12.345: it keeps the three it needs.
                                 "2000-01-01 00:00,12.345,QUALITY=2\r\n2000-02-01 00:00,,\r\n\r\n"
                                 "2000-01-01 00:00,-0.50,QUALITY=3 SUSPECT\r\n2000-02-01 00:00,3.00,\r\n";
    platform::FormatSettingsGuard guard;
    guard.setDecimalSeparator(',');
    EXPECT_EQ(WrittenText(*MonthlyTwoSections()), expected);
    EXPECT_EQ(platform::formatSettings().decimalSeparator, ',');
}

TEST(TsTextTest, WhatIsWrittenReadsBackEqual) {
    const auto owned = MonthlyTwoSections();
    const TMultiTimeseries& original = *owned;
    const auto copy = Read(WrittenText(original));
    ASSERT_EQ(copy->SectionCount(), 2);
    for (int s = 1; s <= 2; ++s) {
        const TTimeseries& a = original.Sections(s);
        const TTimeseries& b = copy->Sections(s);
        EXPECT_EQ(b.TimeStep(), a.TimeStep());
        EXPECT_EQ(b.GetDateOffset(), 0.5);
        EXPECT_EQ(b.MUnit(), "hm3");
        EXPECT_EQ(b.Title(), "Inflow");
        EXPECT_EQ(b.Comment(), "first line\r\nsecond line");
        EXPECT_EQ(b.Variable(), 24);
        EXPECT_EQ(b.VariableType(), TVariableType::Cumulative);
        EXPECT_EQ(b.GetFlagDefinitions(), "QUALITY=2 SUSPECT=1");
        EXPECT_FALSE(b.Modified());
        ASSERT_EQ(b.Count(), a.Count());
        for (int i = 0; i < a.Count(); ++i) {
            EXPECT_EQ(b.Items(i).Date(), a.Items(i).Date());
            EXPECT_EQ(b.Items(i).IsNull(), a.Items(i).IsNull());
            EXPECT_EQ(b.Items(i).Flags(), a.Items(i).Flags());
            EXPECT_EQ(b.Items(i).Status(), TTsRecordStatus::Unmodified);
            if (!a.Items(i).IsNull()) {
                EXPECT_EQ(b.Items(i).AsFloat(), a.Items(i).AsFloat());
            }
        }
    }
    EXPECT_EQ(copy->Sections(1).First().AsFloat(), 12.345f);
}

TEST(TsTextTest, AllLineEndsReadTheSame) {
    const std::string crlf = WrittenText(*MonthlyTwoSections());
    const std::string expected = WrittenText(*Read(crlf));
    EXPECT_EQ(WrittenText(*Read(Replace(crlf, "\r\n", "\n"))), expected);
    EXPECT_EQ(WrittenText(*Read(Replace(crlf, "\r\n", "\r"))), expected);
    // All three in one text, and a line feed far behind a run of lines ended by CR alone.
    std::string mixed;
    int line = 0;
    for (std::size_t start = 0, end; (end = crlf.find("\r\n", start)) != std::string::npos; start = end + 2) {
        // In this order a lone CR is never followed by a lone LF, which would make the two one end.
        static constexpr const char* kEnds[] = {"\r\n", "\n", "\r"};
        mixed += crlf.substr(start, end - start) + kEnds[line++ % 3];
    }
    EXPECT_EQ(WrittenText(*Read(mixed)), expected);
    const std::string longRun = Replace(crlf, "\r\n", "\r");
    EXPECT_EQ(WrittenText(*Read(longRun.substr(0, longRun.size() - 1) + "\n")), expected);
}

TEST(TsTextTest, ReadLineSplitsAtEveryKindOfLineEnd) {
    std::string text(2047, 'x');
    text += "\r\nb\rc\n\nd";
    std::istringstream in(text);
    EXPECT_EQ(ReadLine(in), std::string(2047, 'x')); // CR LF across the 2048-byte mark
    EXPECT_EQ(ReadLine(in), "b");
    EXPECT_EQ(ReadLine(in), "c");
    EXPECT_EQ(ReadLine(in), "");
    EXPECT_FALSE(AtEnd(in));
    EXPECT_EQ(ReadLine(in), "d");
    EXPECT_TRUE(AtEnd(in));
    EXPECT_EQ(ReadLine(in), "");
}

TEST(TsTextTest, LongSectionsWithTheirLineEndAcrossChunks) {
    TMultiTimeseries multi;
    TTimeseries& series = multi.Sections(1);
    series.SetTimeStep(TTimeStep::Daily);
    series.SetStrictTimeStep(true);
    for (int i = 0; i < 3000; ++i)
        series.Add({.Date = EncodeDate(2000, 1, 1) + i, .Value = i * 0.25});
    const std::string text = WrittenText(multi);
    const auto copy = Read(Replace(text, "\r\n", "\r"));
    EXPECT_EQ(copy->Sections(1).Count(), 3000);
    EXPECT_EQ(copy->Sections(1).Last().AsFloat(), 2999 * 0.25);
    EXPECT_TRUE(copy->Sections(1).TimeStepStrict());
}

TEST(TsTextTest, FileReadByPythonCsvHasTheSameRecords) {
    TMultiTimeseries multi;
    multi.LoadFromFile(MORVANE_TEST_DATA_DIR "/inflow.hts");
    ASSERT_EQ(multi.SectionCount(), 2);
    EXPECT_EQ(multi.Sections(1).Comment(), "Monthly runoff\r\ntwo scenarios");
    EXPECT_TRUE(multi.GetDateOffsetUnspecified());
    // Rows as Python's csv reader gives them after the header's empty line, one section per block.
    struct Row {
        int section;
        const char* date;
        const char* value;
        std::uint32_t flags;
    };
    const Row rows[] = {
        {1, "1990-10-01 00:00", "12.40", 0}, {1, "1990-11-01 00:00", "30.05", 2},
        {1, "1990-12-01 00:00", "", 0},      {1, "1991-01-01 00:00", "45.50", 4},
        {1, "1991-02-01 00:00", "38.00", 7}, {1, "1991-03-01 00:00", "21.75", 0},
        {2, "1990-10-01 00:00", "8.10", 0},  {2, "1990-11-01 00:00", "19.95", 0},
        {2, "1990-12-01 00:00", "52.30", 1}, {2, "1991-01-01 00:00", "61.00", 0},
        {2, "1991-02-01 00:00", "33.33", 4}, {2, "1991-03-01 00:00", "17.00", 0},
    };
    int index[3] = {0, 0, 0};
    for (const Row& row : rows) {
        const TTsRecord& record = multi.Records(row.section, index[row.section]++);
        EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", record.Date()), row.date);
        EXPECT_EQ(record.GetAsString(), row.value);
        EXPECT_EQ(record.Flags(), row.flags);
    }
    EXPECT_EQ(multi.Sections(2).Count(), 6);
}

TEST(TsTextTest, HeaderErrorsNameTheLineOfTheEmptyLine) {
    const std::string noOffset = Replace(kMonthlyHeader, "DateOffset=0.5\r\n", "");
    EXPECT_EQ(MessageOf([&] { Read(noOffset); }), "(14): DateOffset: Property not found.");
    const std::string badDelimiter = Replace(kMonthlyHeader, "Delimiter=\",\"", "Delimiter=\";;\"");
    EXPECT_EQ(MessageOf([&] { Read(badDelimiter); }), "(15): ;; should have exactly one character.");
    const std::string badStep = Replace(kMonthlyHeader, "TimeStep=4", "TimeStep=9");
    EXPECT_THROW(Read(badStep), platform::ERangeError);
    const auto multi = std::make_unique<TMultiTimeseries>();
    std::istringstream in(badStep);
    EXPECT_THROW(multi->LoadFromStream(in), platform::ERangeError);
    EXPECT_EQ(multi->SectionCount(), 0);
}

TEST(TsTextTest, HeaderKeysInAnyCaseAndLinesWithoutEqualsSign) {
    const std::string text = Replace(Replace(kMonthlyHeader, "TimeStep=4", "TIMESTEP=4\r\njust a note"),
                                     "DateOffset=0.5", "dateoffset=");
    const auto multi = Read(text);
    ASSERT_EQ(multi->SectionCount(), 1);
    EXPECT_EQ(multi->TimeStep(), TTimeStep::Monthly);
    EXPECT_TRUE(multi->GetDateOffsetUnspecified());
    EXPECT_EQ(multi->Sections(1).Count(), 0); // the header alone is one empty section
    EXPECT_EQ(multi->Sections(1).Title(), "Inflow");
    EXPECT_FALSE(multi->Sections(1).Modified());
}

TEST(TsTextTest, RecordErrorsNameTheLineCountedFromTheStartOfTheFile) {
    const std::string header = Replace(kMonthlyHeader, "TimeStep=4", "TimeStep=6");
    // Header: 14 lines and the empty line 15; records from line 16.
    struct Case {
        std::string records;
        std::string message;
    };
    const Case cases[] = {
        {"2000-01-01 12:00,1,\r\n2000-01-01 12:00,2,\r\n", "(17): Records in file are incorrectly ordered."},
        {"2000-01-01 12:00,1\r\n",
         "(16): '2000-01-01 12:00,1'\r\nThis string does not have that many items: 3"},
        {"2000-01-01 12:00,1,\r\n2000-01-02,1,\r\n",
         "(17): '2000-01-02' is not a valid date and time according to the format 'yyyy-mm-dd hh:nn'."},
        {"2000-01-01 12:00,1,\r\n\r\n2000-01-01 12:00,1,\r\n2000-01-01 13:00,x,\r\n",
         "(19): The value of the time series 'Inflow' at 2000-01-01 13:00 is not a number: 'x'"},
        // One sign only; beyond the largest single, also where a double holds it, or where none does.
        {"2000-01-01 12:00,+-5,\r\n",
         "(16): The value of the time series 'Inflow' at 2000-01-01 12:00 is not a number: '+-5'"},
        {"2000-01-01 12:00,1,\r\n2000-01-01 13:00,1e308,\r\n",
         "(17): The value of the time series 'Inflow' at 2000-01-01 13:00 is larger than a single-precision "
         "value can be: 1e308"},
        {"2000-01-01 12:00,-3.4028236e38,\r\n",
         "(16): The value of the time series 'Inflow' at 2000-01-01 12:00 is larger than a single-precision "
         "value can be: -3.4028236e38"},
        {"2000-01-01 12:00,1e400,\r\n",
         "(16): The value of the time series 'Inflow' at 2000-01-01 12:00 is larger than a single-precision "
         "value can be: 1e400"},
        // A text of a hundred thousand digits is quoted by its first forty.
        {"2000-01-01 12:00,1" + std::string(100000, '0') + ",\r\n",
         "(16): The value of the time series 'Inflow' at 2000-01-01 12:00 is larger than a single-precision "
         "value can be: 1" +
             std::string(39, '0') + "..."},
        {"2000-01-01 12:00,1" + std::string(100000, '0') + "x,\r\n",
         "(16): The value of the time series 'Inflow' at 2000-01-01 12:00 is not a number: '1" +
             std::string(39, '0') + "...'"},
        // Cut before a character that would straddle the fortieth byte.
        {"2000-01-01 12:00," + std::string(39, '1') + "\xce\xb1,\r\n",
         "(16): The value of the time series 'Inflow' at 2000-01-01 12:00 is not a number: '" +
             std::string(39, '1') + "...'"},
        {"2000-01-01 12:00,1,BOGUS\r\n", "(16): BOGUS: No such flag."},
        // What an earlier version wrote for values that were not finite numbers.
        {"2000-01-01 12:00,1,\r\n2000-01-01 13:00,NAN,\r\n",
         "(17): The value of the time series 'Inflow' at 2000-01-01 13:00 is not a finite number: NAN"},
        {"2000-01-01 12:00, -INF ,\r\n",
         "(16): The value of the time series 'Inflow' at 2000-01-01 12:00 is not a finite number: -INF"},
    };
    for (const auto& c : cases) {
        platform::FormatSettingsGuard guard;
        guard.setDecimalSeparator(';');
        EXPECT_EQ(MessageOf([&] { Read(header + c.records); }), c.message);
        EXPECT_EQ(platform::formatSettings().decimalSeparator, ';');
    }
}

// Each value text reads as strtod reads it, rounded to a single, and comes back bit for bit (but for
// the sign of a zero) after a save to a file, whatever its separator and line ends.
TEST(TsTextTest, EveryValueReadsAsTheCLibraryReadsItAndComesBackFromAFile) {
    const testing_support::TempFolder folder;
    const std::string file = (folder / "values.hts").string();
    for (const char separator : {'.', ','})
        for (const std::string lineEnd : {"\r\n", "\n", "\r"}) {
            std::vector<testing_support::TValueText> values;
            const auto read = Read(testing_support::SeriesTextOfValues(separator, lineEnd, &values));
            read->WriteToFile(file);
            TMultiTimeseries back;
            back.LoadFromFile(file);
            ASSERT_EQ(read->Sections(1).Count(), static_cast<int>(values.size()));
            ASSERT_EQ(back.Sections(1).Count(), static_cast<int>(values.size()));
            for (std::size_t i = 0; i < values.size(); ++i) {
                SCOPED_TRACE(values[i].text);
                const float expected = testing_support::StrtodSingle(values[i]);
                const int index = static_cast<int>(i);
                EXPECT_TRUE(testing_support::SameSingle(read->Sections(1).Items(index).Value(), expected));
                EXPECT_TRUE(testing_support::SameSingle(back.Sections(1).Items(index).Value(), expected));
            }
        }
}

// The precision still decides how a value is written where it keeps the value; where it would change
// it, the value gets the fewest more decimals that keep it.
TEST(TsTextTest, ValuesThePrecisionWouldChangeAreWrittenWithTheDecimalsTheyNeed) {
    struct Case {
        float value;
        int precision;
        std::string written;
    };
    const Case cases[] = {
        {12.5F, 2, "12.50"},
        {0.1F, 2, "0.10"},
        {-3.0F, 0, "-3"},
        {1e-5F, 2, "0.00001"},
        {100.125F, 2, "100.125"},
        {1.5e-7F, 2, "0.00000015"},
        {4e-20F, 18, "0.00000000000000000004"},
        {0.33333334F, 2, "0.33333334"},
        {1.4e-45F, 2, "0." + std::string(44, '0') + "1"},
        {3.4028235e38F, 2, "340282346638528859811704183484516925440.00"},
        {16777216.0F, 2, "16777216.00"},
    };
    for (const Case& c : cases) {
        TTimeseries series;
        series.SetPrecision(c.precision);
        series.Add({.Date = EncodeDate(2000, 1, 1), .Value = c.value});
        std::ostringstream out;
        series.WriteRecords(out);
        EXPECT_EQ(out.str(), "2000-01-01 00:00," + c.written + ",\r\n");
    }
}

// The file's separator is an argument of the reader: nothing process-wide changes while it reads, so
// another thread that writes or reads numbers meanwhile sees the program's own separator.
TEST(TsTextTest, ReadingChangesNoProcessWideSeparator) {
    std::string text = testing_support::SeriesTextOfValues(',', "\r\n");
    for (int i = 0; i < 3000; ++i)
        text += FormatDateTime("yyyy-mm-dd hh:nn", IncMonth(EncodeDate(2010, 1, 1), i)) + ";1,25;\r\n";
    std::vector<char> seen;
    TMultiTimeseries multi;
    multi.LoadFromText(text, [&](int, int) { seen.push_back(platform::formatSettings().decimalSeparator); });
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen, std::vector<char>(seen.size(), '.'));
    EXPECT_EQ(multi.Sections(1).Last().Value(), 1.25F);
}

TEST(TsTextTest, SecondsAreNotWrittenSoCloseRecordsCannotBeReadBack) {
    TMultiTimeseries multi;
    multi.SetTimeStep(TTimeStep::Variable);
    multi.AddToSection(1, {.Date = EncodeDateTime(2000, 1, 1, 12, 0, 10), .Value = 1});
    multi.AddToSection(1, {.Date = EncodeDateTime(2000, 1, 1, 12, 0, 40), .Value = 2});
    EXPECT_EQ(MessageOf([&] { Read(WrittenText(multi)); }), "(14): Records in file are incorrectly ordered.");
}

TEST(TsTextTest, BlankValuesAreNullAndFlagsWorkInEverySection) {
    const std::string records =
        "2000-01-01 00:00,   ,\r\n\r\n2000-01-01 00:00,1,\r\n\r\n2000-01-01 00:00,2,SUSPECT\r\n";
    const auto multi = Read(kMonthlyHeader + records);
    ASSERT_EQ(multi->SectionCount(), 3);
    EXPECT_TRUE(multi->Records(1, 0).IsNull());
    EXPECT_EQ(multi->Records(3, 0).Flags(), 4u);
}

TEST(TsTextTest, RecordReaderHonoursDateBoundsAndReportsProgress) {
    TTimeseries series;
    series.SetTimeStep(TTimeStep::Daily);
    std::string lines;
    for (int i = 0; i < 2500; ++i)
        lines += FormatDateTime("yyyy-mm-dd hh:nn", EncodeDate(2000, 1, 1) + i) + ",1.5,\r\n";
    std::vector<std::pair<int, int>> reports;
    int structureChanges = 0;
    series.AddStructureChangeListener([&] { ++structureChanges; });
    std::istringstream in(lines);
    series.LoadRecordsFromStream(in, 0, {}, [&](int done, int total) { reports.emplace_back(done, total); },
                                 {.StartDate = EncodeDate(2000, 1, 10), .EndDate = kNoDateBound});
    EXPECT_EQ(series.Count(), 2491);
    EXPECT_EQ(series.First().Date(), EncodeDate(2000, 1, 10));
    EXPECT_EQ(structureChanges, 1);
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports.back().first, static_cast<int>(lines.size() / 1024));
    EXPECT_EQ(reports.back().second, static_cast<int>(lines.size() / 1024));
}

TEST(TsTextTest, WriterReportsProgressEveryThousandRecords) {
    TTimeseries series;
    for (int i = 0; i < 2001; ++i)
        series.Add({.Date = EncodeDate(2000, 1, 1) + i});
    std::vector<std::pair<int, int>> reports;
    std::ostringstream out;
    series.WriteRecords(out, [&](int done, int total) { reports.emplace_back(done, total); });
    const std::vector<std::pair<int, int>> expected{{0, 2001}, {1000, 2001}, {2000, 2001}, {2001, 2001}};
    EXPECT_EQ(reports, expected);
}

TEST(TsTextTest, WriteToFileLeavesTheOldFileWhenWritingFails) {
    testing_support::TempFolder folder;
    const std::string file = (folder / "series.hts").string();
    const auto owned = MonthlyTwoSections();
    const TMultiTimeseries& multi = *owned;
    multi.WriteToFile(file);
    std::ifstream written(file, std::ios::binary);
    const std::string before{std::istreambuf_iterator<char>(written), std::istreambuf_iterator<char>()};
    EXPECT_EQ(before, WrittenText(multi));

    EXPECT_THROW(multi.WriteToFile(file, [](int, int) { throw platform::Exception("disk full"); }),
                 platform::Exception);
    std::ifstream after(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), std::istreambuf_iterator<char>()), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);

    TMultiTimeseries copy;
    copy.LoadFromFile(file);
    EXPECT_EQ(WrittenText(copy), before);
    EXPECT_THROW(copy.LoadFromFile((folder / "missing.hts").string()), platform::Exception);
    EXPECT_THROW(multi.WriteToFile((folder / "no" / "such" / "folder.hts").string()), platform::Exception);
}

TEST(TsTextTest, AWriteThatFailsAfterTheCreationIsReportedAsAWriteFailure) {
    testing_support::TempFolder folder;
    const std::string file = (folder / "series.hts").string();
    const auto owned = MonthlyTwoSections();
    owned->WriteToFile(file);
    // A file-size limit makes write() fail with EFBIG after the file was created, as a full disk would.
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string message = MessageOf([&] { owned->WriteToFile(file); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_EQ(message, "Cannot write file \"" + file + "\". " + std::strerror(EFBIG));
    TMultiTimeseries copy;
    copy.LoadFromFile(file);
    EXPECT_EQ(WrittenText(copy), WrittenText(*owned));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(TsTextTest, ASaveRemovesTheStaleTemporaryOfAnEarlierKilledSave) {
    testing_support::TempFolder folder;
    const auto file = folder / "series.hts";
    const auto leftover = folder / ".series.hts.morvane-a1b2c3";
    std::ofstream(leftover) << "half a series";
    std::filesystem::last_write_time(leftover,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    MonthlyTwoSections()->WriteToFile(file.string());
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

} // namespace
