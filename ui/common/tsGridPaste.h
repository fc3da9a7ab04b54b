#pragma once

#include "platform/formatSettings.h"
#include "tslib/timeseries.h"

#include <QString>
#include <string>
#include <vector>

// The text side of pasting into the time-series grid: the clipboard table, the dates of its first
// column and the dated paste into a series, kept apart from the widget.
namespace ui {

struct TClipboardTable {
    std::vector<std::vector<std::string>> Lines; // every line padded to FieldCount fields
    int FieldCount = 0;
};

// Splits clipboard text into lines (CR LF, CR and LF each end one; a line end at the very end adds no
// line) and the lines into TAB-separated fields.
TClipboardTable ParseClipboardTable(const QString& text);

// The settings with the locale's short date format widened for pasting: day-first and month-first
// formats with one-digit days or months take two-digit ones.
platform::FormatSettings WidenedPasteFormat(platform::FormatSettings settings);

// The format the first field of a paste is read with, or empty when it is no date. A bare year counts
// only when `bareYearAllowed`.
std::string PastedDateFormat(const std::string& field, bool bareYearAllowed);
// Reads one pasted date with the recognised format; raises the reader's error.
tslib::TDateTime ParsePastedDate(const std::string& text, const std::string& format);

// Every record of `target` between the earliest and the latest pasted date must be among the pasted
// dates; else "When pasting dates, all dates must be consecutive.".
void CheckPastedDatesConsecutive(const tslib::TTimeseries& target,
                                 const std::vector<tslib::TDateTime>& dates);

// Writes the dated lines into `target`, adding null records with status new where it has none; a second
// field is the value (empty or not a number: null), a third the flag names. True when any pasted date
// already had a record.
bool PasteDatedRecords(tslib::TTimeseries& target, const TClipboardTable& table,
                       const std::vector<tslib::TDateTime>& dates);

} // namespace ui
