#include "platform/catalogue.h"
#include "platform/exception.h"
#include "platform/formatSettings.h"
#include "tslib/dates.h"

#include <array>
#include <optional>

// Reading date texts by an explicit format, and guessing the format of a text.
namespace tslib {

namespace {

constexpr std::string_view kMorningDesignator = "AM";
constexpr std::string_view kAfternoonDesignator = "PM";

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    return true;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

class DateTextParser {
public:
    DateTextParser(std::string_view format, std::string_view text) : format_(format), text_(text) {}

    TDateTime Parse() {
        ReadFormat(format_);
        if (pos_ != text_.size())
            TextError();
        if (!year_)
            FormatError();
        const int year = *year_;
        const int month = month_.value_or(1);
        const int day = day_.value_or(1);
        const int hour = hour_.value_or(0);
        const int minute = minute_.value_or(0);
        const int second = second_.value_or(0);
        const int millisecond = millisecond_.value_or(0);
        if (month < 1 || month > 12 || day > DaysInMonth(year, month) || hour > 23 || minute > 59 ||
            second > 59 || millisecond > 999)
            TextError();
        return EncodeDateTime(year, month, day, hour, minute, second, millisecond);
    }

private:
    [[noreturn]] void TextError() const {
        throw platform::EConvertError("'" + std::string(text_) + "' " +
                                      platform::tr("is not a valid date and time according to the format") +
                                      " '" + std::string(format_) + "'.");
    }
    [[noreturn]] void FormatError() const {
        throw platform::EConvertError("'" + std::string(format_) + "' " +
                                      platform::tr("is not a valid date format."));
    }
    [[noreturn]] static void NamesError() {
        throw platform::EConvertError(
            platform::tr("Converting days and months by day or month name is not supported."));
    }

    void Set(std::optional<int>& field, int value) {
        if (field)
            FormatError();
        field = value;
    }

    // Exactly `count` digits; with a count of 2 a single digit before a non-digit will do, and the end
    // of the text counts as a non-digit, so that 2004-2-5 reads as a date with the format yyyy-mm-dd.
    int ReadNumber(std::size_t count) {
        int value = 0;
        std::size_t read = 0;
        while (read < count && pos_ < text_.size() && IsDigit(text_[pos_])) {
            if (read == 9)
                TextError(); // more digits than any field can hold
            value = value * 10 + (text_[pos_] - '0');
            ++pos_;
            ++read;
        }
        if (read != count && !(count == 2 && read == 1))
            TextError();
        return value;
    }

    void ReadOneOf(char a, char b, char c) {
        if (pos_ >= text_.size() || (text_[pos_] != a && text_[pos_] != b && text_[pos_] != c))
            TextError();
        ++pos_;
    }

    void ReadLiteral(std::string_view literal) {
        if (!StartsWithIgnoringCase(text_.substr(pos_), literal))
            TextError();
        pos_ += literal.size();
    }

    // "AM/PM", "A/P" or "AMPM" at the start of `specifier`; returns the length of the specifier.
    std::size_t ReadDayHalf(std::string_view specifier) {
        std::array<std::string_view, 2> designators;
        std::size_t length = 0;
        if (StartsWithIgnoringCase(specifier, "am/pm")) {
            designators = {"AM", "PM"};
            length = 5;
        } else if (StartsWithIgnoringCase(specifier, "a/p")) {
            designators = {"A", "P"};
            length = 3;
        } else if (StartsWithIgnoringCase(specifier, "ampm")) {
            designators = {kMorningDesignator, kAfternoonDesignator};
            length = 4;
        } else {
            NamesError();
        }
        if (!hour_)
            FormatError();
        const std::string_view rest = text_.substr(pos_);
        if (StartsWithIgnoringCase(rest, designators[0])) {
            pos_ += designators[0].size();
            if (*hour_ == 12)
                hour_ = 0;
        } else if (StartsWithIgnoringCase(rest, designators[1])) {
            pos_ += designators[1].size();
            if (*hour_ != 12)
                *hour_ += 12;
        } else {
            TextError();
        }
        return length;
    }

    void ReadFormat(std::string_view format) {
        const auto& settings = platform::formatSettings();
        char lastLetter = 0;
        std::size_t i = 0;
        while (i < format.size()) {
            const char c = format[i];
            if (c == '"' || c == '\'') {
                const std::size_t end = format.find(c, i + 1);
                if (end == std::string_view::npos)
                    FormatError();
                ReadLiteral(format.substr(i + 1, end - i - 1));
                i = end + 1;
                continue;
            }
            if (c == '-' || c == '/' || c == ':' || c == ' ') {
                if (c == ' ')
                    ReadOneOf(' ', ' ', ' ');
                else if (c == ':')
                    ReadOneOf(':', ':', settings.timeSeparator);
                else
                    ReadOneOf('-', '/', settings.dateSeparator);
                ++i;
                continue;
            }
            const char letter = Lower(c);
            if (letter == 'a') {
                i += ReadDayHalf(format.substr(i));
                lastLetter = letter;
                continue;
            }
            std::size_t count = 1;
            while (i + count < format.size() && Lower(format[i + count]) == letter)
                ++count;
            ReadSpecifier(letter, count, lastLetter);
            lastLetter = letter;
            i += count;
        }
    }

    void ReadSpecifier(char letter, std::size_t count, char lastLetter) {
        const auto& settings = platform::formatSettings();
        switch (letter) {
        case 'y':
            if (count <= 2)
                Set(year_, ExpandTwoDigitYear(ReadNumber(count), DecodeDateTime(Now()).Year,
                                              kTwoDigitYearCenturyWindow));
            else
                Set(year_, ReadNumber(count));
            break;
        case 'm':
            if (lastLetter == 'h')
                Set(minute_, ReadNumber(count));
            else if (count >= 3)
                NamesError();
            else
                Set(month_, ReadNumber(count));
            break;
        case 'd':
            if (count == 5)
                ReadFormat(settings.shortDateFormat);
            else if (count <= 2)
                Set(day_, ReadNumber(count));
            else
                FormatError();
            break;
        case 'h':
            Set(hour_, ReadNumber(count));
            break;
        case 'n':
            Set(minute_, ReadNumber(count));
            break;
        case 's':
            Set(second_, ReadNumber(count));
            break;
        case 'z':
            Set(millisecond_, ReadNumber(count));
            break;
        case 't':
            ReadFormat(count == 1 ? settings.shortTimeFormat : settings.longTimeFormat);
            break;
        case 'c':
            ReadFormat(settings.shortDateFormat);
            ReadFormat(settings.longDateFormat);
            break;
        default:
            FormatError();
        }
    }

    std::string_view format_;
    std::string_view text_;
    std::size_t pos_ = 0;
    std::optional<int> year_, month_, day_, hour_, minute_, second_, millisecond_;
};

// The digits of text[first, first + count) as a number; -1 when one of them is not a digit.
int DigitsValue(std::string_view text, std::size_t first, std::size_t count) {
    int value = 0;
    for (std::size_t i = first; i < first + count; ++i) {
        if (!IsDigit(text[i]))
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

} // namespace

std::optional<TDateParts> RecordLineDateParts(std::string_view text) {
    if (text.size() != 16 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':')
        return std::nullopt;
    TDateParts p;
    p.Year = DigitsValue(text, 0, 4);
    p.Month = DigitsValue(text, 5, 2);
    p.Day = DigitsValue(text, 8, 2);
    p.Hour = DigitsValue(text, 11, 2);
    p.Minute = DigitsValue(text, 14, 2);
    if (p.Year < 1 || p.Month < 1 || p.Month > 12 || p.Day < 1 || p.Day > DaysInMonth(p.Year, p.Month) ||
        p.Hour < 0 || p.Hour > 23 || p.Minute < 0 || p.Minute > 59)
        return std::nullopt;
    return p;
}

TDateTime StrToDateTimeByFormat(std::string_view format, std::string_view text) {
    if (format == "yyyy-mm-dd hh:nn")
        if (const auto p = RecordLineDateParts(text))
            return EncodeDateTime(p->Year, p->Month, p->Day, p->Hour, p->Minute, 0);
    return DateTextParser(format.empty() ? std::string_view("c") : format, text).Parse();
}

std::string GuessDateFormat(std::string_view text, unsigned options) {
    if ((options & gdoHydrologicalYear) != 0) {
        try {
            StrToHydrologicalYear(text);
            return std::string(kHydrologicalYearFormat);
        } catch (const platform::EConvertError&) {
        }
    }
    const auto& settings = platform::formatSettings();
    const std::array<std::string, 7> formats = {"yyyy-mm-dd hh:nn",
                                                "yyyy-mm-dd",
                                                "yyyy-mm",
                                                "yyyy/mm",
                                                "yyyy",
                                                settings.shortDateFormat + " " + settings.shortTimeFormat,
                                                settings.shortDateFormat};
    for (const std::string& format : formats) {
        try {
            StrToDateTimeByFormat(format, text);
            return format;
        } catch (const platform::EConvertError&) {
        }
    }
    if ((options & gdoRaiseWhenUnknown) != 0)
        throw platform::EConvertError(std::string(text) + " " + platform::tr("is not a valid date/time."));
    return {};
}

TDateTime StrToHydrologicalYear(std::string_view text) {
    const bool shaped = text.size() == 7 && IsDigit(text[0]) && IsDigit(text[1]) && IsDigit(text[2]) &&
                        IsDigit(text[3]) && text[4] == '-' && IsDigit(text[5]) && IsDigit(text[6]);
    if (shaped) {
        const int year =
            ((text[0] - '0') * 10 + (text[1] - '0')) * 100 + (text[2] - '0') * 10 + (text[3] - '0');
        const int next = (text[5] - '0') * 10 + (text[6] - '0');
        if ((year % 100 + 1) % 100 == next)
            return EncodeDate(year, 10, 1);
    }
    throw platform::EConvertError(std::string(text) + " " + platform::tr("is not a valid hydrological year"));
}

} // namespace tslib
