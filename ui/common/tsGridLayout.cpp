#include "ui/common/tsGridLayout.h"

#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/numberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui {

using tslib::TDateTime;
using tslib::TTimeseries;
using tslib::TTimeStep;
using tslib::TVariableType;

namespace {

// Dates count as equal to the second.
std::int64_t Seconds(TDateTime date) {
    return tslib::DateTimeDiffSeconds(date, 0);
}

TDateKind DateKindOf(const TTimeseries& series) {
    switch (series.TimeStep()) {
    case TTimeStep::Monthly:
        return dkMonth;
    case TTimeStep::Annual:
        return series.GetHydrologicalYear() ? dkHydrologicalYear : dkYear;
    default:
        return dkDateTime;
    }
}

struct TDatedEntry {
    std::int64_t Second;
    TDateTime Actual;
    TDateTime Record;
    TDateKind Kind;
};

} // namespace

TSimpleLayout BuildSimpleLayout(const std::vector<const TTimeseries*>& series) {
    TSimpleLayout layout;
    layout.UseDateOffset = std::any_of(series.begin(), series.end(), [](const TTimeseries* s) {
        return s->TimeStep() != TTimeStep::Monthly && s->TimeStep() != TTimeStep::Annual;
    });
    std::size_t total = 0;
    for (const TTimeseries* s : series)
        total += static_cast<std::size_t>(s->Count());
    // Gathered in column order and sorted stably, so that equal dates keep the column order.
    std::vector<TDatedEntry> entries;
    entries.reserve(total);
    for (const TTimeseries* s : series) {
        const TDateKind kind = DateKindOf(*s);
        for (int i = 0; i < s->Count(); ++i) {
            const tslib::TTsRecord& record = s->Items(i);
            const TDateTime actual = record.GetActualDate(layout.UseDateOffset);
            entries.push_back({Seconds(actual), actual, record.Date(), kind});
        }
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const TDatedEntry& a, const TDatedEntry& b) { return a.Second < b.Second; });
    for (std::size_t i = 0; i < entries.size();) {
        std::size_t end = i;
        while (end + 1 < entries.size() && entries[end + 1].Second == entries[i].Second)
            ++end;
        const TDatedEntry& shown = layout.Rows.empty() ? entries[i] : entries[end];
        layout.Rows.push_back({entries[i].Actual, shown.Record, shown.Kind});
        i = end + 1;
    }
    return layout;
}

std::string HydrologicalYearText(int year) {
    char text[16];
    std::snprintf(text, sizeof text, "%4.4d-%2.2d", year, (year + 1) % 100);
    return text;
}

std::string DisplayedRowDateText(const TDisplayedRow& row) {
    switch (row.DateKind) {
    case dkMonth:
        return tslib::FormatDateTime("yyyy/mm", row.RecordDate);
    case dkYear:
        return tslib::FormatDateTime("yyyy", row.RecordDate);
    case dkHydrologicalYear: {
        int year = 0, month = 0, day = 0;
        tslib::DecodeDate(row.RecordDate, year, month, day);
        return HydrologicalYearText(year);
    }
    default:
        return tslib::FormatDateTime("yyyy/mm/dd hh:nn", row.RecordDate);
    }
}

bool TableStepSupported(TTimeStep step) {
    return step == TTimeStep::Hourly || step == TTimeStep::Daily || step == TTimeStep::Monthly;
}

namespace {

int YearOf(TDateTime date, bool hydrologicalYear) {
    if (hydrologicalYear)
        return tslib::HydrologicalYearOf(date);
    int year = 0, month = 0, day = 0;
    tslib::DecodeDate(date, year, month, day);
    return year;
}

// The calendar month of a month column, October first in the hydrological year.
int MonthOfColumn(int column, bool hydrologicalYear) {
    return hydrologicalYear ? (column + 8) % 12 + 1 : column;
}

int ColumnOfMonth(int month, bool hydrologicalYear) {
    if (!hydrologicalYear)
        return month;
    return month < 10 ? month + 3 : month - 9;
}

// The calendar year of a month column in the table year `year`.
int CalendarYear(int year, int month, bool hydrologicalYear) {
    return hydrologicalYear && month < 10 ? year + 1 : year;
}

std::string Fixed2(double value) {
    return platform::formatFixed(value, 2);
}

struct TLineStatistics {
    int N = 0;
    int Missing = 0;
    double Sum = 0;
    double Mean = 0;
    double Max = -1e38;
    double Min = 1e38;
    double Stdev = 0;
    double VarCoef = 0;
    double UpperLimit = 0;
    double LowerLimit = 0;
    int High = 0;
    int Low = 0;
};

// Where a line's cells are: a row (cells along columns) or a column (cells along rows).
struct TLine {
    bool IsRow;
    int Index;
};

class TTableBuilder {
public:
    TTableBuilder(const TTimeseries& series, const TTableOptions& options)
        : series_(series), options_(options) {}

    TTableLayout Build() {
        if (series_.Count() == 0)
            return table_;
        SizeTable();
        WriteTitles();
        FillCells();
        HighlightExtremes();
        for (int row = 1; row <= table_.DataRows; ++row)
            WriteLineStatistics({true, row});
        for (int column = 1; column <= table_.DataCols; ++column)
            WriteLineStatistics({false, column});
        WriteMeanAnnualSum();
        return table_;
    }

private:
    bool IsAggregateType() const {
        const TVariableType type = series_.VariableType();
        return type == TVariableType::Cumulative || type == TVariableType::Maximum ||
               type == TVariableType::Minimum;
    }

    // Daily tables aggregate their columns (months), the others their rows.
    bool AggregatesLine(const TLine& line) const {
        if (!IsAggregateType())
            return false;
        return (series_.TimeStep() == TTimeStep::Daily) != line.IsRow;
    }

    void SizeTable() {
        const TTimeStep step = series_.TimeStep();
        int year = 0, month = 0, day = 0;
        tslib::DecodeDate(options_.BaseDate, year, month, day);
        switch (step) {
        case TTimeStep::Hourly:
            table_.DataRows = tslib::DaysInMonth(year, month);
            table_.DataCols = 24;
            break;
        case TTimeStep::Daily:
            table_.DataRows = 31;
            table_.DataCols = 12;
            break;
        case TTimeStep::Monthly:
            table_.FirstYear = YearOf(series_.First().Date(), options_.HydrologicalYear);
            table_.DataRows = YearOf(series_.Last().Date(), options_.HydrologicalYear) - table_.FirstYear + 1;
            table_.DataCols = 12;
            break;
        default:
            throw platform::Exception(platform::tr("Cannot display table for this time step."));
        }
        table_.RowCount = table_.DataRows + 2;
        table_.ColCount = table_.DataCols + 2;
        if (options_.Statistics) {
            table_.RowCount += 10;
            table_.ColCount += 10;
            if (IsAggregateType()) {
                if (step == TTimeStep::Daily)
                    ++table_.RowCount;
                else
                    ++table_.ColCount;
            }
        }
        table_.Cells.assign(table_.RowCount, std::vector<TDisplayedTableItem>(table_.ColCount));
    }

    void WriteTitles() {
        const TTimeStep step = series_.TimeStep();
        for (int column = 1; column <= table_.DataCols; ++column)
            table_.Cells[0][column].Text = std::to_string(
                step == TTimeStep::Hourly ? column - 1 : MonthOfColumn(column, options_.HydrologicalYear));
        for (int row = 1; row <= table_.DataRows; ++row) {
            std::string& title = table_.Cells[row][0].Text;
            if (step != TTimeStep::Monthly)
                title = std::to_string(row);
            else if (options_.HydrologicalYear)
                title = HydrologicalYearText(table_.FirstYear + row - 1);
            else
                title = std::to_string(table_.FirstYear + row - 1);
        }
        std::string& corner = table_.Cells[0][0].Text;
        if (step == TTimeStep::Hourly)
            corner = tslib::FormatDateTime("yyyy/mm", options_.BaseDate);
        else if (step == TTimeStep::Daily) {
            const int year = YearOf(options_.BaseDate, false);
            corner = options_.HydrologicalYear ? HydrologicalYearText(year) : std::to_string(year);
        }
    }

    TDateTime DataCellDate(int column, int row) const {
        int year = 0, month = 0, day = 0;
        switch (series_.TimeStep()) {
        case TTimeStep::Hourly:
            tslib::DecodeDate(options_.BaseDate, year, month, day);
            return tslib::EncodeDate(year, month, row) + (column - 1) / 24.0 + series_.GetDateOffset();
        case TTimeStep::Daily: {
            tslib::DecodeDate(options_.BaseDate, year, month, day);
            month = MonthOfColumn(column, options_.HydrologicalYear);
            year = CalendarYear(year, month, options_.HydrologicalYear);
            if (row > tslib::DaysInMonth(year, month))
                return kNoDate;
            return tslib::EncodeDate(year, month, row) + series_.GetDateOffset();
        }
        default:
            month = MonthOfColumn(column, options_.HydrologicalYear);
            year = CalendarYear(table_.FirstYear + row - 1, month, options_.HydrologicalYear);
            return tslib::EncodeDate(year, month, 1);
        }
    }

    void FillCells() {
        for (int row = 1; row <= table_.DataRows; ++row)
            for (int column = 1; column <= table_.DataCols; ++column) {
                TDisplayedTableItem& item = table_.Cells[row][column];
                item.Date = DataCellDate(column, row);
                if (item.Date == kNoDate)
                    continue;
                item.Record = series_.IndexOf(item.Date);
                const tslib::TTsRecord* record = item.Record >= 0 ? &series_.Items(item.Record) : nullptr;
                if (record)
                    item.Text = record->GetAsString();
                if ((options_.HighlightMode == hlNull && (!record || record->IsNull())) ||
                    (options_.HighlightMode == hlFlag && record && record->Flags() != 0))
                    item.Color = tcHighlight;
            }
    }

    const tslib::TTsRecord* ValueRecord(const TDisplayedTableItem& item) const {
        if (item.Record < 0 || series_.Items(item.Record).IsNull())
            return nullptr;
        return &series_.Items(item.Record);
    }

    void HighlightExtremes() {
        const THighlightMode mode = options_.HighlightMode;
        const bool byMax = mode == hlMax || mode == hlMaxAndMin;
        const bool byMin = mode == hlMin || mode == hlMaxAndMin;
        if (!byMax && !byMin)
            return;
        double maximum = -1e37, minimum = 1e37;
        for (const auto& line : table_.Cells)
            for (const TDisplayedTableItem& item : line)
                if (const tslib::TTsRecord* record = ValueRecord(item)) {
                    maximum = std::max<double>(maximum, record->Value());
                    minimum = std::min<double>(minimum, record->Value());
                }
        for (auto& line : table_.Cells)
            for (TDisplayedTableItem& item : line)
                if (const tslib::TTsRecord* record = ValueRecord(item))
                    if ((byMax && record->Value() == maximum) || (byMin && record->Value() == minimum))
                        item.Color = tcHighlight;
    }

    TDisplayedTableItem& LineCell(const TLine& line, int position) {
        return line.IsRow ? table_.Cells[line.Index][position] : table_.Cells[position][line.Index];
    }

    int DataLength(const TLine& line) const { return line.IsRow ? table_.DataCols : table_.DataRows; }
    int FullLength(const TLine& line) const { return line.IsRow ? table_.ColCount : table_.RowCount; }

    TLineStatistics ComputeLineStatistics(const TLine& line) {
        TLineStatistics s;
        std::vector<double> values;
        for (int position = 1; position <= DataLength(line); ++position) {
            const TDisplayedTableItem& item = LineCell(line, position);
            if (const tslib::TTsRecord* record = ValueRecord(item)) {
                values.push_back(record->Value());
                s.Sum += record->Value();
                s.Max = std::max<double>(s.Max, record->Value());
                s.Min = std::min<double>(s.Min, record->Value());
            } else if (item.Date != kNoDate)
                ++s.Missing;
        }
        s.N = static_cast<int>(values.size());
        if (s.N > 0)
            s.Mean = s.Sum / s.N;
        if (s.N < 2)
            return s;
        double squares = 0;
        for (double x : values)
            squares += (x - s.Mean) * (x - s.Mean);
        s.Stdev = std::sqrt(squares / (s.N - 1));
        if (s.Mean > 1e-37)
            s.VarCoef = s.Stdev / s.Mean;
        s.UpperLimit = s.Mean + options_.UpperLimitFactor * s.Stdev;
        s.LowerLimit = s.Mean - options_.LowerLimitFactor * s.Stdev;
        const THighlightMode mode = options_.HighlightMode;
        for (int position = 1; position <= DataLength(line); ++position) {
            TDisplayedTableItem& item = LineCell(line, position);
            const tslib::TTsRecord* record = ValueRecord(item);
            if (!record)
                continue;
            const bool high = record->Value() > s.UpperLimit, low = record->Value() < s.LowerLimit;
            s.High += high;
            s.Low += low;
            if (options_.Statistics && ((high && (mode == hlLarge || mode == hlLargeAndSmall)) ||
                                        (low && (mode == hlSmall || mode == hlLargeAndSmall))))
                item.Color = tcHighlight;
        }
        return s;
    }

    // Writes a label into the title row (row lines) or title column (column lines) and its value.
    void WriteSummary(const TLine& line, int position, const char* rowLabel, const char* columnLabel,
                      const std::string& value, bool hasValue) {
        TDisplayedTableItem& title = line.IsRow ? table_.Cells[0][position] : table_.Cells[position][0];
        title.Text = platform::tr(line.IsRow ? rowLabel : columnLabel);
        if (hasValue)
            LineCell(line, position).Text = value;
    }

    void WriteLineStatistics(const TLine& line) {
        const TLineStatistics s = ComputeLineStatistics(line);
        if (line.IsRow)
            rowSums_.push_back(s.Sum);
        anyValue_ = anyValue_ || s.N > 0;
        for (int position = DataLength(line) + 1; position < FullLength(line); ++position)
            LineCell(line, position).Color = tcStatistics;
        int position = DataLength(line) + 1;
        if (AggregatesLine(line)) {
            switch (series_.VariableType()) {
            case TVariableType::Cumulative:
                WriteSummary(line, position, platform::N_("Sum"), platform::N_("Sum"), Fixed2(s.Sum),
                             s.N > 0);
                break;
            case TVariableType::Maximum:
                WriteSummary(line, position, platform::N_("Max"), platform::N_("Maximum value"),
                             Fixed2(s.Max), s.N > 0);
                break;
            default:
                WriteSummary(line, position, platform::N_("Min"), platform::N_("Minimum value"),
                             Fixed2(s.Min), s.N > 0);
                break;
            }
            if (!options_.Statistics)
                return;
            ++position;
        }
        WriteSummary(line, position++, platform::N_("Mean"), platform::N_("Mean"), Fixed2(s.Mean), s.N > 0);
        if (!options_.Statistics)
            return;
        WriteSummary(line, position++, platform::N_("Stdev"), platform::N_("Standard deviation"),
                     Fixed2(s.Stdev), s.N > 1);
        WriteSummary(line, position++, platform::N_("Var coef"), platform::N_("Variance coefficient"),
                     Fixed2(s.VarCoef), s.N > 1 && s.Mean > 1e-37);
        WriteSummary(line, position++, platform::N_("N"), platform::N_("Number of values"),
                     std::to_string(s.N), true);
        WriteSummary(line, position++, platform::N_("Miss"), platform::N_("Missing values"),
                     std::to_string(s.Missing), true);
        WriteSummary(line, position++, platform::N_("Max"), platform::N_("Maximum value"), Fixed2(s.Max),
                     s.N > 0);
        WriteSummary(line, position++, platform::N_("Min"), platform::N_("Minimum value"), Fixed2(s.Min),
                     s.N > 0);
        WriteSummary(line, position++, platform::N_("Up lim"), platform::N_("Upper limit"),
                     Fixed2(s.UpperLimit), s.N > 1);
        WriteSummary(line, position++, platform::N_("Low lim"), platform::N_("Lower limit"),
                     Fixed2(s.LowerLimit), s.N > 1);
        WriteSummary(line, position++, platform::N_("N Hi"), platform::N_("High values"),
                     std::to_string(s.High), s.N > 1);
        WriteSummary(line, position, platform::N_("N Low"), platform::N_("Low values"), std::to_string(s.Low),
                     s.N > 1);
    }

    // A cumulative table's corner of the summary lines: the mean over the rows of their sums.
    void WriteMeanAnnualSum() {
        if (series_.VariableType() != TVariableType::Cumulative || !anyValue_)
            return;
        double sum = 0;
        for (double rowSum : rowSums_)
            sum += rowSum;
        table_.Cells[table_.DataRows + 1][table_.DataCols + 1].Text = Fixed2(sum / table_.DataRows);
    }

    const TTimeseries& series_;
    const TTableOptions& options_;
    TTableLayout table_;
    std::vector<double> rowSums_;
    bool anyValue_ = false;
};

} // namespace

TTableLayout BuildTableLayout(const TTimeseries& series, const TTableOptions& options) {
    return TTableBuilder(series, options).Build();
}

TDateTime TableBaseDate(const TTimeseries& series, TDateTime date, bool hydrologicalYear) {
    int year = 0, month = 0, day = 0;
    tslib::DecodeDate(date, year, month, day);
    switch (series.TimeStep()) {
    case TTimeStep::Hourly:
        return tslib::EncodeDate(year, month, 1);
    case TTimeStep::Daily:
        return hydrologicalYear ? tslib::EncodeDate(tslib::HydrologicalYearOf(date), 10, 1)
                                : tslib::EncodeDate(year, 1, 1);
    default:
        return date;
    }
}

TTableCell TableCellOfDate(const TTimeseries& series, const TTableLayout& table, TDateTime date,
                           bool hydrologicalYear) {
    const tslib::TDateParts parts = tslib::DecodeDateTime(date);
    TTableCell cell;
    switch (series.TimeStep()) {
    case TTimeStep::Hourly:
        cell = {parts.Hour + 1, parts.Day};
        break;
    case TTimeStep::Daily:
        cell = {ColumnOfMonth(parts.Month, hydrologicalYear), parts.Day};
        break;
    default:
        cell = {ColumnOfMonth(parts.Month, hydrologicalYear),
                YearOf(date, hydrologicalYear) - table.FirstYear + 1};
        break;
    }
    cell.Column = std::clamp(cell.Column, 1, std::max(1, table.ColCount - 1));
    cell.Row = std::clamp(cell.Row, 1, std::max(1, table.RowCount - 1));
    return cell;
}

TDateTime TableCellDate(const TTimeseries& series, const TTableLayout& table, int column, int row) {
    if (row < 1 || row > table.DataRows || column < 1 || column > table.DataCols)
        return kNoDate;
    const TDisplayedTableItem& item = table.Item(column, row);
    if (series.TimeStep() == TTimeStep::Monthly && item.Record < 0)
        return kNoDate;
    return item.Date;
}

} // namespace ui
