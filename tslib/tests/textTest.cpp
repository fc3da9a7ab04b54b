#include "platform/exception.h"
#include "tslib/errors.h"
#include "tslib/stringTable.h"
#include "tslib/textHelpers.h"

#include <gtest/gtest.h>

namespace {

using namespace tslib;

TEST(DelimitedTextTest, ItemsAndCounts) {
    EXPECT_EQ(GetDelimitedItem("a,,c", 2, ','), "");
    EXPECT_EQ(GetDelimitedItem("a,,c", 3, ','), "c");
    EXPECT_EQ(GetDelimitedItem("a,b", 0, ','), "a");
    try {
        GetDelimitedItem("a,b", 4, ',');
        FAIL();
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "'a,b'\r\nThis string does not have that many items: 4");
    }
    EXPECT_EQ(DelimitedItemCount("", ','), 0);
    EXPECT_EQ(DelimitedItemCount(" ", ' '), 2);
    EXPECT_EQ(DelimitedItemCount("a,b,", ','), 3);
    EXPECT_EQ(CollapseBlanks("  A   B "), "A B");
    EXPECT_EQ(CollapseBlanks("   "), "");
}

TEST(BooleanTextTest, ConvertsBothWays) {
    EXPECT_EQ(BooleanToStr(true), "True");
    EXPECT_EQ(BooleanToStr(false), "False");
    EXPECT_TRUE(StrToBoolean("TRUE"));
    EXPECT_FALSE(StrToBoolean("fAlSe"));
    try {
        StrToBoolean("yes");
        FAIL();
    } catch (const platform::EConvertError& e) {
        EXPECT_STREQ(e.what(), "yes: This string cannot be converted to a boolean value.");
    }
}

TEST(StringTableTest, ResizingKeepsLeadingCells) {
    TStringTable table(2, 3);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col)
            table.SetCells(col, row, std::to_string(row * 3 + col));
    table.SetRowCount(5);
    EXPECT_EQ(table.GetCells(2, 1), "5");
    EXPECT_EQ(table.GetCells(2, 4), "");
    table.SetRowCount(1);
    EXPECT_EQ(table.RowCount(), 1);
    EXPECT_EQ(table.GetCells(2, 0), "2");
    EXPECT_EQ(table.IndexOfInColumn(1, "1"), 0);
    EXPECT_EQ(table.IndexOfInRow(0, "2"), 2);
    EXPECT_EQ(table.IndexOfInRow(0, "x"), -1);
}

TEST(StringTableTest, ChecksTheRowBeforeTheColumn) {
    TStringTable table(1, 3);
    const auto message = [&](int col, int row) {
        try {
            table.GetCells(col, row);
        } catch (const EListError& e) {
            return std::string(e.what());
        }
        return std::string("no error");
    };
    EXPECT_EQ(message(3, 0), "Col index out of bounds: 3");
    EXPECT_EQ(message(0, 1), "Row index out of bounds: 1");
    EXPECT_EQ(message(5, -1), "Row index out of bounds: -1");
}

TEST(StringTableTest, StreamsOutAndIn) {
    TStringTable table(2, 3);
    table.SetCells(1, 1, "x");
    TStringTable copy(0, 1);
    copy.ReadStreamed(table.WriteStreamed());
    EXPECT_EQ(copy.ColCount(), 3);
    EXPECT_EQ(copy.RowCount(), 2);
    EXPECT_EQ(copy.GetCells(1, 1), "x");
    const TStringTable empty(0, 3);
    EXPECT_TRUE(empty.WriteStreamed().Strings.empty());
    copy.ReadStreamed(empty.WriteStreamed());
    EXPECT_EQ(copy.RowCount(), 0);
}

} // namespace
