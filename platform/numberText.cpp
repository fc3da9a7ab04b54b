#include "platform/numberText.h"

#include "platform/exception.h"
#include "platform/formatSettings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <locale.h>
#include <stdexcept>
#include <stdlib.h>

namespace platform {

namespace {

std::string_view trimBlanks(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string nonFiniteText(double value) {
    if (std::isnan(value))
        return "NAN";
    return value < 0 ? "-INF" : "INF";
}

// A text of the usual shape of stored values, -ddd.dd with at most 15 digits, read without a copy: its
// digits are an exact integer and the power of ten an exact double, so their quotient is the correctly
// rounded value strtod gives. Nothing for any other text.
std::optional<double> plainDecimal(std::string_view text, char decimalSeparator) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    constexpr int kMaxDigits = 15;
    if (decimalSeparator != '.' && decimalSeparator != ',')
        return std::nullopt;
    std::size_t i = 0;
    const bool negative = text[0] == '-';
    if (negative)
        ++i;
    std::int64_t digits = 0;
    int count = 0;
    int fraction = -1;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == decimalSeparator && fraction < 0) {
            fraction = 0;
        } else if (c >= '0' && c <= '9') {
            if (++count > kMaxDigits)
                return std::nullopt;
            digits = digits * 10 + (c - '0');
            if (fraction >= 0)
                ++fraction;
        } else {
            return std::nullopt;
        }
    }
    // Digits on both sides of a separator, or no separator at all.
    if (count == 0 || fraction == 0 || (fraction > 0 && count == fraction))
        return std::nullopt;
    const double value = static_cast<double>(digits) / kPowersOfTen[std::max(fraction, 0)];
    return negative ? -value : value;
}

} // namespace

double roundHalfEven(double value) {
    return std::nearbyint(value);
}

char currentDecimalSeparator() {
    return formatSettings().decimalSeparator;
}

std::string formatFixed(double value, int decimals, char decimalSeparator) {
    std::string text;
    appendFixed(text, value, decimals, decimalSeparator);
    return text;
}

void appendFixed(std::string& out, double value, int decimals, char decimalSeparator) {
    if (!std::isfinite(value)) {
        out += nonFiniteText(value);
        return;
    }
    const int places = std::max(decimals, 0);
    // The text is written in place, with room for its longest form: a sign, the 309 integer digits of
    // the largest double, the separator and the places.
    constexpr std::size_t kIntegerRoom = 1 + std::numeric_limits<double>::max_exponent10 + 1;
    const std::size_t start = out.size();
    out.resize(start + kIntegerRoom + 1 + static_cast<std::size_t>(places));
    const auto result =
        std::to_chars(out.data() + start, out.data() + out.size(), value, std::chars_format::fixed, places);
    if (result.ec != std::errc())
        throw std::length_error("fixed notation longer than the room made for it");
    out.resize(static_cast<std::size_t>(result.ptr - out.data()));
    // A negative zero, or a negative value that rounds to zero, shows as zero: "-0.00" is no result.
    if (out[start] == '-' && out.find_first_of("123456789", start) == std::string::npos)
        out.erase(start, 1);
    if (decimalSeparator != '.')
        std::replace(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), '.', decimalSeparator);
}

std::string formatGeneral(double value, char decimalSeparator) {
    if (!std::isfinite(value))
        return nonFiniteText(value);
    if (value == 0)
        return "0";
    // Round to 15 significant digits first; the exponent of the rounded value picks the notation.
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific, 14);
    const std::string_view scientific(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    const auto ePos = scientific.find('e');
    int exponent = 0;
    const auto exponentText = scientific.substr(ePos + 1);
    std::from_chars(exponentText.data() + (exponentText.front() == '+' ? 1 : 0),
                    exponentText.data() + exponentText.size(), exponent);
    const bool negative = scientific.front() == '-';
    std::string digits;
    for (char c : scientific.substr(0, ePos))
        if (c >= '0' && c <= '9')
            digits.push_back(c);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string text = negative ? "-" : "";
    if (exponent < 15 && std::fabs(value) >= 1e-5) {
        if (exponent >= 0) {
            const auto integerDigits = static_cast<std::size_t>(exponent) + 1;
            if (digits.size() <= integerDigits) {
                text += digits + std::string(integerDigits - digits.size(), '0');
            } else {
                text += digits.substr(0, integerDigits);
                text += decimalSeparator;
                text += digits.substr(integerDigits);
            }
        } else {
            text += '0';
            text += decimalSeparator;
            text += std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        }
    } else {
        text += digits.substr(0, 1);
        if (digits.size() > 1) {
            text += decimalSeparator;
            text += digits.substr(1);
        }
        text += 'E' + std::to_string(exponent);
    }
    return text;
}

std::string formatInteger(std::int64_t value) {
    return std::to_string(value);
}

std::optional<double> parseDoubleOrInfinity(std::string_view text, char decimalSeparator) {
    text = trimBlanks(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // One sign only: "+-5" is no number.
        if (!text.empty() && (text.front() == '-' || text.front() == '+'))
            return std::nullopt;
    }
    if (text.empty())
        return std::nullopt;
    if (const auto value = plainDecimal(text, decimalSeparator))
        return value;
    std::string canonical;
    canonical.reserve(text.size());
    for (char c : text) {
        if (c == decimalSeparator)
            canonical.push_back('.');
        else if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == 'e' || c == 'E')
            canonical.push_back(c);
        else
            return std::nullopt;
    }
    // The C library's reading, whatever the process's locale: an underflow is the (possibly zero) value
    // it rounds to, an overflow an infinity of its sign. The characters above leave out its other forms
    // (hexadecimal, "inf", "nan", blanks).
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    char* end = nullptr;
    const double value = ::strtod_l(canonical.c_str(), &end, cLocale);
    if (end != canonical.c_str() + canonical.size())
        return std::nullopt;
    return value;
}

std::optional<double> parseDouble(std::string_view text, char decimalSeparator) {
    const auto value = parseDoubleOrInfinity(text, decimalSeparator);
    if (!value || std::isinf(*value))
        return std::nullopt;
    return value;
}

std::optional<std::int64_t> parseInteger(std::string_view text) {
    text = trimBlanks(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

double toDouble(std::string_view text, char decimalSeparator) {
    if (const auto value = parseDouble(text, decimalSeparator))
        return *value;
    throw EConvertError("'" + std::string(text) + "' is not a valid floating point value");
}

std::int32_t toInteger(std::string_view text) {
    const auto value = parseInteger(text);
    if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
        *value > std::numeric_limits<std::int32_t>::max())
        throw EConvertError("'" + std::string(text) + "' is not a valid integer value");
    return static_cast<std::int32_t>(*value);
}

} // namespace platform
