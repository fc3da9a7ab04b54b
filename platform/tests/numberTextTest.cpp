#include "platform/numberText.h"

#include "platform/exception.h"
#include "platform/formatSettings.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace platform;

struct GeneralCase {
    double value;
    const char* text;
};

TEST(NumberTextTest, GeneralFormatKeepsFifteenSignificantDigits) {
    const GeneralCase cases[] = {
        {0.0, "0"},
        {1.0, "1"},
        {-1.5, "-1.5"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {100.0, "100"},
        {123456.789, "123456.789"},
        {999999999999999.0, "999999999999999"},
        {1e15, "1E15"},
        {1e20, "1E20"},
        {123456789012345678.0, "1.23456789012346E17"},
        {0.00001, "0.00001"},
        {0.0000099, "9.9E-6"},
        {-2.5e-7, "-2.5E-7"},
        {0.1 + 0.2, "0.3"},
        {-31111.0, "-31111"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatGeneral(c.value, '.'), c.text) << c.value;
}

TEST(NumberTextTest, NonFiniteValuesHaveFixedTexts) {
    EXPECT_EQ(formatGeneral(std::numeric_limits<double>::quiet_NaN()), "NAN");
    EXPECT_EQ(formatGeneral(-std::numeric_limits<double>::infinity()), "-INF");
    EXPECT_EQ(formatFixed(std::numeric_limits<double>::infinity(), 2), "INF");
}

TEST(NumberTextTest, FixedFormatRoundsHalvesToEven) {
    EXPECT_EQ(formatFixed(2.5, 0, '.'), "2");
    EXPECT_EQ(formatFixed(3.5, 0, '.'), "4");
    EXPECT_EQ(formatFixed(0.125, 2, '.'), "0.12");
    EXPECT_EQ(formatFixed(1234.5678, 3, '.'), "1234.568");
    EXPECT_EQ(formatFixed(-7.0, 2, '.'), "-7.00");
}

TEST(NumberTextTest, FixedFormatShowsNoNegativeZero) {
    const std::pair<double, int> zeros[] = {{-0.0, 2}, {-0.004, 2}, {-1e-300, 3}, {-0.0, 0}, {-0.4, 0}};
    for (const auto& [value, decimals] : zeros)
        EXPECT_EQ(formatFixed(value, decimals, '.'), decimals == 0 ? "0" : "0." + std::string(decimals, '0'))
            << value;
    EXPECT_EQ(formatFixed(-0.006, 2, '.'), "-0.01");
    EXPECT_EQ(formatFixed(-0.6, 0, '.'), "-1");
    EXPECT_EQ(formatFixed(-0.0, 1, ','), "0,0");
}

// The exact integer parts of the largest doubles, from Python's decimal module: near 1e308 a value
// with a hundred places or more is longer than any fixed buffer of a few hundred bytes.
TEST(NumberTextTest, FixedFormatOfTheLargestValuesKeepsEveryDigitAndPlace) {
    const std::string largest =
        "17976931348623157081452742373170435679807056752584499659891747680315726078002853"
        "87605895586327668781715404589535143824642343213268894641827684675467035375169860"
        "49910576551282076245490090389328944075868508455133942304583236903222948165808559"
        "332123348274797826204144723168738177180919299881250404026184124858368";
    const std::string nearE308 =
        "10000000000000000109790636294404554174049230967731184633681068290315758540491149"
        "15371633289784946888990612496697211725156115902837431400883283070091981460460312"
        "71664502933027185697489699588559043338384466165001178426897626212945177628091195"
        "786707458122783970171784415105291802893207873272974885715430223118336";
    struct Case {
        double value;
        int decimals;
        char separator;
        std::string text;
    };
    const Case cases[] = {
        {1e308, 100, '.', nearE308 + "." + std::string(100, '0')},
        {-std::numeric_limits<double>::max(), 400, ',', "-" + largest + "," + std::string(400, '0')},
        {std::numeric_limits<double>::max(), 0, '.', largest},
    };
    for (const Case& c : cases) {
        // Appended after a text of its own, which keeps its point.
        std::string out = "a.b;";
        appendFixed(out, c.value, c.decimals, c.separator);
        EXPECT_EQ(out, "a.b;" + c.text) << c.value << " with " << c.decimals << " places";
    }
}

TEST(NumberTextTest, TheDecimalSeparatorComesFromTheSettings) {
    FormatSettingsGuard guard;
    guard.setDecimalSeparator(',');
    EXPECT_EQ(formatGeneral(2.25), "2,25");
    EXPECT_EQ(formatGeneral(1.5e-9), "1,5E-9");
    EXPECT_EQ(formatFixed(0.5, 1), "0,5");
    EXPECT_EQ(parseDouble("2,25"), 2.25);
    EXPECT_EQ(parseDouble("2.25"), std::nullopt);
}

TEST(NumberTextTest, ParseAcceptsOnlyPlainNumbers) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"1.5", 1.5}, {"  -2.25 ", -2.25}, {"+3", 3.0},     {"1e3", 1000.0}, {"1.5E-2", 0.015}, {"", {}},
        {"  ", {}},   {"inf", {}},         {"nan", {}},     {"1.5x", {}},    {"--1", {}},       {"1,000", {}},
        {"0x10", {}}, {".5", 0.5},         {"-", {}},       {"+-5", {}},     {"++5", {}},       {"+.5", 0.5},
        {"5.", 5.0},  {"1e400", {}},       {"1e-400", 0.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseDouble(c.text, '.'), c.value) << '"' << c.text << '"';
}

// Stored values are read by a shortcut for plain decimals; glibc's strtod (correctly rounded) is the
// oracle, bit for bit, across the shortcut's digit limit and its edges.
TEST(NumberTextTest, PlainDecimalsReadBitForBitAsTheCLibraryReadsThem) {
    std::mt19937_64 random(62);
    std::vector<std::string> texts = {"0",
                                      "-0",
                                      "-0.00",
                                      "5.",
                                      ".5",
                                      "007.50",
                                      "999999999999999",
                                      "1000000000000000",
                                      "0.000000000000001",
                                      "-123456789.012345",
                                      "9007199254740993",
                                      "0.1",
                                      "2.675",
                                      "1.005"};
    for (int i = 0; i < 20000; ++i) {
        std::string text = random() % 4 == 0 ? "-" : "";
        const int digits = 1 + static_cast<int>(random() % 18);
        const int point = static_cast<int>(random() % (digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point && d > 0)
                text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        const double expected = std::strtod(text.c_str(), nullptr);
        const auto read = parseDouble(text, '.');
        ASSERT_TRUE(read.has_value()) << text;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*read), std::bit_cast<std::uint64_t>(expected)) << text;
        std::string comma = text;
        std::replace(comma.begin(), comma.end(), '.', ',');
        EXPECT_EQ(std::bit_cast<std::uint64_t>(parseDouble(comma, ',').value()),
                  std::bit_cast<std::uint64_t>(expected))
            << comma;
    }
}

// Beyond the plain decimals: exponents, long digit strings and the ends of the double's range read as
// glibc's strtod reads them, an overflow as an infinity only where asked for.
TEST(NumberTextTest, OtherNumbersReadAsTheCLibraryReadsThem) {
    const std::string longDigits = "1" + std::string(400, '0');
    for (const std::string& text :
         {std::string("1E-5"), std::string("1.5e-7"), std::string("3.4028235e38"), std::string("1e-320"),
          std::string("4.9e-324"), std::string("2e-324"), std::string("-1e-400"), std::string("1e22"),
          std::string("12345678901234567890"), std::string("0.12345678901234567"), longDigits,
          "-" + longDigits, std::string("1e308"), std::string("1.8e308")}) {
        errno = 0;
        const double expected = std::strtod(text.c_str(), nullptr);
        const bool overflow = errno == ERANGE && std::isinf(expected);
        const auto read = parseDoubleOrInfinity(text, '.');
        ASSERT_TRUE(read.has_value()) << text;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(*read), std::bit_cast<std::uint64_t>(expected)) << text;
        EXPECT_EQ(parseDouble(text, '.').has_value(), !overflow) << text;
    }
}

TEST(NumberTextTest, ConversionErrorsCarryTheOffendingText) {
    try {
        toDouble("12a", '.');
        FAIL() << "no exception";
    } catch (const EConvertError& e) {
        EXPECT_STREQ(e.what(), "'12a' is not a valid floating point value");
    }
    EXPECT_EQ(toInteger(" 2147483647"), 2147483647);
    EXPECT_EQ(toInteger("-2147483648"), -2147483647 - 1);
    for (const char* text : {"2147483648", "1.0", "", "abc"}) {
        try {
            toInteger(text);
            FAIL() << text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(text) + "' is not a valid integer value");
        }
    }
}

TEST(NumberTextTest, RoundHalfEvenSendsHalvesToTheEvenNeighbour) {
    const std::pair<double, double> cases[] = {{0.5, 0.0},   {1.5, 2.0},    {2.5, 2.0},   {-0.5, -0.0},
                                               {-1.5, -2.0}, {2.4999, 2.0}, {2.5001, 3.0}};
    for (const auto& [value, rounded] : cases)
        EXPECT_EQ(roundHalfEven(value), rounded) << value;
}

} // namespace
