#include "platform/exception.h"
#include "tslib/dateTimeList.h"
#include "tslib/errors.h"
#include "tslib/floatList.h"

#include <gtest/gtest.h>

namespace {

using namespace tslib;

TFloatList ListOf(std::initializer_list<double> values) {
    TFloatList list;
    for (double v : values)
        list.Add(v);
    return list;
}

TEST(FloatListTest, SetItemAppendsAtCountAndRefusesBeyond) {
    TFloatList list = ListOf({1, 2});
    list.SetItem(2, 3);
    list.SetItem(0, 7);
    EXPECT_EQ(list.Values(), (std::vector<double>{7, 2, 3}));
    try {
        list.SetItem(4, 9);
        FAIL();
    } catch (const EListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds");
    }
    EXPECT_THROW(list.GetItem(3), platform::ERangeError);
    EXPECT_THROW(list.GetItem(-1), platform::ERangeError);
}

TEST(FloatListTest, InsertDeleteRemoveAndSort) {
    TFloatList list = ListOf({5, 1, 4});
    list.Insert(3, 2);
    list.Insert(0, 9);
    EXPECT_THROW(list.Insert(6, 0), platform::ERangeError);
    EXPECT_EQ(list.Values(), (std::vector<double>{9, 5, 1, 4, 2}));
    EXPECT_EQ(list.Remove(1), 2);
    EXPECT_THROW(list.Remove(1), platform::ERangeError);
    list.Sort();
    EXPECT_EQ(list.Values(), (std::vector<double>{2, 4, 5, 9}));
    EXPECT_EQ(list.First(), 2);
    EXPECT_EQ(list.Last(), 9);
    TFloatList copy = ListOf({42});
    copy.Assign(list);
    EXPECT_EQ(copy.Values(), list.Values());
    list.Clear();
    EXPECT_THROW(list.First(), platform::ERangeError);
}

TEST(DateTimeListTest, SearchesInWholeSeconds) {
    const TDateTime base = EncodeDate(2000, 1, 1);
    const double second = 1.0 / 86400;
    TDateTimeList list;
    for (int i : {0, 10, 20})
        list.Add(base + i * second);
    EXPECT_EQ(list.IndexOf(base + 10.3 * second), 1);
    EXPECT_EQ(list.IndexOf(base + 11 * second), -1);
    EXPECT_EQ(list.FindPosition(base + 11 * second), 2);
    EXPECT_EQ(list.FindPosition(base + 21 * second), -1);
    EXPECT_EQ(list.FindPosition(base - 1), 0);
    // Equal to the second: inserted before the existing item.
    EXPECT_EQ(list.AddSorted(base + 10.2 * second), 1);
    EXPECT_EQ(list.GetItem(1), base + 10.2 * second);
    EXPECT_EQ(list.AddSorted(base + 30 * second), 4);
    // Remove compares stored values exactly.
    EXPECT_THROW(list.Remove(base + 10.3 * second), platform::ERangeError);
    EXPECT_EQ(list.Remove(base + 10.2 * second), 1);
}

} // namespace
