#pragma once

#include <cstdint>
#include <ctime>
#include <optional>

// DOS dates and times, the clock of ZIP entries: a 32-bit word with the date in the high half
// ((year - 1980) * 512 + month * 32 + day) and the time in the low half (hour * 2048 + minute * 32 +
// second / 2). Date-times are day counts from 1899-12-30, as everywhere in the program.
namespace archive {

// 0 for a year before 1980 or after 2107.
std::uint32_t PackDosDateTime(int year, int month, int day, int hour, int minute, int second);
std::uint32_t DateTimeToDosDateTime(double dateTime);

// Conversions with the file system's clock, through the local time zone as the format wants.
std::uint32_t UnixTimeToDosDateTime(std::time_t time);
std::optional<std::time_t> DosDateTimeToUnixTime(std::uint32_t dosDateTime);

inline std::uint16_t DosDateOf(std::uint32_t dosDateTime) {
    return static_cast<std::uint16_t>(dosDateTime >> 16);
}
inline std::uint16_t DosTimeOf(std::uint32_t dosDateTime) {
    return static_cast<std::uint16_t>(dosDateTime);
}
inline std::uint32_t DosDateTimeOf(std::uint16_t date, std::uint16_t time) {
    return (static_cast<std::uint32_t>(date) << 16) | time;
}

} // namespace archive
