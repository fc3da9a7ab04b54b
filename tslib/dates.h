#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The program's one date module. A date-time is a day count from 1899-12-30 00:00 whose fraction is
// the time of day. Before 1899-12-30 the integer part counts days backwards while the fraction still
// counts the time forwards (-1.25 is 1899-12-29 06:00), so raw values are not monotonic there;
// arithmetic and comparison go through the linear value (ToLinear), which increases everywhere.
// Texts use the separators and formats of platform::formatSettings().
namespace tslib {

using TDateTime = double;

// Calendar services. Encoding errors raise platform::EConvertError.
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
TDateTime EncodeDate(int year, int month, int day);                          // years 1..9999
TDateTime EncodeTime(int hour, int minute, int second, int millisecond = 0); // fraction of a day
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond = 0);

struct TDateParts {
    int Year = 0;
    int Month = 0;
    int Day = 0;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
    int Millisecond = 0;
};

// Decoding rounds to the nearest millisecond (halves to even).
TDateParts DecodeDateTime(TDateTime date);
void DecodeDate(TDateTime date, int& year, int& month, int& day);
void DecodeTime(TDateTime date, int& hour, int& minute, int& second, int& millisecond);

// 1 Sunday .. 7 Saturday.
int DayOfWeek(TDateTime date);

// The same time of day `months` months later (earlier when negative); the day is clamped to the
// length of the target month (2000-01-31 plus one month is 2000-02-29).
TDateTime IncMonth(TDateTime date, int months = 1);

// Formats with y, yy, yyyy, m, mm, d, dd, h, hh, n, nn, s, ss, z, zzz (an m right after h means
// minutes), "/" and ":" (the locale's separators) and literal text in double or single quotes.
// Other characters are copied as they are.
std::string FormatDateTime(std::string_view format, TDateTime date);

// The locale's short date format, followed by its long time format when the time is not midnight.
std::string DateTimeToStr(TDateTime date);

// The clock behind Now() and Date(). Tests install a fixed one; an empty function restores the
// system clock (local time). Returns the clock that was installed before.
using TClock = std::function<TDateTime()>;
TClock SetClock(TClock clock);
TDateTime Now();
TDateTime Date(); // today, 00:00

// Linear time: arithmetic on dates before and after 1899-12-30 alike.
double ToLinear(TDateTime date);
TDateTime FromLinear(double value);
TDateTime DateTimeAddDays(TDateTime date, double days);
// round((A - B) in seconds) in linear time: positive when A is later; 0 means equal to the second.
std::int64_t DateTimeDiffSeconds(TDateTime a, TDateTime b);
// The date rounded to the nearest whole second (halves to even), as records keep their dates.
TDateTime RoundToSeconds(TDateTime date);

// Reads `text` by an explicit format (y m d h n s z, "-" "/" ":" separators, blanks, quoted literals,
// AM/PM; an empty format stands for "c"). Unset parts default to January 1, 00:00.
// Raises platform::EConvertError.
TDateTime StrToDateTimeByFormat(std::string_view format, std::string_view text);
// The parts of a record line's date, "yyyy-mm-dd hh:nn" with every digit written, read straight from
// their fixed places (a file holds one per record); nothing when the text has another shape or names
// no date, which StrToDateTimeByFormat then reads or refuses with its message.
std::optional<TDateParts> RecordLineDateParts(std::string_view text);

// Options of GuessDateFormat, combined with |.
enum TGuessDateOptions : unsigned {
    gdoNone = 0,
    gdoRaiseWhenUnknown = 1, // raise instead of returning an empty text
    gdoHydrologicalYear = 2, // try the hydrological-year form "1999-00" first
};

// The marker GuessDateFormat returns for a hydrological-year text.
inline constexpr std::string_view kHydrologicalYearFormat = "aaaa-bb";

// The first of "yyyy-mm-dd hh:nn", "yyyy-mm-dd", "yyyy-mm", "yyyy/mm", "yyyy", the locale's short date
// and time, the locale's short date, with which `text` can be read; see TGuessDateOptions.
std::string GuessDateFormat(std::string_view text, unsigned options = gdoNone);

// Hydrological years run from October to September and are named by the year they start in.
int HydrologicalYearOf(TDateTime date);
// "1999-00" is October 1, 1999, 00:00; the second part must follow the first. Raises EConvertError.
TDateTime StrToHydrologicalYear(std::string_view text);

// The two-digit year y (0..99) as a full year, relative to `currentYear` with a century window of
// `window` years (0 disables the window).
int ExpandTwoDigitYear(int y, int currentYear, int window);
// The century window the parser uses.
inline constexpr int kTwoDigitYearCenturyWindow = 50;

} // namespace tslib
