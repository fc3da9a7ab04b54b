#include "tslib/dates.h"

#include "platform/exception.h"
#include "platform/formatSettings.h"
#include "platform/numberText.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace tslib {

namespace {

constexpr std::int64_t kMsPerDay = 86400000;
// Days from 1970-01-01 back to the zero of the date scale, 1899-12-30.
constexpr std::int64_t kUnixEpochSerial = 25569;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Howard Hinnant's days-from-civil, counted from 1970-01-01.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = FloorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day) {
    z += 719468;
    const std::int64_t era = FloorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
}

// The moment as whole milliseconds of linear time; dates far outside the calendar are refused
// before the conversion to an integer.
std::int64_t LinearMilliseconds(TDateTime date) {
    const double ms = ToLinear(date) * static_cast<double>(kMsPerDay);
    if (!(std::fabs(ms) < 1e18))
        throw platform::EConvertError("Invalid date value");
    return static_cast<std::int64_t>(std::nearbyint(ms));
}

TDateTime CombineDayAndTime(std::int64_t serialDay, double time) {
    const auto day = static_cast<double>(serialDay);
    return serialDay >= 0 ? day + time : day - time;
}

TDateTime SystemNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                          local.tm_sec, static_cast<int>(ms));
}

TClock& InstalledClock() {
    static TClock clock;
    return clock;
}

void AppendPadded(std::string& out, int value, int digits) {
    std::string text = platform::formatInteger(value);
    if (static_cast<int>(text.size()) < digits)
        out.append(static_cast<std::size_t>(digits) - text.size(), '0');
    out += text;
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool IsLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        throw platform::ERangeError();
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

TDateTime EncodeDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        throw platform::EConvertError("Invalid argument to date encode");
    return static_cast<double>(DaysFromCivil(year, month, day) + kUnixEpochSerial);
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        throw platform::EConvertError("Invalid argument to time encode");
    const std::int64_t ms = ((hour * 60LL + minute) * 60 + second) * 1000 + millisecond;
    return static_cast<double>(ms) / static_cast<double>(kMsPerDay);
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    const double date = EncodeDate(year, month, day);
    const double time = EncodeTime(hour, minute, second, millisecond);
    return CombineDayAndTime(static_cast<std::int64_t>(date), time);
}

TDateParts DecodeDateTime(TDateTime date) {
    const std::int64_t ms = LinearMilliseconds(date);
    const std::int64_t serialDay = FloorDiv(ms, kMsPerDay);
    std::int64_t time = ms - serialDay * kMsPerDay;
    TDateParts parts;
    CivilFromDays(serialDay - kUnixEpochSerial, parts.Year, parts.Month, parts.Day);
    parts.Millisecond = static_cast<int>(time % 1000);
    time /= 1000;
    parts.Second = static_cast<int>(time % 60);
    time /= 60;
    parts.Minute = static_cast<int>(time % 60);
    parts.Hour = static_cast<int>(time / 60);
    return parts;
}

void DecodeDate(TDateTime date, int& year, int& month, int& day) {
    const TDateParts parts = DecodeDateTime(date);
    year = parts.Year;
    month = parts.Month;
    day = parts.Day;
}

void DecodeTime(TDateTime date, int& hour, int& minute, int& second, int& millisecond) {
    const TDateParts parts = DecodeDateTime(date);
    hour = parts.Hour;
    minute = parts.Minute;
    second = parts.Second;
    millisecond = parts.Millisecond;
}

int DayOfWeek(TDateTime date) {
    const std::int64_t serialDay = FloorDiv(LinearMilliseconds(date), kMsPerDay);
    // 1899-12-30 was a Saturday.
    return static_cast<int>(((serialDay + 6) % 7 + 7) % 7) + 1;
}

TDateTime IncMonth(TDateTime date, int months) {
    const TDateParts p = DecodeDateTime(date);
    const std::int64_t total = static_cast<std::int64_t>(p.Year) * 12 + (p.Month - 1) + months;
    const std::int64_t year = FloorDiv(total, 12);
    const int month = static_cast<int>(total - year * 12) + 1;
    if (year < 1 || year > 9999)
        throw platform::EConvertError("Invalid argument to date encode");
    const int day = std::min(p.Day, DaysInMonth(static_cast<int>(year), month));
    return EncodeDateTime(static_cast<int>(year), month, day, p.Hour, p.Minute, p.Second, p.Millisecond);
}

std::string FormatDateTime(std::string_view format, TDateTime date) {
    const TDateParts p = DecodeDateTime(date);
    const auto& settings = platform::formatSettings();
    std::string out;
    char lastLetter = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c == '"' || c == '\'') {
            const std::size_t end = format.find(c, i + 1);
            const std::size_t stop = end == std::string_view::npos ? format.size() : end;
            out.append(format.substr(i + 1, stop - i - 1));
            i = stop + 1;
            continue;
        }
        const char letter = Lower(c);
        std::size_t count = 1;
        while (i + count < format.size() && Lower(format[i + count]) == letter)
            ++count;
        const int digits = count >= 2 ? 2 : 1;
        switch (letter) {
        case 'y':
            if (count <= 2)
                AppendPadded(out, p.Year % 100, 2);
            else
                AppendPadded(out, p.Year, 4);
            break;
        case 'm':
            AppendPadded(out, lastLetter == 'h' ? p.Minute : p.Month, digits);
            break;
        case 'd':
            AppendPadded(out, p.Day, digits);
            break;
        case 'h':
            AppendPadded(out, p.Hour, digits);
            break;
        case 'n':
            AppendPadded(out, p.Minute, digits);
            break;
        case 's':
            AppendPadded(out, p.Second, digits);
            break;
        case 'z':
            AppendPadded(out, p.Millisecond, count >= 3 ? 3 : 1);
            break;
        case '/':
            out.append(count, settings.dateSeparator);
            break;
        case ':':
            out.append(count, settings.timeSeparator);
            break;
        default:
            out.append(count, c);
            break;
        }
        if (letter >= 'a' && letter <= 'z')
            lastLetter = letter;
        i += count;
    }
    return out;
}

std::string DateTimeToStr(TDateTime date) {
    const auto& settings = platform::formatSettings();
    const TDateParts p = DecodeDateTime(date);
    std::string text = FormatDateTime(settings.shortDateFormat, date);
    if (p.Hour != 0 || p.Minute != 0 || p.Second != 0 || p.Millisecond != 0)
        text += " " + FormatDateTime(settings.longTimeFormat, date);
    return text;
}

TClock SetClock(TClock clock) {
    TClock previous = std::move(InstalledClock());
    InstalledClock() = std::move(clock);
    return previous;
}

TDateTime Now() {
    const TClock& clock = InstalledClock();
    return clock ? clock() : SystemNow();
}

TDateTime Date() {
    const TDateParts p = DecodeDateTime(Now());
    return EncodeDate(p.Year, p.Month, p.Day);
}

double ToLinear(TDateTime date) {
    if (date >= 0)
        return date;
    const double whole = std::trunc(date);
    return whole - (date - whole);
}

TDateTime FromLinear(double value) {
    if (value >= 0)
        return value;
    const double whole = std::trunc(value);
    const double fraction = value - whole;
    if (fraction == 0)
        return value;
    return whole - 2 - fraction;
}

TDateTime DateTimeAddDays(TDateTime date, double days) {
    return FromLinear(ToLinear(date) + days);
}

std::int64_t DateTimeDiffSeconds(TDateTime a, TDateTime b) {
    const double seconds = (ToLinear(a) - ToLinear(b)) * 86400;
    if (!(std::fabs(seconds) < 9e18))
        throw platform::ERangeError();
    return static_cast<std::int64_t>(std::nearbyint(seconds));
}

TDateTime RoundToSeconds(TDateTime date) {
    // Rounded in linear time: a negative date's time of day rounds towards the next day correctly.
    const double seconds = ToLinear(date) * 86400;
    if (!(std::fabs(seconds) < 9e18))
        throw platform::ERangeError();
    return FromLinear(std::nearbyint(seconds) / 86400);
}

int HydrologicalYearOf(TDateTime date) {
    const TDateParts p = DecodeDateTime(date);
    return p.Month < 10 ? p.Year - 1 : p.Year;
}

int ExpandTwoDigitYear(int y, int currentYear, int window) {
    const int century = (currentYear / 100) * 100;
    const int position = currentYear - century;
    int result = century + y;
    if (window > 0) {
        if (position >= window && y < position - window)
            result += 100;
        else if (position < window && position + window < 100 && position + window < y)
            result -= 100;
    }
    return result;
}

} // namespace tslib
