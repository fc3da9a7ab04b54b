#pragma once

#include <string>

namespace platform {

// The process-wide number and date format settings the program's texts are read and written with.
// They start from neutral values (decimal point, ISO-like dates) and never from the C locale.
struct FormatSettings {
    char decimalSeparator = '.';
    char thousandSeparator = ',';
    char dateSeparator = '/';
    char timeSeparator = ':';
    std::string shortDateFormat = "yyyy/mm/dd";
    std::string longDateFormat = "dddd, d mmmm yyyy";
    std::string shortTimeFormat = "hh:nn";
    std::string longTimeFormat = "hh:nn:ss";

    bool operator==(const FormatSettings&) const = default;
};

// The one process-wide instance: read it freely, change it only through a guard or at start-up.
FormatSettings& formatSettings();

// Changes the process-wide settings for the guard's lifetime and restores them on every way out.
class FormatSettingsGuard {
public:
    FormatSettingsGuard();
    explicit FormatSettingsGuard(const FormatSettings& temporary);
    ~FormatSettingsGuard();
    FormatSettingsGuard(const FormatSettingsGuard&) = delete;
    FormatSettingsGuard& operator=(const FormatSettingsGuard&) = delete;

    // Sets only the decimal separator; the rest stays as it was.
    void setDecimalSeparator(char separator);

private:
    FormatSettings saved_;
};

} // namespace platform
