#pragma once

#include "tslib/timeseries.h"

#include <cstdint>
#include <string>
#include <vector>

// The two views of the time-series grid as plain data: the rows of the simple view (one per date that
// occurs in any series) and the calendar table of one series with its line statistics. Built without
// widgets so that every rule can be checked on series alone.
namespace ui {

// A date that stands for no date.
inline constexpr tslib::TDateTime kNoDate = 1000000.0;

enum TDisplayFormat { dfSimple = 0, dfTable = 1 };

enum THighlightMode {
    hlNone = 0,
    hlFlag = 1,
    hlMax = 2,
    hlMin = 3,
    hlMaxAndMin = 4,
    hlLarge = 5,
    hlSmall = 6,
    hlLargeAndSmall = 7,
    hlNull = 8,
};

// Date kinds of the simple view's date column.
enum TDateKind : std::uint8_t { dkDateTime = 0, dkMonth = 1, dkYear = 2, dkHydrologicalYear = 3 };

struct TDisplayedRow {
    tslib::TDateTime ActualDate = 0; // where the row sorts
    tslib::TDateTime RecordDate = 0; // the date shown
    TDateKind DateKind = dkDateTime;
};

struct TSimpleLayout {
    std::vector<TDisplayedRow> Rows;
    // Set when any series has a step other than monthly and annual: monthly and annual values then
    // sort by their series' offsets.
    bool UseDateOffset = false;
};

// The rows of the simple view: the union of the actual dates of all series, ascending, one row per
// second. The first row shows the date of the first series in column order that has it, every later
// row the date of the last one, as the records' own dates differ only for monthly and annual series.
TSimpleLayout BuildSimpleLayout(const std::vector<const tslib::TTimeseries*>& series);

// The text of a row's date by its kind.
std::string DisplayedRowDateText(const TDisplayedRow& row);
// "1999-00" for the hydrological year starting in October 1999.
std::string HydrologicalYearText(int year);

// The colour of a table cell, resolved to a real colour by the grid.
enum TTableCellColor : std::uint8_t { tcNone = 0, tcHighlight = 1, tcStatistics = 2 };

struct TDisplayedTableItem {
    std::string Text;
    int Record = -1; // index in the table series, -1 for none
    tslib::TDateTime Date = kNoDate;
    TTableCellColor Color = tcNone;
};

struct TTableOptions {
    bool HydrologicalYear = false;
    bool Statistics = false;
    THighlightMode HighlightMode = hlNone;
    tslib::TDateTime BaseDate = 0; // first of the month (hourly) or of the (hydrological) year (daily)
    double LowerLimitFactor = 3.0;
    double UpperLimitFactor = 3.0;
};

struct TTableLayout {
    int RowCount = 0;
    int ColCount = 0;
    int DataRows = 0;                                    // rows 1 .. DataRows hold values
    int DataCols = 0;                                    // columns 1 .. DataCols hold values
    int FirstYear = 0;                                   // monthly tables: the (hydrological) year of row 1
    std::vector<std::vector<TDisplayedTableItem>> Cells; // [row][column]

    const TDisplayedTableItem& Item(int column, int row) const { return Cells[row][column]; }
};

// Whether a series of this step can be laid out as a table.
bool TableStepSupported(tslib::TTimeStep step);

// The calendar table of `series`: hourly a month by days and hours, daily a year by days and months,
// monthly the whole series by years and months, with summary and optional statistics lines. An empty
// series gives an empty table. An hourly or daily series without a date offset raises the series'
// error.
TTableLayout BuildTableLayout(const tslib::TTimeseries& series, const TTableOptions& options);

// The base date a table of `series` shows around `date`: the first of its month (hourly), the first
// day of its (hydrological) year (daily), else `date` unchanged.
tslib::TDateTime TableBaseDate(const tslib::TTimeseries& series, tslib::TDateTime date,
                               bool hydrologicalYear);

struct TTableCell {
    int Column = 0;
    int Row = 0;
};

// The data cell of `date` in `table`, clamped to the data cells.
TTableCell TableCellOfDate(const tslib::TTimeseries& series, const TTableLayout& table, tslib::TDateTime date,
                           bool hydrologicalYear);

// The date a data cell stands for; kNoDate outside the data cells, for a day past its month's end and,
// in a monthly table, where the series has no record.
tslib::TDateTime TableCellDate(const tslib::TTimeseries& series, const TTableLayout& table, int column,
                               int row);

} // namespace ui
