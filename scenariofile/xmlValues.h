#pragma once

#include "tslib/dates.h"

#include <cstdint>
#include <string>
#include <string_view>

// The value encodings of the scenario document that writing and reading share.
namespace scenariofile {

// True when the bytes are well-formed UTF-8 as the Unicode standard defines it (no overlong forms, no
// surrogates, nothing above U+10FFFF), which is what the database takes.
bool IsWellFormedUtf8(std::string_view bytes);

// The position of the first NUL character of an XML text, written as a byte or as a character
// reference ("&#0;", "&#x0;"); npos when there is none.
std::size_t FindXmlNul(std::string_view text);

// The text without leading and trailing blanks and control characters.
std::string TrimXmlText(std::string_view text);

// "2005-01-01" and "2005-01-01 13:45" (seconds dropped); the year has no leading zeros.
std::string FormatXmlDate(tslib::TDateTime date);
std::string FormatXmlDateTime(tslib::TDateTime date);

// Year, month and day from the characters 1-4, 6-7 and 9-10 (the separators are not looked at); the
// date-time adds the hour from 12-13 and the minute from 15-16. EConvertError "<text>: This string
// cannot be converted to a date value." (or "... date and time value.").
tslib::TDateTime ParseXmlDate(std::string_view text);
tslib::TDateTime ParseXmlDateTime(std::string_view text);

// "-1" for true, "0" for false. Reading takes any integer (0 false, else true) and "true" or "false" in
// any letter case; EConvertError "'x' is not a valid boolean value" otherwise.
std::string FormatXmlBoolean(bool value);
bool ParseXmlBoolean(std::string_view text);

// The animation's discharge units 0, 1, 2 are stored as 1, 2, 3; a code outside 1..3 is a range error.
std::int32_t AnimUnitToFileCode(std::uint8_t unit);
std::uint8_t FileCodeToAnimUnit(std::int32_t code);

// Whether numbers can be read with this character between their integer and fractional digits: not a
// digit, sign, exponent letter, blank or control character, and a single byte.
bool IsUsableDecimalSeparator(char c);

} // namespace scenariofile
