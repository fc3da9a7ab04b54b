#include "platform/formatSettings.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

using namespace platform;

TEST(FormatSettingsTest, GuardRestoresTheSettingsAlsoWhenLeftByAnException) {
    const FormatSettings before = formatSettings();
    try {
        FormatSettings temporary = before;
        temporary.decimalSeparator = ',';
        temporary.shortDateFormat = "dd.mm.yyyy";
        FormatSettingsGuard guard(temporary);
        EXPECT_EQ(formatSettings().decimalSeparator, ',');
        EXPECT_EQ(formatSettings().shortDateFormat, "dd.mm.yyyy");
        throw std::runtime_error("reader failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(formatSettings(), before);
}

TEST(FormatSettingsTest, NestedGuardsUnwindInOrder) {
    const char outer = formatSettings().decimalSeparator;
    {
        FormatSettingsGuard first;
        first.setDecimalSeparator(',');
        {
            FormatSettingsGuard second;
            second.setDecimalSeparator('.');
            EXPECT_EQ(formatSettings().decimalSeparator, '.');
        }
        EXPECT_EQ(formatSettings().decimalSeparator, ',');
    }
    EXPECT_EQ(formatSettings().decimalSeparator, outer);
}

} // namespace
