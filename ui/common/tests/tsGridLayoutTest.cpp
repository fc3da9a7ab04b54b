#include "ui/common/tsGridLayout.h"

#include "platform/exception.h"
#include "tslib/builtInFlags.h"
#include "tslib/timeseries.h"
#include "ui/common/tsGridPaste.h"
#include "ui/common/tsGridUndo.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

namespace {

using namespace ui;
using tslib::EncodeDate;
using tslib::TTimeseries;
using tslib::TTimeStep;
using tslib::TVariableType;

constexpr double kNull = NAN;

// A series of consecutive months or days from (year, month, day); NaN values are null records.
std::unique_ptr<TTimeseries> MakeSeries(TTimeStep step, int year, int month, int day,
                                        const std::vector<double>& values, bool hydrologicalYear = false) {
    auto series = std::make_unique<TTimeseries>(tslib::TBuiltInFlags());
    series->SetTimeStep(step);
    if (hydrologicalYear)
        series->SetHydrologicalYear(true);
    series->SetTitle("S");
    tslib::TDateTime date = EncodeDate(year, month, day);
    for (double value : values) {
        series->Add({.Date = date,
                     .Value = std::isnan(value) ? 0 : value,
                     .IsNull = std::isnan(value),
                     .Status = tslib::TTsRecordStatus::Unmodified});
        date = TTimeseries::AdvanceByTimeStep(step, 1, date);
    }
    if (step == TTimeStep::Daily)
        series->SetStrictTimeStep(true);
    return series;
}

std::vector<std::string> DateTexts(const TSimpleLayout& layout) {
    std::vector<std::string> texts;
    for (const TDisplayedRow& row : layout.Rows)
        texts.push_back(DisplayedRowDateText(row));
    return texts;
}

TEST(TsGridLayoutTest, MonthlyValuesSortAfterTheLastDayOfTheirMonth) {
    const auto daily = MakeSeries(TTimeStep::Daily, 2005, 1, 30, {1, 2, 3});
    const auto monthly = MakeSeries(TTimeStep::Monthly, 2004, 12, 1, {10, 20});
    monthly->SetDateOffset(0);
    const TSimpleLayout layout = BuildSimpleLayout({daily.get(), monthly.get()});
    EXPECT_TRUE(layout.UseDateOffset);
    // January's value stands at 1 February 00:00:30, half a minute after the day that starts there.
    EXPECT_EQ(DateTexts(layout), (std::vector<std::string>{"2004/12", "2005/01/30 00:00", "2005/01/31 00:00",
                                                           "2005/02/01 00:00", "2005/01"}));
}

TEST(TsGridLayoutTest, DateColumnTextByKind) {
    const auto a = MakeSeries(TTimeStep::Monthly, 2005, 3, 1, {1, 2});
    const auto b = MakeSeries(TTimeStep::Monthly, 2005, 4, 1, {1, 2});
    EXPECT_EQ(DateTexts(BuildSimpleLayout({a.get(), b.get()})),
              (std::vector<std::string>{"2005/03", "2005/04", "2005/05"}));
    const auto annual = MakeSeries(TTimeStep::Annual, 1999, 10, 1, {1, 2}, true);
    EXPECT_EQ(DateTexts(BuildSimpleLayout({annual.get()})), (std::vector<std::string>{"1999-00", "2000-01"}));
    const auto year = MakeSeries(TTimeStep::Annual, 1999, 1, 1, {1});
    EXPECT_EQ(DateTexts(BuildSimpleLayout({year.get()})), (std::vector<std::string>{"1999"}));
}

// Python's statistics module on the values of each line.
QJsonArray PythonStatistics(const std::vector<std::vector<double>>& lines) {
    QJsonArray input;
    for (const auto& line : lines) {
        QJsonArray values;
        for (double value : line)
            values.append(value);
        input.append(values);
    }
    QProcess python;
    python.start(QStringLiteral(PYTHON3_EXECUTABLE),
                 {QStringLiteral(MORVANE_TEST_DATA_DIR "/statsOracle.py"),
                  QString::fromUtf8(QJsonDocument(input).toJson(QJsonDocument::Compact))});
    python.waitForFinished(60000);
    return QJsonDocument::fromJson(python.readAllStandardOutput()).array();
}

std::string Fixed2(const QJsonValue& value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value.toDouble());
    return text;
}

TEST(TsGridLayoutTest, MonthlyCumulativeTableWithStatisticsAgreesWithPython) {
    // Three years, March 2001 to February 2003, with a null in June 2001; quarters are exact in floats.
    std::vector<double> values;
    for (int i = 0; i < 24; ++i)
        values.push_back(i == 3 ? kNull : 10 + 0.25 * ((i * 7) % 11));
    const auto series = MakeSeries(TTimeStep::Monthly, 2001, 3, 1, values);
    series->SetVariableType(TVariableType::Cumulative);
    TTableOptions options;
    options.Statistics = true;
    const TTableLayout table = BuildTableLayout(*series, options);

    ASSERT_EQ(table.DataRows, 3);
    ASSERT_EQ(table.DataCols, 12);
    EXPECT_EQ(table.RowCount, 3 + 2 + 10);
    EXPECT_EQ(table.ColCount, 12 + 2 + 10 + 1);
    EXPECT_EQ(table.Item(0, 1).Text, "2001");
    EXPECT_EQ(table.Item(3, 0).Text, "3");
    // The cells are the series' monthly values.
    std::vector<std::vector<double>> rows(3), columns(12);
    for (int i = 0; i < 24; ++i) {
        const int row = (i + 2) / 12 + 1, column = (i + 2) % 12 + 1;
        const TDisplayedTableItem& item = table.Item(column, row);
        ASSERT_EQ(item.Record, i);
        EXPECT_EQ(item.Text, series->Items(i).GetAsString());
        if (!std::isnan(values[i])) {
            rows[row - 1].push_back(values[i]);
            columns[column - 1].push_back(values[i]);
        }
    }
    EXPECT_EQ(table.Item(1, 1).Text, "");
    EXPECT_EQ(table.Item(1, 1).Record, -1);

    // Rows: Sum, Mean, Stdev, Var coef, N, Miss, ... in the columns after the data.
    const QJsonArray rowOracle = PythonStatistics(rows);
    const int s = table.DataCols + 1;
    EXPECT_EQ(table.Item(s, 0).Text, "Sum");
    EXPECT_EQ(table.Item(s + 1, 0).Text, "Mean");
    EXPECT_EQ(table.Item(s + 2, 0).Text, "Stdev");
    EXPECT_EQ(table.Item(s + 5, 0).Text, "Miss");
    EXPECT_EQ(table.Item(s + 11, 0).Text, "N Low");
    for (int row = 1; row <= 3; ++row) {
        const QJsonArray o = rowOracle[row - 1].toArray();
        EXPECT_EQ(table.Item(s, row).Text, Fixed2(o[1])) << row;
        EXPECT_EQ(table.Item(s + 1, row).Text, Fixed2(o[2])) << row;
        EXPECT_EQ(table.Item(s + 2, row).Text, Fixed2(o[3])) << row;
        EXPECT_EQ(table.Item(s + 3, row).Text, Fixed2(o[4])) << row;
        EXPECT_EQ(table.Item(s + 4, row).Text, std::to_string(o[0].toInt())) << row;
        EXPECT_EQ(table.Item(s + 8, row).Text, Fixed2(o[5])) << row;
        EXPECT_EQ(table.Item(s + 9, row).Text, Fixed2(o[6])) << row;
        EXPECT_EQ(table.Item(s, row).Color, tcStatistics);
    }
    // Missing per year: 2001 has January and February without records and the null of June.
    EXPECT_EQ(table.Item(s + 5, 1).Text, "3");
    EXPECT_EQ(table.Item(s + 5, 2).Text, "0");
    EXPECT_EQ(table.Item(s + 5, 3).Text, "10");

    // Columns: Mean per month and its statistics in the rows after the data, long labels.
    const QJsonArray columnOracle = PythonStatistics(columns);
    const int r = table.DataRows + 1;
    EXPECT_EQ(table.Item(0, r).Text, "Mean");
    EXPECT_EQ(table.Item(0, r + 1).Text, "Standard deviation");
    EXPECT_EQ(table.Item(0, r + 3).Text, "Number of values");
    for (int column = 1; column <= 12; ++column) {
        const QJsonArray o = columnOracle[column - 1].toArray();
        EXPECT_EQ(table.Item(column, r).Text, Fixed2(o[2])) << column;
        EXPECT_EQ(table.Item(column, r + 1).Text, o[0].toInt() > 1 ? Fixed2(o[3]) : "") << column;
    }
    // The corner: the mean of the yearly sums.
    const double meanSum = (rowOracle[0].toArray()[1].toDouble() + rowOracle[1].toArray()[1].toDouble() +
                            rowOracle[2].toArray()[1].toDouble()) /
                           3;
    EXPECT_EQ(table.Item(s, r).Text, Fixed2(meanSum));
}

TEST(TsGridLayoutTest, HydrologicalMonthlyTableStartsInOctober) {
    const auto series = MakeSeries(TTimeStep::Monthly, 2004, 9, 1, {1, 2, 3, 4, 5, 6, 7});
    TTableOptions options;
    options.HydrologicalYear = true;
    const TTableLayout table = BuildTableLayout(*series, options);
    EXPECT_EQ(table.Item(0, 1).Text, "2003-04");
    EXPECT_EQ(table.Item(0, 2).Text, "2004-05");
    EXPECT_EQ(table.Item(1, 0).Text, "10");
    EXPECT_EQ(table.Item(4, 0).Text, "1");
    EXPECT_EQ(table.Item(12, 1).Record, 0); // September 2004
    EXPECT_EQ(table.Item(1, 2).Record, 1);  // October 2004
    const TTableCell march = TableCellOfDate(*series, table, EncodeDate(2005, 3, 1), true);
    EXPECT_EQ(march.Row, 2);
    EXPECT_EQ(march.Column, 6);
}

TEST(TsGridLayoutTest, DailyTableHasNoCellsPastTheEndOfAMonth) {
    std::vector<double> values(366, 1.0);
    values[40] = kNull; // 10 February 2004
    const auto series = MakeSeries(TTimeStep::Daily, 2004, 1, 1, values);
    TTableOptions options;
    options.Statistics = true;
    options.BaseDate = EncodeDate(2004, 1, 1);
    const TTableLayout table = BuildTableLayout(*series, options);
    EXPECT_EQ(table.RowCount, 33 + 10);
    EXPECT_EQ(table.Item(2, 30).Date, kNoDate); // 30 February
    EXPECT_EQ(table.Item(2, 29).Record, 59);
    const int r = table.DataRows + 1;
    EXPECT_EQ(table.Item(2, r + 3).Text, "28"); // N of February
    EXPECT_EQ(table.Item(2, r + 4).Text, "1");  // the null only
    EXPECT_EQ(table.Item(4, r + 4).Text, "0");  // April: 30 days, none missing
}

TEST(TsGridLayoutTest, HourlyAndDailyTablesByTheirBaseDates) {
    // Hourly: February 2004 has 29 days of 24 hours.
    auto hourly = std::make_unique<TTimeseries>(tslib::TBuiltInFlags());
    hourly->SetTimeStep(TTimeStep::Hourly);
    for (int i = 0; i < 48; ++i)
        hourly->Add({.Date = EncodeDate(2004, 2, 28) + i / 24.0, .Value = double(i)});
    hourly->SetStrictTimeStep(true);
    TTableOptions options;
    options.BaseDate = TableBaseDate(*hourly, EncodeDate(2004, 2, 29) + 0.5, false);
    EXPECT_EQ(options.BaseDate, EncodeDate(2004, 2, 1));
    const TTableLayout hours = BuildTableLayout(*hourly, options);
    EXPECT_EQ(hours.RowCount, 29 + 2);
    EXPECT_EQ(hours.ColCount, 26);
    EXPECT_EQ(hours.Item(0, 0).Text, "2004/02");
    EXPECT_EQ(hours.Item(1, 0).Text, "0");
    EXPECT_EQ(hours.Item(14, 29).Record, 24 + 13);   // 29 February 13:00
    EXPECT_EQ(hours.Item(26 - 1, 28).Text, "11.50"); // mean of 0..23

    // Daily, cumulative: each month column ends in its sum; the extra statistics row holds the mean.
    const auto daily = MakeSeries(TTimeStep::Daily, 2003, 10, 1, std::vector<double>(365, 2.0));
    daily->SetVariableType(TVariableType::Cumulative);
    options = {};
    options.HydrologicalYear = true;
    options.Statistics = true;
    options.BaseDate = TableBaseDate(*daily, EncodeDate(2004, 3, 15), true);
    EXPECT_EQ(options.BaseDate, EncodeDate(2003, 10, 1));
    const TTableLayout days = BuildTableLayout(*daily, options);
    EXPECT_EQ(days.RowCount, 33 + 10 + 1);
    EXPECT_EQ(days.Item(0, 0).Text, "2003-04");
    EXPECT_EQ(days.Item(0, 32).Text, "Sum");
    EXPECT_EQ(days.Item(0, 33).Text, "Mean");
    EXPECT_EQ(days.Item(5, 32).Text, "58.00"); // February 2004: 29 days
    EXPECT_EQ(days.Item(5, 33).Text, "2.00");
    EXPECT_EQ(days.Item(13, 0).Text, "Mean"); // rows of a daily table take means
}

TEST(TsGridLayoutTest, HighlightsMarkTheExtremes) {
    std::vector<double> values(24, 5.0);
    values[7] = 9;
    values[8] = 1;
    values[20] = 100; // far above mean + 3 stdev of its column? one value: no; of its row: yes
    for (int i = 0; i < 12; ++i)
        values[i] = 5 + 0.01 * i;
    values[7] = 9;
    const auto series = MakeSeries(TTimeStep::Monthly, 2000, 1, 1, values);
    struct Case {
        THighlightMode mode;
        bool statistics;
        int column, row;
        bool highlighted;
    };
    const Case cases[] = {
        {hlMax, false, 9, 2, true},   {hlMax, false, 8, 1, false},      {hlMin, false, 1, 1, true},
        {hlNone, false, 9, 2, false}, {hlMaxAndMin, false, 1, 1, true},
    };
    for (const Case& c : cases) {
        TTableOptions options;
        options.HighlightMode = c.mode;
        options.Statistics = c.statistics;
        const TTableLayout table = BuildTableLayout(*series, options);
        EXPECT_EQ(table.Item(c.column, c.row).Color == tcHighlight, c.highlighted) << c.mode;
    }
}

TEST(TsGridLayoutTest, LargeValuesAreHighlightedOnlyWithStatistics) {
    std::vector<double> values(12, 5.0);
    for (int i = 0; i < 12; ++i)
        values[i] = 5 + 0.125 * (i % 3);
    values[6] = 50;
    const auto series = MakeSeries(TTimeStep::Monthly, 2000, 1, 1, values);
    TTableOptions options;
    options.HighlightMode = hlLarge;
    EXPECT_EQ(BuildTableLayout(*series, options).Item(7, 1).Color, tcNone);
    options.Statistics = true;
    const TTableLayout table = BuildTableLayout(*series, options);
    // 50 against the other eleven: mean 9.2, stdev about 13.0, upper limit about 48.4.
    EXPECT_EQ(table.Item(7, 1).Color, tcHighlight);
    EXPECT_EQ(table.Item(table.DataCols + 1 + 9, 0).Text, "N Hi");
    EXPECT_EQ(table.Item(table.DataCols + 1 + 9, 1).Text, "1");
}

TEST(TsGridPasteTest, LinesEndWithCrLfCrOrLf) {
    struct Case {
        QString text;
        std::vector<std::vector<std::string>> lines;
    };
    const Case cases[] = {
        {"a\tb\r\nc\rd\ne", {{"a", "b"}, {"c", ""}, {"d", ""}, {"e", ""}}},
        {"2000/01\t1\r\n2000/02\t2\r\n", {{"2000/01", "1"}, {"2000/02", "2"}}},
        {"x", {{"x"}}},
        {"", {}},
    };
    for (const Case& c : cases) {
        const TClipboardTable table = ParseClipboardTable(c.text);
        EXPECT_EQ(table.Lines, c.lines) << c.text.toStdString();
    }
}

TEST(TsGridPasteTest, DatesAreRecognisedByTheirFirstField) {
    EXPECT_EQ(PastedDateFormat("2005-03-01", false), "yyyy-mm-dd");
    EXPECT_EQ(ParsePastedDate("2005/03", PastedDateFormat("2005/03", false)), EncodeDate(2005, 3, 1));
    EXPECT_EQ(PastedDateFormat("1999-00", false), std::string(tslib::kHydrologicalYearFormat));
    EXPECT_EQ(PastedDateFormat("1999", false), "");
    EXPECT_EQ(PastedDateFormat("1999", true), "yyyy");
    EXPECT_EQ(PastedDateFormat("12.5", false), "");
    EXPECT_EQ(ParsePastedDate("1999-00", std::string(tslib::kHydrologicalYearFormat)),
              EncodeDate(1999, 10, 1));
    EXPECT_THROW(ParsePastedDate("2005/13", "yyyy/mm"), platform::EConvertError);
    platform::FormatSettings settings;
    settings.shortDateFormat = "D/M/YYYY";
    EXPECT_EQ(WidenedPasteFormat(settings).shortDateFormat, "dd/mm/yyyy");
    settings.shortDateFormat = "m-d-yyyy";
    EXPECT_EQ(WidenedPasteFormat(settings).shortDateFormat, "mm/dd/yyyy");
}

TEST(TsGridPasteTest, DatedPasteMayExtendButNotSkip) {
    const auto series = MakeSeries(TTimeStep::Monthly, 2000, 1, 1, {1, 2, 3, 4});
    struct Case {
        std::vector<tslib::TDateTime> dates;
        bool consecutive;
    };
    const Case cases[] = {
        {{EncodeDate(2000, 5, 1), EncodeDate(2000, 6, 1)}, true}, // after the end
        {{EncodeDate(1999, 11, 1), EncodeDate(1999, 12, 1), EncodeDate(2000, 1, 1)},
         true},                                                     // before the start
        {{EncodeDate(2000, 2, 1), EncodeDate(2000, 3, 1)}, true},   // a range
        {{EncodeDate(2000, 3, 1), EncodeDate(2000, 2, 1)}, true},   // in any order
        {{EncodeDate(2000, 1, 1), EncodeDate(2000, 3, 1)}, false},  // skips February
        {{EncodeDate(1999, 12, 1), EncodeDate(2000, 5, 1)}, false}, // skips all four
    };
    for (const Case& c : cases) {
        if (c.consecutive)
            EXPECT_NO_THROW(CheckPastedDatesConsecutive(*series, c.dates));
        else
            EXPECT_THROW(
                {
                    try {
                        CheckPastedDatesConsecutive(*series, c.dates);
                    } catch (const platform::Exception& e) {
                        EXPECT_STREQ(e.what(), "When pasting dates, all dates must be consecutive.");
                        throw;
                    }
                },
                platform::Exception);
    }
}

struct RecordState {
    tslib::TDateTime date;
    float value;
    bool isNull;
    std::uint32_t flags;
    tslib::TTsRecordStatus status;
    bool operator==(const RecordState&) const = default;
};

std::vector<RecordState> StateOf(const TTimeseries& series) {
    std::vector<RecordState> state;
    for (int i = 0; i < series.Count(); ++i) {
        const tslib::TTsRecord& r = series.Items(i);
        state.push_back({r.Date(), r.IsNull() ? 0 : r.Value(), r.IsNull(), r.Flags(), r.Status()});
    }
    return state;
}

TEST(TsGridUndoTest, UndoOfADatedPasteRestoresTheRecordsAndRedoBringsThePasteBack) {
    const auto series = MakeSeries(TTimeStep::Monthly, 2000, 1, 1, {1, 2, 3, 4, 5});
    series->Items(3).SetFlagString("SUSPECT");
    series->SetModified(false);
    const std::vector<RecordState> before = StateOf(*series);
    const TClipboardTable table = ParseClipboardTable(
        "2000-03\t30\r\n2000-04\t\tESTIMATED\r\n2000-05\tx\r\n2000-06\t60\r\n2000-07\t70\tsuspect\r\n");
    std::vector<tslib::TDateTime> dates;
    for (const auto& line : table.Lines)
        dates.push_back(ParsePastedDate(line[0], PastedDateFormat(table.Lines[0][0], false)));

    TTsGridSingleUndoBuffer buffer;
    buffer.BeginUndoEntry(*series, "Paste", 7, dates.front(), dates.back());
    EXPECT_TRUE(PasteDatedRecords(*series, table, dates));
    buffer.CommitUndoEntry();
    ASSERT_EQ(series->Count(), 7);
    EXPECT_EQ(series->Items(2).Value(), 30.0f);
    EXPECT_TRUE(series->Items(3).IsNull());
    EXPECT_EQ(series->Items(3).GetFlagString(), "ESTIMATED");
    EXPECT_TRUE(series->Items(4).IsNull()); // "x" is no number
    EXPECT_EQ(series->Items(6).GetFlagString(), "SUSPECT");
    EXPECT_EQ(series->Items(6).Status(), tslib::TTsRecordStatus::New);
    const std::vector<RecordState> pasted = StateOf(*series);
    EXPECT_EQ(buffer.UndoDescription(), "Paste");
    EXPECT_EQ(buffer.UndoID(), 7);

    buffer.Undo(*series);
    EXPECT_EQ(StateOf(*series), before);
    EXPECT_FALSE(series->Modified());
    EXPECT_EQ(buffer.RedoID(), 7);
    buffer.Redo(*series);
    EXPECT_EQ(StateOf(*series), pasted);
    EXPECT_TRUE(series->Modified());
    buffer.Undo(*series);
    // A new step after an undo drops the redo history.
    buffer.BeginUndoEntry(*series, "Edit value", 8, EncodeDate(2000, 1, 1), EncodeDate(2000, 1, 1));
    buffer.CommitUndoEntry();
    EXPECT_FALSE(buffer.CanRedo());
    EXPECT_EQ(buffer.Count(), 1);
}

TEST(TsGridUndoTest, ACancelledEntryLeavesNoStep) {
    const auto series = MakeSeries(TTimeStep::Monthly, 2000, 1, 1, {1, 2});
    TTsGridSingleUndoBuffer buffer;
    buffer.BeginUndoEntry(*series, "Edit value", 1, EncodeDate(2000, 1, 1), EncodeDate(2000, 1, 1));
    EXPECT_TRUE(buffer.Pending());
    EXPECT_FALSE(buffer.CanRedo());
    buffer.CancelUndoEntry();
    EXPECT_FALSE(buffer.CanUndo());
    EXPECT_EQ(buffer.Count(), 0);
    EXPECT_EQ(buffer.UndoID(), -1);
    EXPECT_EQ(buffer.UndoDescription(), "");
}

} // namespace
