#pragma once

#include "tslib/timeseries.h"

#include <iosfwd>
#include <string>
#include <string_view>

// The time-series text format: key=value header lines, an empty line, then one record line
// "date,value,flags" per record. Lines are written with CR LF and read up to CR, LF or CR LF.
namespace tslib {

// The text up to the next line end; the stream is left after the line end. At the end of the
// stream: an empty text.
std::string ReadLine(std::istream& stream);
void WriteLine(std::ostream& stream, std::string_view text);
bool AtEnd(std::istream& stream);

// The header lines of `series` and the empty line after them.
void WriteHeader(const TTimeseries& series, std::ostream& stream);

struct THeaderReadResult {
    int LineNumber = 0;   // the number of the empty line that ended the header
    TRecordFormat Format; // how the record lines are written
};

// Clears `series` and reads its header from the stream; the first line has number firstLineNumber.
// Failures come with "(line): " before their message and leave the series empty.
THeaderReadResult ReadHeader(TTimeseries& series, std::istream& stream, int firstLineNumber);

} // namespace tslib
