#include "scenariofile/xmlValues.h"

#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/numberText.h"
#include "platform/utf8Text.h"
#include "tslib/textHelpers.h"

#include <optional>

namespace scenariofile {

namespace {

std::string twoDigits(int value) {
    return (value < 10 ? "0" : "") + platform::formatInteger(value);
}

// The decimal number in characters first..first+count-1 (1-based) of the text, within 0..65535.
std::optional<int> numberAt(std::string_view text, std::size_t first, std::size_t count) {
    if (text.size() < first - 1 + count)
        return std::nullopt;
    const auto value = platform::parseInteger(text.substr(first - 1, count));
    if (!value || *value < 0 || *value > 65535)
        return std::nullopt;
    return static_cast<int>(*value);
}

[[noreturn]] void dateError(std::string_view text, const char* message) {
    throw platform::EConvertError(std::string(text) + ": " + platform::tr(message));
}

constexpr const char* kNoDate = "This string cannot be converted to a date value.";
constexpr const char* kNoDateTime = "This string cannot be converted to a date and time value.";

tslib::TDateTime parseDateParts(std::string_view text, const char* message) {
    const auto year = numberAt(text, 1, 4);
    const auto month = numberAt(text, 6, 2);
    const auto day = numberAt(text, 9, 2);
    if (!year || !month || !day)
        dateError(text, message);
    try {
        return tslib::EncodeDate(*year, *month, *day);
    } catch (const platform::EConvertError&) {
        dateError(text, message);
    }
}

} // namespace

bool IsWellFormedUtf8(std::string_view bytes) {
    return platform::WellFormedUtf8Length(bytes) == bytes.size();
}

std::size_t FindXmlNul(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\0')
            return i;
        if (text.compare(i, 2, "&#") != 0)
            continue;
        std::size_t k = i + 2;
        if (k < text.size() && (text[k] == 'x' || text[k] == 'X'))
            ++k;
        const std::size_t digits = k;
        while (k < text.size() && text[k] == '0')
            ++k;
        if (k > digits && k < text.size() && text[k] == ';')
            return i;
    }
    return std::string_view::npos;
}

std::string TrimXmlText(std::string_view text) {
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

std::string FormatXmlDate(tslib::TDateTime date) {
    int year = 0, month = 0, day = 0;
    tslib::DecodeDate(date, year, month, day);
    return platform::formatInteger(year) + "-" + twoDigits(month) + "-" + twoDigits(day);
}

std::string FormatXmlDateTime(tslib::TDateTime date) {
    const tslib::TDateParts parts = tslib::DecodeDateTime(date);
    return platform::formatInteger(parts.Year) + "-" + twoDigits(parts.Month) + "-" + twoDigits(parts.Day) +
           " " + twoDigits(parts.Hour) + ":" + twoDigits(parts.Minute);
}

tslib::TDateTime ParseXmlDate(std::string_view text) {
    return parseDateParts(text, kNoDate);
}

tslib::TDateTime ParseXmlDateTime(std::string_view text) {
    const tslib::TDateTime date = parseDateParts(text, kNoDateTime);
    const auto hour = numberAt(text, 12, 2);
    const auto minute = numberAt(text, 15, 2);
    if (!hour || !minute)
        dateError(text, kNoDateTime);
    try {
        return date + tslib::EncodeTime(*hour, *minute, 0, 0);
    } catch (const platform::EConvertError&) {
        dateError(text, kNoDateTime);
    }
}

std::string FormatXmlBoolean(bool value) {
    return value ? "-1" : "0";
}

bool ParseXmlBoolean(std::string_view text) {
    if (const auto number = platform::parseInteger(text))
        return *number != 0;
    const std::string_view word = tslib::TrimBlanks(text);
    if (tslib::SameText(word, "true"))
        return true;
    if (tslib::SameText(word, "false"))
        return false;
    throw platform::EConvertError("'" + std::string(text) + "' is not a valid boolean value");
}

std::int32_t AnimUnitToFileCode(std::uint8_t unit) {
    return unit + 1;
}

std::uint8_t FileCodeToAnimUnit(std::int32_t code) {
    if (code < 1 || code > 3)
        throw platform::ERangeError();
    return static_cast<std::uint8_t>(code - 1);
}

bool IsUsableDecimalSeparator(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte >= 0x7F)
        return false;
    return !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != 'e' && c != 'E';
}

} // namespace scenariofile
