#include "platform/textFormat.h"

#include "platform/exception.h"
#include "platform/formatSettings.h"
#include "platform/numberText.h"

#include <cmath>

namespace platform {

namespace {

struct Spec {
    bool leftJustify = false;
    int width = -1;
    int precision = -1;
    char conversion = 0;
};

[[noreturn]] void badFormat(std::string_view pattern) {
    throw EConvertError("Format '" + std::string(pattern) + "' invalid or incompatible with argument");
}

int readNumber(std::string_view pattern, std::size_t& pos) {
    int value = 0;
    while (pos < pattern.size() && pattern[pos] >= '0' && pattern[pos] <= '9')
        value = value * 10 + (pattern[pos++] - '0');
    return value;
}

std::string withThousands(double value, int decimals) {
    const auto& settings = formatSettings();
    std::string fixed = formatFixed(std::fabs(value), decimals, '.');
    const auto point = fixed.find('.');
    const std::string integer = fixed.substr(0, point);
    std::string grouped;
    for (std::size_t i = 0; i < integer.size(); ++i) {
        if (i > 0 && (integer.size() - i) % 3 == 0)
            grouped += settings.thousandSeparator;
        grouped += integer[i];
    }
    if (point != std::string::npos)
        grouped += settings.decimalSeparator + fixed.substr(point + 1);
    const bool showsNonZero = fixed.find_first_not_of("0.") != std::string::npos;
    return (value < 0 && showsNonZero ? "-" : "") + grouped;
}

std::string convert(std::string_view pattern, const Spec& spec, const FormatArg& arg) {
    const auto* integer = std::get_if<std::int64_t>(&arg);
    const auto* real = std::get_if<double>(&arg);
    const auto* text = std::get_if<std::string>(&arg);
    switch (spec.conversion) {
    case 's':
        if (!text)
            badFormat(pattern);
        return spec.precision >= 0 ? text->substr(0, static_cast<std::size_t>(spec.precision)) : *text;
    case 'd':
    case 'u':
    case 'x': {
        if (!integer || (spec.conversion == 'u' && *integer < 0))
            badFormat(pattern);
        std::string digits;
        if (spec.conversion == 'x') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            auto bits = static_cast<std::uint64_t>(*integer);
            do {
                digits.insert(digits.begin(), kHex[bits & 15]);
                bits >>= 4;
            } while (bits != 0);
        } else {
            digits = formatInteger(*integer < 0 ? -*integer : *integer);
        }
        if (spec.precision > static_cast<int>(digits.size()))
            digits.insert(0, static_cast<std::size_t>(spec.precision) - digits.size(), '0');
        return (*integer < 0 && spec.conversion == 'd' ? "-" : "") + digits;
    }
    case 'f':
    case 'g':
    case 'n': {
        if (!real)
            badFormat(pattern);
        if (spec.conversion == 'f')
            return formatFixed(*real, spec.precision < 0 ? 2 : spec.precision);
        if (spec.conversion == 'n')
            return withThousands(*real, spec.precision < 0 ? 2 : spec.precision);
        return formatGeneral(*real);
    }
    default:
        badFormat(pattern);
    }
}

} // namespace

std::string formatTextArgs(std::string_view pattern, const std::vector<FormatArg>& args) {
    std::string out;
    std::size_t next = 0;
    for (std::size_t pos = 0; pos < pattern.size(); ++pos) {
        if (pattern[pos] != '%') {
            out += pattern[pos];
            continue;
        }
        if (++pos >= pattern.size())
            badFormat(pattern);
        if (pattern[pos] == '%') {
            out += '%';
            continue;
        }
        Spec spec;
        if (pattern[pos] == '-') {
            spec.leftJustify = true;
            ++pos;
        }
        if (pos < pattern.size() && pattern[pos] >= '0' && pattern[pos] <= '9')
            spec.width = readNumber(pattern, pos);
        if (pos < pattern.size() && pattern[pos] == '.') {
            ++pos;
            spec.precision = readNumber(pattern, pos);
        }
        if (pos >= pattern.size() || next >= args.size())
            badFormat(pattern);
        spec.conversion = static_cast<char>(pattern[pos] | 0x20); // upper case reads as lower: "%D" as "%d"
        std::string field = convert(pattern, spec, args[next++]);
        if (spec.width > static_cast<int>(field.size())) {
            const std::string padding(static_cast<std::size_t>(spec.width) - field.size(), ' ');
            field = spec.leftJustify ? field + padding : padding + field;
        }
        out += field;
    }
    return out;
}

} // namespace platform
