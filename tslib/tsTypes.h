#pragma once

#include "tslib/dates.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Codes and small value types shared by records, series and the text format.
namespace tslib {

enum class TTimeStep : std::uint8_t {
    Unspecified = 0,
    TenMinute = 1,
    Hourly = 2,
    Daily = 3,
    Monthly = 4,
    Annual = 5,
    Variable = 6,
    FiveMinute = 7,
};

// The code 0..7 as a time step; other codes raise platform::ERangeError.
TTimeStep TimeStepFromCode(int code);
// Ten-minute, hourly, daily and five-minute steps have a fixed length.
bool IsFixedTimeStep(TTimeStep step);
// 600, 3600, 86400 or 300 for the fixed steps; 0 otherwise.
int TimeStepSeconds(TTimeStep step);

enum class TVariableType : std::uint8_t {
    Unknown = 0,
    Instantaneous = 1,
    Cumulative = 2,
    Average = 3,
    Maximum = 4,
    Minimum = 5,
    Stdev = 6,
};

// "Unknown", "Instantaneous", ... "Stdev"; a code outside 0..6 is an assertion failure.
std::string VariableTypeToText(TVariableType type);
// Case-insensitive; anything else raises platform::EConvertError.
TVariableType VariableTypeFromText(std::string_view text);
// The code 0..6 as a variable type; other codes raise platform::ERangeError.
TVariableType VariableTypeFromCode(int code);

enum class TTsRecordStatus : std::uint8_t { Unmodified = 0, Modified = 1, New = 2 };

// The fields of a record to be added to a series; name them when calling, as in
// series.Add({.Date = d, .Value = 2.5}).
struct TNewRecord {
    TDateTime Date = 0;
    double Value = 0;
    bool IsNull = false;
    std::uint32_t Flags = 0;
    TTsRecordStatus Status = TTsRecordStatus::New;
};

// Optional progress report of the readers and writers: (current amount, total amount). Callers bind
// whatever context they need (a form, a tag) into the function.
using TProgressEvent = std::function<void(int current, int total)>;

// How record lines are written: the date format and the three separator characters.
struct TRecordFormat {
    std::string DateFormat = "yyyy-mm-dd hh:nn";
    char FlagDelimiter = ' ';
    char Delimiter = ',';
    char DecimalSeparator = '.';
};

// A date bound equal to this value is no bound.
inline constexpr TDateTime kNoDateBound = 1000000.0;

// The dates a reader takes, inclusive, in whole seconds.
struct TDateBounds {
    TDateTime StartDate = kNoDateBound;
    TDateTime EndDate = kNoDateBound;
};

} // namespace tslib
