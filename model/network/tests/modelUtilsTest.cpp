#include "model/network/modelUtils.h"

#include "model/network/stepCalendar.h"
#include "model/testing/modelFixture.h"
#include "platform/exception.h"
#include "tslib/dates.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

using namespace model;

TEST(ModelUtilsTest, MonthAfterMovesByCalendarMonths) {
    // Expected months from Python's datetime with the day clamped to the month's length.
    struct Case {
        int year, month, day, months, expected;
    };
    const std::vector<Case> cases{
        {2005, 12, 15, 1, 1},   // 2006-01-15
        {2005, 1, 31, 1, 2},    // 2005-02-28
        {2005, 1, 1, 0, 1},     // 2005-01-01
        {2005, 1, 1, 35, 12},   // 2007-12-01
        {2005, 1, 1, 36, 1},    // 2008-01-01
        {2004, 2, 29, -12, 2},  // 2003-02-28
        {2005, 3, 31, -1, 2},   // 2005-02-28
        {2005, 1, 1, -1, 12},   // 2004-12-01
        {2005, 1, 1, -13, 12},  // 2003-12-01
        {2000, 1, 31, 119, 12}, // 2009-12-31
        {1899, 12, 30, 1, 1},   // 1900-01-30
        // Past the last year a date can hold, by hand: 120000 months are 10000 whole years, and
        // 119999 = 9999 x 12 + 11 months on from March is February.
        {2005, 1, 1, 120000, 1},
        {2005, 3, 15, 119999, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MonthAfter(c.months, tslib::EncodeDate(c.year, c.month, c.day)), c.expected)
            << c.year << "-" << c.month << "-" << c.day << " + " << c.months;
}

TEST(ModelUtilsTest, Names) {
    struct Case {
        int month;
        const char* name;
        const char* shortName;
    };
    for (const Case& c : {Case{1, "January", "Jan"}, Case{12, "December", "Dec"}, Case{13, "January", "Jan"},
                          Case{0, "Unknown month", " ? "}, Case{-11, "January", "Jan"},
                          Case{std::numeric_limits<std::int32_t>::min(), "Unknown month", " ? "}}) {
        EXPECT_EQ(MonthName(c.month), c.name) << c.month;
        EXPECT_EQ(MonthShortName(c.month), c.shortName) << c.month;
    }
    const std::vector<std::string> categories{
        "Unknown target", "Irrigation",  "Water supply", "Min. flow",        "Max. flow",     "Const. flow",
        "Min. volume",    "Max. volume", "No spill",     "Power generation", "Unknown target"};
    for (std::size_t category = 0; category < categories.size(); ++category)
        EXPECT_EQ(TargetCategoryName(static_cast<std::uint8_t>(category)), categories[category]);
}

TEST(ModelUtilsTest, ElapsedTime) {
    const TDateTime start = tslib::EncodeDateTime(2005, 1, 1, 10, 0, 0);
    struct Case {
        TDateTime end;
        const char* text;
    };
    for (const Case& c : {Case{tslib::EncodeDateTime(2005, 1, 1, 11, 2, 5), "1h 2' 5\" "},
                          Case{tslib::EncodeDateTime(2005, 1, 1, 10, 0, 59), "0' 59\" "},
                          Case{tslib::EncodeDateTime(2005, 1, 1, 10, 0, 59, 600), "0' 59\" "},
                          Case{tslib::EncodeDateTime(2005, 1, 2, 9, 59, 59), "23h 59' 59\" "},
                          Case{tslib::EncodeDateTime(2005, 1, 3, 10, 0, 0), "48h 0' 0\" "}}) {
        EXPECT_EQ(ElapsedTimeToStr(start, c.end), c.text);
        EXPECT_EQ(ElapsedTimeToStr(c.end, start), c.text);
    }
    EXPECT_EQ(SecondSpan(start, tslib::EncodeDateTime(2005, 1, 1, 11, 2, 5)), 3725);
    EXPECT_EQ(MinuteSpan(start, tslib::EncodeDateTime(2005, 1, 1, 11, 2, 5)), 62);
}

TEST(ModelUtilsTest, MinOfArrayKeepsTheFirstSmallest) {
    int index = 7;
    EXPECT_EQ(MinOfArray(std::vector<double>{3, 1, 1}, index), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(MinOfArray(std::vector<double>{}, index), -1);
    EXPECT_EQ(index, -1);
}

TEST(ModelUtilsTest, OrderOfMagnitude) {
    struct Case {
        double x;
        int order;
    };
    for (const Case& c : {Case{0, 0}, Case{9.99, 0}, Case{10, 1}, Case{-0.5, -1}, Case{0.05, -2},
                          Case{123, 2}, Case{1.7e308, 308}})
        EXPECT_EQ(OrderOfMagnitude(c.x), c.order) << c.x;
    EXPECT_EQ(OrderOfMagnitudeDifference(123, 0.05), 4);
    EXPECT_EQ(OrderOfMagnitudeDifference(0.05, 123), 4);
    EXPECT_THROW(OrderOfMagnitude(std::numeric_limits<double>::infinity()), platform::EInvalidOp);
    EXPECT_THROW(OrderOfMagnitude(std::nan("")), platform::EInvalidOp);
}

TEST(ModelUtilsTest, PercentileValueCountsFromTheTop) {
    const std::vector<double> values{5, 1, 3};
    struct Case {
        double percentage, value;
    };
    // k = 2 - round(2p/100), halves to even: p 25 gives round(0.5) = 0, p 75 round(1.5) = 2.
    for (const Case& c : {Case{50, 3}, Case{0, 5}, Case{100, 1}, Case{25, 5}, Case{75, 1}, Case{74, 3}})
        EXPECT_EQ(PercentileValue(values, c.percentage), c.value) << c.percentage;
    EXPECT_EQ(values, (std::vector<double>{5, 1, 3}));
    for (double percentage : {-50.0, 150.0, std::nan("")})
        EXPECT_THROW(PercentileValue(values, percentage), platform::ERangeError) << percentage;
    EXPECT_THROW(PercentileValue(std::vector<double>{}, 0), platform::ERangeError);
    EXPECT_THROW(PercentileValue(std::vector<double>{}, 100), platform::ERangeError);
}

TEST(ModelUtilsTest, DatabaseStatusText) {
    EXPECT_EQ(DatabaseStatusText(), "No database");
    model_testing::FakeDatabase database;
    ScopedModelPorts ports(nullptr, &database, &database);
    EXPECT_EQ(DatabaseStatusText(), "User: hydro  Database: water@db.example");
}

} // namespace
