#include "db/sqlValues.h"

#include "platform/exception.h"
#include "platform/numberText.h"

#include <charconv>
#include <cmath>

namespace db {

namespace {

void appendPadded(std::string& text, int value, int width) {
    const std::string digits = platform::formatInteger(value);
    text.append(static_cast<std::size_t>(std::max(0, width - static_cast<int>(digits.size()))), '0');
    text += digits;
}

int readNumber(std::string_view text, std::size_t& position, std::size_t width) {
    int value = 0;
    const auto end = text.data() + std::min(text.size(), position + width);
    const auto [next, error] = std::from_chars(text.data() + position, end, value);
    if (error != std::errc() || next != end)
        throw platform::EConvertError("'" + std::string(text) + "' is not a valid date and time");
    position += width;
    return value;
}

void expect(std::string_view text, std::size_t& position, char separator) {
    if (position >= text.size() || text[position] != separator)
        throw platform::EConvertError("'" + std::string(text) + "' is not a valid date and time");
    ++position;
}

} // namespace

std::string SqlDateTime(tslib::TDateTime date) {
    const auto parts = tslib::DecodeDateTime(tslib::RoundToSeconds(date));
    std::string text;
    appendPadded(text, parts.Year, 4);
    text += '-';
    appendPadded(text, parts.Month, 2);
    text += '-';
    appendPadded(text, parts.Day, 2);
    text += ' ';
    appendPadded(text, parts.Hour, 2);
    text += ':';
    appendPadded(text, parts.Minute, 2);
    text += ':';
    appendPadded(text, parts.Second, 2);
    return text;
}

tslib::TDateTime ParseSqlDateTime(std::string_view text) {
    std::size_t position = 0;
    const int year = readNumber(text, position, 4);
    expect(text, position, '-');
    const int month = readNumber(text, position, 2);
    expect(text, position, '-');
    const int day = readNumber(text, position, 2);
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    if (position < text.size()) {
        expect(text, position, ' ');
        hour = readNumber(text, position, 2);
        expect(text, position, ':');
        minute = readNumber(text, position, 2);
        expect(text, position, ':');
        second = readNumber(text, position, 2);
        if (position < text.size()) {
            expect(text, position, '.');
            const auto fraction = text.substr(position);
            const auto value = platform::parseDouble("0." + std::string(fraction), '.');
            if (!value || fraction.find_first_not_of("0123456789") != std::string_view::npos)
                throw platform::EConvertError("'" + std::string(text) + "' is not a valid date and time");
            millisecond = static_cast<int>(std::nearbyint(*value * 1000.0));
        }
    }
    if (millisecond == 1000)
        return tslib::DateTimeAddDays(tslib::EncodeDateTime(year, month, day, hour, minute, second),
                                      1.0 / 86400.0);
    return tslib::EncodeDateTime(year, month, day, hour, minute, second, millisecond);
}

std::string SqlFloat(double value) {
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, error == std::errc() ? end : buffer);
}

} // namespace db
