#include "archive/dosTime.h"

#include <chrono>
#include <cmath>

namespace archive {

namespace {

constexpr std::int64_t kMillisecondsPerDay = 86'400'000;
// 1899-12-30, day 0 of the program's date-times, counted from 1970-01-01.
constexpr std::chrono::sys_days kDateTimeEpoch{std::chrono::days{-25569}};

struct DosFields {
    int year, month, day, hour, minute, second;
};

std::optional<DosFields> unpack(std::uint32_t dosDateTime) {
    const DosFields f{
        static_cast<int>(dosDateTime >> 25) + 1980,   static_cast<int>((dosDateTime >> 21) & 0x0F),
        static_cast<int>((dosDateTime >> 16) & 0x1F), static_cast<int>((dosDateTime >> 11) & 0x1F),
        static_cast<int>((dosDateTime >> 5) & 0x3F),  static_cast<int>((dosDateTime & 0x1F) * 2)};
    const std::chrono::year_month_day date{std::chrono::year{f.year},
                                           std::chrono::month{static_cast<unsigned>(f.month)},
                                           std::chrono::day{static_cast<unsigned>(f.day)}};
    if (!date.ok() || f.hour > 23 || f.minute > 59 || f.second > 59)
        return std::nullopt;
    return f;
}

} // namespace

std::uint32_t PackDosDateTime(int year, int month, int day, int hour, int minute, int second) {
    if (year < 1980 || year > 2107)
        return 0;
    const auto date = static_cast<std::uint32_t>((year - 1980) * 512 + month * 32 + day);
    const auto time = static_cast<std::uint32_t>(hour * 2048 + minute * 32 + second / 2);
    return (date << 16) | time;
}

std::uint32_t DateTimeToDosDateTime(double dateTime) {
    if (!(std::fabs(dateTime) < 1e7))
        return 0;
    // Milliseconds rounded as the platform's date-time decoding does, halves to even.
    const auto totalMs = static_cast<std::int64_t>(std::nearbyint(dateTime * kMillisecondsPerDay));
    const std::int64_t days = totalMs >= 0 ? totalMs / kMillisecondsPerDay
                                           : -((-totalMs + kMillisecondsPerDay - 1) / kMillisecondsPerDay);
    const std::int64_t ms = totalMs - days * kMillisecondsPerDay;
    const std::chrono::year_month_day date{kDateTimeEpoch + std::chrono::days{days}};
    const auto seconds = static_cast<int>(ms / 1000);
    return PackDosDateTime(
        static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
        static_cast<int>(static_cast<unsigned>(date.day())), seconds / 3600, seconds / 60 % 60, seconds % 60);
}

std::uint32_t UnixTimeToDosDateTime(std::time_t time) {
    std::tm local{};
    if (!::localtime_r(&time, &local))
        return 0;
    return PackDosDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                           local.tm_sec);
}

std::optional<std::time_t> DosDateTimeToUnixTime(std::uint32_t dosDateTime) {
    const auto f = unpack(dosDateTime);
    if (!f)
        return std::nullopt;
    std::tm local{};
    local.tm_year = f->year - 1900;
    local.tm_mon = f->month - 1;
    local.tm_mday = f->day;
    local.tm_hour = f->hour;
    local.tm_min = f->minute;
    local.tm_sec = f->second;
    local.tm_isdst = -1;
    const std::time_t time = ::mktime(&local);
    if (time == static_cast<std::time_t>(-1))
        return std::nullopt;
    return time;
}

} // namespace archive
