#include "scenariofile/xmlValues.h"

#include "platform/exception.h"
#include "tslib/dates.h"

#include <gtest/gtest.h>

namespace {

using namespace scenariofile;
using tslib::EncodeDate;
using tslib::EncodeDateTime;

TEST(XmlValuesTest, DatesAreReadFromFixedPositions) {
    struct Case {
        const char* text;
        tslib::TDateTime expected;
    };
    const Case cases[] = {
        {"2005-01-01", EncodeDate(2005, 1, 1)},
        // The separators are not looked at.
        {"2005/01/01", EncodeDate(2005, 1, 1)},
        {"2004x02y29", EncodeDate(2004, 2, 29)},
        {"1899-12-30", 0},
        // Characters after the date are ignored.
        {"2010-02-10 12:00", EncodeDate(2010, 2, 10)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseXmlDate(c.text), c.expected) << c.text;
}

TEST(XmlValuesTest, DatesThatCannotBeReadGiveTheDateMessage) {
    for (const char* text :
         {"05-01-2005", "2005-13-01", "2005-02-29", "2005-01-1", "", "-005-01-01", "2005-00-10"}) {
        try {
            ParseXmlDate(text);
            ADD_FAILURE() << text;
        } catch (const platform::EConvertError& error) {
            EXPECT_EQ(error.message(),
                      std::string(text) + ": This string cannot be converted to a date value.");
        }
    }
}

TEST(XmlValuesTest, DateTimesAddHourAndMinute) {
    EXPECT_EQ(ParseXmlDateTime("2021-03-04 05:06"), EncodeDateTime(2021, 3, 4, 5, 6, 0));
    for (const char* text : {"2021-03-04", "2021-03-04 24:00", "2021-03-04 05:60", "2021-13-04 05:06"}) {
        try {
            ParseXmlDateTime(text);
            ADD_FAILURE() << text;
        } catch (const platform::EConvertError& error) {
            EXPECT_EQ(error.message(),
                      std::string(text) + ": This string cannot be converted to a date and time value.");
        }
    }
}

TEST(XmlValuesTest, DatesAreWrittenWithTwoDigitMonthsAndDaysAndNoSeconds) {
    EXPECT_EQ(FormatXmlDate(EncodeDate(2005, 1, 1)), "2005-01-01");
    EXPECT_EQ(FormatXmlDate(EncodeDateTime(1999, 12, 31, 23, 59, 59)), "1999-12-31");
    EXPECT_EQ(FormatXmlDateTime(EncodeDateTime(2021, 3, 4, 5, 6, 59)), "2021-03-04 05:06");
    EXPECT_EQ(FormatXmlDateTime(0), "1899-12-30 00:00");
}

TEST(XmlValuesTest, BooleansAndTheirTexts) {
    EXPECT_EQ(FormatXmlBoolean(true), "-1");
    EXPECT_EQ(FormatXmlBoolean(false), "0");
    struct Case {
        const char* text;
        bool expected;
    };
    for (const Case& c :
         {Case{"-1", true}, Case{"0", false}, Case{"1", true}, Case{"True", true}, Case{"FALSE", false}})
        EXPECT_EQ(ParseXmlBoolean(c.text), c.expected) << c.text;
    for (const char* text : {"", "yes", "-1x", "0.0"})
        EXPECT_THROW(ParseXmlBoolean(text), platform::EConvertError) << text;
}

TEST(XmlValuesTest, TrimmingRemovesBlanksAndControlCharactersAtTheEnds) {
    EXPECT_EQ(TrimXmlText(" \t\r\n Mornos lake \x01\n"), "Mornos lake");
    EXPECT_EQ(TrimXmlText("a\r\nb"), "a\r\nb");
    EXPECT_EQ(TrimXmlText(" \t "), "");
}

TEST(XmlValuesTest, AnimationUnitsAreStoredOneHigher) {
    for (std::uint8_t unit = 0; unit < 3; ++unit)
        EXPECT_EQ(FileCodeToAnimUnit(AnimUnitToFileCode(unit)), unit);
    EXPECT_EQ(AnimUnitToFileCode(0), 1);
    EXPECT_THROW(FileCodeToAnimUnit(0), platform::ERangeError);
    EXPECT_THROW(FileCodeToAnimUnit(4), platform::ERangeError);
}

TEST(XmlValuesTest, DecimalSeparatorsThatCanSeparateDigits) {
    for (char c : {'.', ',', '\''})
        EXPECT_TRUE(IsUsableDecimalSeparator(c)) << c;
    for (char c : {'5', '-', '+', 'e', 'E', ' ', '\t', '\xCE'})
        EXPECT_FALSE(IsUsableDecimalSeparator(c)) << c;
}

} // namespace
