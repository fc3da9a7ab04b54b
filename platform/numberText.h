#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Number text that never depends on the C locale: the decimal separator is always explicit,
// by default the process-wide one of formatSettings().
namespace platform {

// Sends halves to the even neighbour, as all rounding in the program does.
double roundHalfEven(double value);

// The process-wide decimal separator, for the default arguments below.
char currentDecimalSeparator();

// Fixed notation with exactly `decimals` digits after the separator ("-0.50"); a value that shows as zero
// has no sign ("0.00" for -0.0 and -0.001).
std::string formatFixed(double value, int decimals, char decimalSeparator = currentDecimalSeparator());
// formatFixed's text appended to `out`, without a text of its own: a file writes one per record.
void appendFixed(std::string& out, double value, int decimals, char decimalSeparator);

// The shortest text of at most 15 significant digits: fixed notation while the exponent is below 15
// and the magnitude at least 1e-5, else scientific as in "1.5E-7" or "1E20". NaN and infinities
// come out as "NAN", "INF" and "-INF".
std::string formatGeneral(double value, char decimalSeparator = currentDecimalSeparator());

std::string formatInteger(std::int64_t value);

// Parsing accepts surrounding blanks, one sign, the given separator and an exponent; nothing else
// (no "inf", no "nan", no thousands separators). The value is the C library's strtod's: correctly
// rounded, and a number below the smallest double reads as what strtod makes of it (0 for "1e-400").
// nullopt when the text is not such a number or lies beyond the largest double.
std::optional<double> parseDouble(std::string_view text, char decimalSeparator = currentDecimalSeparator());
// The same, with a number beyond the largest double read as an infinity of its sign, as strtod reads it.
std::optional<double> parseDoubleOrInfinity(std::string_view text,
                                            char decimalSeparator = currentDecimalSeparator());
std::optional<std::int64_t> parseInteger(std::string_view text);

// The same, raising EConvertError with the message users know:
// "'x' is not a valid floating point value" / "'x' is not a valid integer value".
double toDouble(std::string_view text, char decimalSeparator = currentDecimalSeparator());
std::int32_t toInteger(std::string_view text);

} // namespace platform
