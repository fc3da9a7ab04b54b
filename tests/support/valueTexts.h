#pragma once

// Value texts of record lines that every save must keep, bit for bit, with glibc's strtod as the
// oracle: exponents, the ends of the single-precision range, long decimals, bare separators, commas.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace testing_support {

struct TValueText {
    const char* text;
    char decimalSeparator;
};

inline const std::vector<TValueText>& ValueTexts() {
    static const std::vector<TValueText> texts = {
        {"1E-5", '.'},
        {"1.5e-7", '.'},
        {"1.4e-45", '.'}, // the smallest single
        {"-1.17549435e-38", '.'},
        {"3.4028235e38", '.'}, // the largest single's shortest texts
        {"3.40282347e38", '.'},
        {"-3.4028235E+38", '.'},
        {"1e-46", '.'},  // below the smallest single: 0
        {"1e-400", '.'}, // below the smallest double: 0
        {"4e-20", '.'},  // beyond the 18 decimals a precision can have
        {"0.1", '.'},
        {"1e22", '.'},
        {"12345678901234567", '.'}, // 17 digits
        {"0.12345678901234567", '.'},
        {"12345678901234567890", '.'}, // 20 digits
        {"1.2345678901234567890", '.'},
        {"16777217", '.'}, // halfway between two singles
        {"5.", '.'},
        {".5", '.'},
        {" 5", '.'},
        {"-0.000123", '.'},
        {"12.50", '.'},
        {"1,5e-7", ','},
        {"0,1", ','},
        {",5", ','},
        {"5,", ','},
        {"-2,75", ','},
    };
    return texts;
}

// The single strtod's double rounds to; the text with its separator made a point first.
inline float StrtodSingle(const TValueText& value) {
    std::string text = value.text;
    std::replace(text.begin(), text.end(), value.decimalSeparator, '.');
    return static_cast<float>(std::strtod(text.c_str(), nullptr));
}

// Equal bit for bit, but for the sign of a zero.
inline bool SameSingle(float a, float b) {
    return (a == 0 && b == 0) || std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// A monthly series text: the header with `separator` (records delimited by ';'), then one record a
// month from January 2001 for each value text of that separator, `rounds` times over, lines ended by
// `lineEnd`. The values of the records go to `values`.
inline std::string SeriesTextOfValues(char separator, const std::string& lineEnd,
                                      std::vector<TValueText>* values = nullptr, int rounds = 1) {
    std::string text = "Delimiter=\";\"" + lineEnd + "FlagDelimiter=\" \"" + lineEnd + "DecimalSeparator=\"" +
                       separator + "\"" + lineEnd + "DateFormat=\"yyyy-mm-dd hh:nn\"" + lineEnd +
                       "MUnit=\"hm3\"" + lineEnd + "Count=0" + lineEnd + "TimeStep=4" + lineEnd +
                       "DateOffset=" + lineEnd + "Flags=\"\"" + lineEnd + "Variable=0" + lineEnd +
                       "VariableType=Average" + lineEnd + "Title=\"Values\"" + lineEnd + lineEnd;
    int month = 0;
    for (int round = 0; round < rounds; ++round)
        for (const TValueText& value : ValueTexts()) {
            if (value.decimalSeparator != separator)
                continue;
            char date[32];
            std::snprintf(date, sizeof date, "%04d-%02d-01 00:00", 2001 + month / 12, 1 + month % 12);
            text += std::string(date) + ";" + value.text + ";" + lineEnd;
            ++month;
            if (values)
                values->push_back(value);
        }
    return text;
}

} // namespace testing_support
