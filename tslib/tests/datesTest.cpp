#include "tslib/dates.h"

#include "platform/exception.h"
#include "platform/formatSettings.h"

#include <gtest/gtest.h>

namespace {

using namespace tslib;

// Installs a fixed clock for one test.
class FixedClock {
public:
    explicit FixedClock(TDateTime now) : previous_(SetClock([now] { return now; })) {}
    ~FixedClock() { SetClock(previous_); }

private:
    TClock previous_;
};

struct CalendarCase {
    int year, month, day, hour, minute, second;
    std::int64_t days;    // whole days since 1899-12-30 (Python datetime)
    std::int64_t seconds; // seconds into that day
};

// Day counts and times computed with Python's datetime against datetime(1899, 12, 30).
const CalendarCase kCalendar[] = {
    {2000, 1, 1, 0, 0, 0, 36526, 0},
    {2004, 2, 29, 13, 45, 30, 38046, 49530},
    {1900, 3, 1, 0, 0, 0, 61, 0},
    {1, 1, 1, 0, 0, 0, -693593, 0},
    {9999, 12, 31, 23, 59, 59, 2958465, 86399},
    {1970, 1, 1, 6, 0, 0, 25569, 21600},
    {2024, 12, 31, 23, 59, 0, 45657, 86340},
    {1899, 12, 29, 6, 0, 0, -1, 21600},
};

TEST(DatesTest, EncodesAndDecodesLikeTheProlepticCalendar) {
    for (const auto& c : kCalendar) {
        const TDateTime date = EncodeDateTime(c.year, c.month, c.day, c.hour, c.minute, c.second);
        const double time = static_cast<double>(c.seconds) / 86400;
        const double expected = c.days >= 0 ? c.days + time : c.days - time;
        EXPECT_NEAR(date, expected, 1e-9) << c.year << "-" << c.month << "-" << c.day;
        const TDateParts p = DecodeDateTime(date);
        EXPECT_EQ((std::vector<int>{p.Year, p.Month, p.Day, p.Hour, p.Minute, p.Second}),
                  (std::vector<int>{c.year, c.month, c.day, c.hour, c.minute, c.second}));
    }
}

TEST(DatesTest, NegativeDatesCountDaysBackwardsAndTimeForwards) {
    EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0), -1.25);
    EXPECT_EQ(ToLinear(-1.25), -0.75);
    EXPECT_EQ(FromLinear(-0.75), -1.25);
    EXPECT_EQ(FromLinear(-2.0), -2.0);
    EXPECT_EQ(FromLinear(ToLinear(-2.5)), -2.5);
    const TDateTime lastSecond = EncodeDateTime(1899, 12, 29, 23, 59, 59);
    EXPECT_EQ(DateTimeDiffSeconds(lastSecond, 0.0), -1);
    EXPECT_EQ(DateTimeDiffSeconds(DateTimeAddDays(lastSecond, 1.0 / 86400), 0.0), 0);
    EXPECT_EQ(DateTimeDiffSeconds(EncodeDate(1900, 1, 1), EncodeDate(1899, 12, 1)), 31 * 86400);
    // A negative date's time of day rounds forward into the next day.
    EXPECT_EQ(DateTimeDiffSeconds(RoundToSeconds(EncodeDateTime(1899, 12, 28, 23, 59, 59, 800)),
                                  EncodeDate(1899, 12, 29)),
              0);
}

TEST(DatesTest, RoundsToTheNearestSecond) {
    const TDateTime noon = EncodeDateTime(2000, 1, 1, 12, 0, 0);
    EXPECT_EQ(DateTimeDiffSeconds(RoundToSeconds(noon + 0.4 / 86400), noon), 0);
    EXPECT_EQ(DateTimeDiffSeconds(RoundToSeconds(noon + 0.6 / 86400), noon), 1);
}

TEST(DatesTest, IncMonthClampsTheDayAndKeepsTheTime) {
    struct Case {
        TDateTime from;
        int months;
        TDateTime expected;
    };
    const Case cases[] = {
        {EncodeDate(2000, 1, 31), 1, EncodeDate(2000, 2, 29)},
        {EncodeDate(2001, 1, 31), 1, EncodeDate(2001, 2, 28)},
        {EncodeDate(2000, 3, 31), -1, EncodeDate(2000, 2, 29)},
        {EncodeDate(1999, 12, 15), 1, EncodeDate(2000, 1, 15)},
        {EncodeDate(2000, 1, 15), -13, EncodeDate(1998, 12, 15)},
        {EncodeDateTime(1899, 11, 30, 6, 0, 0), 1, EncodeDateTime(1899, 12, 30, 6, 0, 0)},
        {EncodeDateTime(2000, 2, 29, 18, 30, 0), 12, EncodeDateTime(2001, 2, 28, 18, 30, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateTimeDiffSeconds(IncMonth(c.from, c.months), c.expected), 0)
            << FormatDateTime("yyyy-mm-dd", c.from);
}

TEST(DatesTest, CalendarHelpers) {
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_EQ(DaysInMonth(2004, 2), 29);
    EXPECT_EQ(DayOfWeek(EncodeDate(2000, 1, 1)), 7);  // Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 7, 14)), 1); // Sunday
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 24)), 1);
    EXPECT_THROW(EncodeDate(2001, 2, 29), platform::EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0), platform::EConvertError);
    EXPECT_EQ(HydrologicalYearOf(EncodeDate(2005, 9, 30)), 2004);
    EXPECT_EQ(HydrologicalYearOf(EncodeDate(2005, 10, 1)), 2005);
}

TEST(DatesTest, FormatsWithTheLocaleSeparators) {
    platform::FormatSettings settings;
    settings.dateSeparator = '.';
    settings.shortDateFormat = "dd/mm/yyyy";
    settings.longTimeFormat = "hh:nn:ss";
    platform::FormatSettingsGuard guard(settings);
    const TDateTime date = EncodeDateTime(2004, 2, 9, 7, 5, 3, 45);
    EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", date), "2004-02-09 07:05");
    EXPECT_EQ(FormatDateTime("yy/m/d h:mm:s.zzz", date), "04.2.9 7:05:3.045");
    EXPECT_EQ(FormatDateTime("yyyy 'at' hh\"h\"", date), "2004 at 07h");
    EXPECT_EQ(DateTimeToStr(date), "09.02.2004 07:05:03");
    EXPECT_EQ(DateTimeToStr(EncodeDate(2004, 2, 9)), "09.02.2004");
}

TEST(DatesTest, ClockCanBeReplaced) {
    FixedClock clock(EncodeDateTime(2025, 6, 1, 15, 30, 0));
    EXPECT_EQ(DateTimeDiffSeconds(Now(), EncodeDateTime(2025, 6, 1, 15, 30, 0)), 0);
    EXPECT_EQ(Date(), EncodeDate(2025, 6, 1));
}

struct ParseCase {
    const char* format;
    const char* text;
    TDateTime expected; // < -1e6: refused
};

constexpr TDateTime kRefused = -1e9;

TEST(StrToDateTimeByFormatTest, AcceptsAndRefusesAsTheRulesSay) {
    FixedClock clock(EncodeDate(2025, 6, 1));
    const ParseCase cases[] = {
        {"yyyy-mm-dd hh:nn", "2004-02-29 00:00", EncodeDate(2004, 2, 29)},
        {"yyyy-mm-dd hh:nn", "2004-02-30 00:00", kRefused},
        {"yyyy-mm-dd", "2004-2-5", EncodeDate(2004, 2, 5)},
        {"yyyy-mm-dd", "2004-02-05 10:00", kRefused},
        {"yyyy-mm-dd", "2004/02/05", EncodeDate(2004, 2, 5)},
        {"yyyy-mm-dd", "2004-13-05", kRefused},
        {"yyyy-mm-dd", "04-02-05", kRefused},
        {"yyyy", "2004", EncodeDate(2004, 1, 1)},
        {"yyyy-mm", "2004-05", EncodeDate(2004, 5, 1)},
        {"YYYY-MM-DD HH:NN:SS", "2004-05-06 23:59:59", EncodeDateTime(2004, 5, 6, 23, 59, 59)},
        {"yyyy-mm-dd hh:nn", "2004-05-06 24:00", kRefused},
        {"yyyy hh:mm", "2004 10:45", EncodeDateTime(2004, 1, 1, 10, 45, 0)},
        {"yyyy-mm-dd hh:nn AM/PM", "2004-02-05 12:30 am", EncodeDateTime(2004, 2, 5, 0, 30, 0)},
        {"yyyy-mm-dd hh:nn AM/PM", "2004-02-05 12:30 PM", EncodeDateTime(2004, 2, 5, 12, 30, 0)},
        {"yyyy-mm-dd hh:nn a/p", "2004-02-05 01:30 p", EncodeDateTime(2004, 2, 5, 13, 30, 0)},
        {"yyyy-mm-dd hh:nn ampm", "2004-02-05 01:30 XM", kRefused},
        {"yyyy'T'hh", "2004t10", EncodeDateTime(2004, 1, 1, 10, 0, 0)},
        {"dd-mm-yy", "01-02-76", EncodeDate(1976, 2, 1)},
        {"dd-mm-yy", "01-02-75", EncodeDate(2075, 2, 1)},
        {"yyyy-mm-dd hh:nn:ss zzz", "2004-05-06 10:00:00 250", EncodeDateTime(2004, 5, 6, 10, 0, 0, 250)},
    };
    for (const auto& c : cases) {
        if (c.expected == kRefused) {
            EXPECT_THROW(StrToDateTimeByFormat(c.format, c.text), platform::EConvertError) << c.text;
        } else {
            EXPECT_EQ(StrToDateTimeByFormat(c.format, c.text), c.expected) << c.format << " / " << c.text;
        }
    }
}

std::string ParseError(std::string_view format, std::string_view text) {
    try {
        StrToDateTimeByFormat(format, text);
    } catch (const platform::EConvertError& e) {
        return e.what();
    }
    return "accepted";
}

TEST(StrToDateTimeByFormatTest, ReportsTextFormatAndNameErrors) {
    EXPECT_EQ(ParseError("yyyy-mm-dd", "2004-02-05 10:00"),
              "'2004-02-05 10:00' is not a valid date and time according to the format 'yyyy-mm-dd'.");
    const std::pair<const char*, const char*> badFormats[] = {
        {"dd.mm.yyyy", "05.02.2004"}, {"yyyy yyyy", "2004 2004"}, {"mm-dd", "02-05"},
        {"AM/PM hh", "AM 10"},        {"yyyy-ddd", "2004-123"},   {"yyyy 'x", "2004 x"}};
    for (const auto& [format, text] : badFormats)
        EXPECT_EQ(ParseError(format, text), "'" + std::string(format) + "' is not a valid date format.");
    EXPECT_EQ(ParseError("yyyy-mmm", "2004-Feb"),
              "Converting days and months by day or month name is not supported.");
    EXPECT_EQ(ParseError("yyyy am", "2004 am"),
              "Converting days and months by day or month name is not supported.");
    EXPECT_EQ(ParseError("yyyy-mm-dd", "2004-02-00"), "Invalid argument to date encode");
}

TEST(StrToDateTimeByFormatTest, ReadsTheLocaleFormatsAndSeparators) {
    platform::FormatSettings settings;
    settings.dateSeparator = '.';
    settings.timeSeparator = 'h';
    settings.shortDateFormat = "dd/mm/yyyy";
    settings.shortTimeFormat = "hh:nn";
    platform::FormatSettingsGuard guard(settings);
    EXPECT_EQ(StrToDateTimeByFormat("ddddd t", "06.05.2004 10h15"), EncodeDateTime(2004, 5, 6, 10, 15, 0));
    EXPECT_EQ(StrToDateTimeByFormat("yyyy-mm-dd", "2004.05.06"), EncodeDate(2004, 5, 6));
}

TEST(ExpandTwoDigitYearTest, FollowsTheCenturyWindow) {
    EXPECT_EQ(ExpandTwoDigitYear(76, 2025, 50), 1976);
    EXPECT_EQ(ExpandTwoDigitYear(75, 2025, 50), 2075);
    EXPECT_EQ(ExpandTwoDigitYear(29, 2080, 50), 2129);
    EXPECT_EQ(ExpandTwoDigitYear(30, 2080, 50), 2030);
    EXPECT_EQ(ExpandTwoDigitYear(99, 2025, 0), 2099);
}

TEST(GuessDateFormatTest, PicksTheFirstFormatThatReadsTheText) {
    platform::FormatSettings settings;
    settings.shortDateFormat = "dd/mm/yyyy";
    settings.shortTimeFormat = "hh:nn";
    platform::FormatSettingsGuard guard(settings);
    struct Case {
        const char* text;
        unsigned options;
        const char* expected;
    };
    const Case cases[] = {
        {"2004-05", gdoHydrologicalYear, "aaaa-bb"},
        {"2004-05", gdoNone, "yyyy-mm"},
        {"2004-05-06 10:00", gdoNone, "yyyy-mm-dd hh:nn"},
        {"2004-05-06", gdoNone, "yyyy-mm-dd"},
        {"2004", gdoHydrologicalYear, "yyyy"},
        {"06/05/2004 10:00", gdoNone, "dd/mm/yyyy hh:nn"},
        {"06/05/2004", gdoNone, "dd/mm/yyyy"},
        {"nonsense", gdoNone, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GuessDateFormat(c.text, c.options), c.expected) << c.text;
    try {
        GuessDateFormat("nonsense", gdoRaiseWhenUnknown);
        FAIL();
    } catch (const platform::EConvertError& e) {
        EXPECT_STREQ(e.what(), "nonsense is not a valid date/time.");
    }
}

TEST(StrToHydrologicalYearTest, ReadsOnlyConsecutiveYears) {
    EXPECT_EQ(StrToHydrologicalYear("1999-00"), EncodeDate(1999, 10, 1));
    EXPECT_EQ(StrToHydrologicalYear("2004-05"), EncodeDate(2004, 10, 1));
    for (const char* text : {"1999-01", "199-00", "1999/00", "1999-001", "abcd-ef", ""}) {
        try {
            StrToHydrologicalYear(text);
            FAIL() << text;
        } catch (const platform::EConvertError& e) {
            EXPECT_EQ(e.what(), std::string(text) + " is not a valid hydrological year");
        }
    }
}

} // namespace
