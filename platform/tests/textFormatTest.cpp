#include "platform/textFormat.h"

#include "platform/exception.h"
#include "platform/formatSettings.h"

#include <gtest/gtest.h>

namespace {

using platform::formatText;

TEST(TextFormatTest, FillsThePatternsTheMessagesUse) {
    EXPECT_EQ(formatText("Reservoir '%s': The spill level should have a real value", "Mornos"),
              "Reservoir 'Mornos': The spill level should have a real value");
    EXPECT_EQ(formatText("%d of %d steps", 3, 12), "3 of 12 steps");
    EXPECT_EQ(formatText("%.2f hm3", 3.14159), "3.14 hm3");
    EXPECT_EQ(formatText("%f", 2.0), "2.00");
    EXPECT_EQ(formatText("%g", 0.1), "0.1");
    EXPECT_EQ(formatText("[%5d][%-5s][%.3d]", 42, "ab", 7), "[   42][ab   ][007]");
    EXPECT_EQ(formatText("%x %X", 255, 4096), "FF 1000");
    EXPECT_EQ(formatText("100%% of %u", 5u), "100% of 5");
    EXPECT_EQ(formatText("%n", 1234567.891), "1,234,567.89");
    EXPECT_EQ(formatText("%.0n", -1234.0), "-1,234");
}

TEST(TextFormatTest, NumbersUseTheProcessDecimalSeparator) {
    platform::FormatSettingsGuard guard;
    guard.setDecimalSeparator(',');
    EXPECT_EQ(formatText("%.1f", 2.25), "2,2");
}

TEST(TextFormatTest, MismatchedArgumentsAreReported) {
    EXPECT_THROW(formatText("%d", "text"), platform::EConvertError);
    EXPECT_THROW(formatText("%s", 3), platform::EConvertError);
    EXPECT_THROW(formatText("%s and %s", "one"), platform::EConvertError);
    EXPECT_THROW(formatText("50%"), platform::EConvertError);
    try {
        formatText("%q", 1);
    } catch (const platform::EConvertError& e) {
        EXPECT_STREQ(e.what(), "Format '%q' invalid or incompatible with argument");
    }
}

} // namespace
