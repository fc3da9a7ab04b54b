#include "archive/wideStrings.h"

#include "archive/codePages.h"
#include "archive/tests/archiveTestSupport.h"
#include "tests/support/tempFolder.h"

#include <gtest/gtest.h>

namespace archive {
namespace {

using archive_test::wide;

std::vector<WideString> strings(const TWideStrings& list) {
    std::vector<WideString> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list.Get(i));
    return out;
}

TEST(WideStrings, JoinedTextSplitsAtEveryLineEndKind) {
    const struct {
        const char16_t* text;
        std::vector<WideString> lines;
    } cases[] = {
        {u"a\r\nb\r\n", {u"a", u"b"}},
        {u"a\u2028b", {u"a", u"b"}},
        {u"a\rb\nc", {u"a", u"b", u"c"}},
        {u"a\n\nb", {u"a", u"", u"b"}},
        {u"a\n\r", {u"a", u""}},
        {u"", {}},
        {u"\r\n", {u""}},
    };
    for (const auto& c : cases) {
        TTntStringList list;
        list.SetJoinedText(c.text);
        EXPECT_EQ(strings(list), c.lines) << Utf8Encode(c.text);
    }
    TTntStringList list;
    list.SetJoinedText(u"x\ny");
    EXPECT_EQ(list.JoinedText(), u"x\r\ny\r\n");
}

TEST(WideStrings, FilesLoadByTheirMarkAndSaveAsMarkedUtf16) {
    testing_support::TempFolder folder;
    const struct {
        std::string bytes;
        TTntCharSet charSet;
    } cases[] = {
        {std::string("\xFE\xFF\x00"
                     "A\x00\xE9\x00\n\x00"
                     "b",
                     10),
         TTntCharSet::Utf16BE},
        {std::string("\xFF\xFE"
                     "A\x00\xE9\x00\n\x00"
                     "b\x00",
                     10),
         TTntCharSet::Utf16LE},
        {"\xEF\xBB\xBF"
         "A\xC3\xA9\nb",
         TTntCharSet::Utf8},
        {"A\xE9\nb", TTntCharSet::Ansi},
    };
    for (const auto& c : cases) {
        archive_test::writeBytes(folder / "in.txt", c.bytes);
        TTntStringList list;
        list.LoadFromFile(wide(folder / "in.txt"));
        EXPECT_EQ(list.LastFileCharSet(), c.charSet);
        EXPECT_EQ(strings(list), (std::vector<WideString>{u"A\u00e9", u"b"}));
    }

    TTntStringList list;
    list.Add(u"\u03a9 one");
    list.Add(u"two");
    list.SaveToFile(wide(folder / "out.txt"));
    EXPECT_EQ(archive_test::readBytes(folder / "out.txt"),
              std::string("\xFF\xFE\xA9\x03 \x00o\x00n\x00"
                          "e\x00\r\x00\n\x00t\x00w\x00o\x00\r\x00\n\x00",
                          26));
    TTntStringList back;
    archive_test::writeBytes(folder / "in.txt", "x");
    back.LoadFromFile(wide(folder / "in.txt"));
    back.LoadFromFile(wide(folder / "out.txt"));
    EXPECT_TRUE(back.Equals(list));
    EXPECT_EQ(back.LastFileCharSet(), TTntCharSet::Utf16LE);
    EXPECT_THROW(back.LoadFromFile(wide(folder / "none.txt")), EFOpenError);
}

TEST(WideStrings, SortedListsFollowTheDuplicatesPolicy) {
    TTntStringList list;
    list.SetSorted(true);
    EXPECT_EQ(list.Add(u"pear"), 0);
    EXPECT_EQ(list.Add(u"apple"), 0);
    EXPECT_EQ(list.Add(u"Pear"), 1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.IndexOf(u"PEAR"), 1);
    EXPECT_EQ(list.IndexOf(u"fig"), -1);
    list.SetDuplicates(TDuplicates::dupError);
    EXPECT_THROW(list.Add(u"apple"), EStringListError);
    list.SetDuplicates(TDuplicates::dupAccept);
    list.Add(u"apple");
    EXPECT_EQ(strings(list), (std::vector<WideString>{u"apple", u"apple", u"pear"}));
    EXPECT_THROW(list.Insert(0, u"x"), EStringListError);
    EXPECT_THROW(list.Put(0, u"x"), EStringListError);

    try {
        list.Get(3);
        FAIL();
    } catch (const EStringListError& e) {
        EXPECT_STREQ(e.what(), "List index out of bounds (3)");
    }
}

TEST(WideStrings, SortNamesAndObjects) {
    TTntStringList list;
    int tags[4] = {};
    for (const char16_t* s : {u"delta", u"Alpha", u"charlie", u"bravo"})
        list.AddObject(s, &tags[list.Count()]);
    list.Sort();
    EXPECT_EQ(strings(list), (std::vector<WideString>{u"Alpha", u"bravo", u"charlie", u"delta"}));
    EXPECT_EQ(list.GetObject(0), &tags[1]);
    EXPECT_EQ(list.IndexOfObject(&tags[0]), 3);

    list.Add(u"key=value");
    EXPECT_EQ(list.IndexOfName(u"KEY"), 4);
    list.Move(4, 0);
    EXPECT_EQ(list.Get(0), u"key=value");
    list.Exchange(0, 1);
    EXPECT_EQ(list.Get(1), u"key=value");
    list.Delete(1);
    EXPECT_EQ(list.IndexOfName(u"key"), -1);
}

TEST(WideStrings, CapacityGrowsByFourThenSixteenThenAQuarter) {
    TTntStringList list;
    const std::pair<int, int> steps[] = {{4, 4},   {5, 8},   {9, 12},  {13, 28},
                                         {29, 44}, {45, 60}, {61, 76}, {77, 95}};
    int added = 0;
    for (const auto& [count, capacity] : steps) {
        while (added < count) {
            list.Add(u"s");
            ++added;
        }
        EXPECT_EQ(list.Capacity(), capacity) << count;
    }
}

} // namespace
} // namespace archive
