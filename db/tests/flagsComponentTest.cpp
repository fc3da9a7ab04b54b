#include "db/flagsComponent.h"

#include "tslib/timeseries.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

TEST(FlagsComponentTest, SeriesCreatedWithItKnowAllBuiltInFlags) {
    auto flags = std::make_unique<db::TFlagsComponent>();
    tslib::TTimeseries series(*flags);
    // The definitions are copied: the series keeps them after the component is gone.
    flags.reset();
    EXPECT_EQ(
        series.GetFlagDefinitions(),
        "COMMENT=1 RANGE=1 SPATIAL=1 TEMPORAL=1 INTERNAL=1 ESTIMATED=1 SUSPECT=1 SNOW=1 ICE=1 FROST=1 "
        "DIVE=1 OVERFLOW=1 PUMP=1 LOGOVERRUN=1 LOGNOISY=1 LOGOUTSIDE=1 LOGRANGE=1 HOMOGEN=1 INFILLING=1 "
        "PENMAN=1 DATEINSERT=1 INCONSISTENT=1 AUTO=1 MISSING=1 USER0=1 USER1=1 USER2=1 DUMMY2BIT=2");

    // DUMMY2BIT follows 27 one-bit flags and takes bits 27 and 28 of the flag word.
    series.Add({.Date = 1, .Value = 2});
    tslib::TTsRecord& record = series.Items(0);
    record.SetFlagValue("DUMMY2BIT", 3);
    EXPECT_EQ(record.Flags(), 0x18000000u);
    record.SetFlagString("RANGE USER2");
    EXPECT_EQ(record.Flags(), (1u << 1) | (1u << 26));
}

TEST(FlagsComponentTest, ItemsHoldNameWidthTextAndDescription) {
    const db::TFlagsComponent flags;
    const tslib::TStringTable& items = flags.Items();
    ASSERT_EQ(items.RowCount(), 28);
    EXPECT_EQ(items.GetCells(0, 7), "SNOW");
    EXPECT_EQ(items.GetCells(2, 7), "It was snowing during measurment.");
    EXPECT_EQ(items.GetCells(1, 27), "2");
    EXPECT_EQ(items.GetCells(2, 27), "Dummy flag with 2 bit do not delete");
}

} // namespace
