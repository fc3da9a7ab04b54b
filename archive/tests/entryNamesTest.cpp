#include "archive/entryNames.h"

#include "archive/akException.h"
#include "archive/compressionModes.h"
#include "archive/crc32.h"
#include "archive/dirManager.h"
#include "archive/stringHash.h"
#include "archive/tests/archiveTestSupport.h"
#include "archive/wideFiles.h"
#include "tests/support/tempFolder.h"

#include <gtest/gtest.h>

namespace archive {
namespace {

using archive_test::wide;

TEST(StringHash, HashKeyRotatesAndXorsEveryCodeUnit) {
    TAKStringHash hash(7);
    EXPECT_EQ(hash.HashKey(u""), 0u);
    EXPECT_EQ(hash.HashKey(u"ab"), 0x1E6u);
    EXPECT_EQ(hash.BucketOf(u"ab"), 0x1E6u % 7);
    EXPECT_EQ(hash.HashKey(u"abc"), 0x7FBu);
    // Fifteen rotations by two carry the top bits round to the bottom: 0xC000 rotated left by 30.
    EXPECT_EQ(hash.HashKey(u"\xC000" + WideString(15, u'\0')), 0x3000u);
}

TEST(StringHash, NewerKeysShadowOlderOnesAndRemoveUnlinksTheFirst) {
    TAKStringHash hash(3);
    hash.Add(u"k", 1);
    hash.Add(u"k", 2);
    EXPECT_EQ(hash.Lookup(u"k"), 2);
    hash.Remove(u"k");
    EXPECT_EQ(hash.Lookup(u"k"), 1);
    hash.Remove(u"absent");
    hash.Clear();
    EXPECT_EQ(hash.Lookup(u"k"), -1);
}

TEST(HashedStringList, FindsNamesAddedBeforeAndAfterTheFirstLookup) {
    TAKHashedStringList list;
    list.Add(u"runoff_7.hts");
    list.Add(u"Rain_3.HTS");
    EXPECT_EQ(list.IndexOf(u"RAIN_3.hts"), 1);
    list.Add(u"evap_1.hts");
    EXPECT_EQ(list.IndexOf(u"EVAP_1.HTS"), 2);
    EXPECT_EQ(list.IndexOf(u"none"), -1);
    list.Delete(0);
    EXPECT_EQ(list.IndexOf(u"evap_1.hts"), 1);
    list.Replace(0, u"renamed.hts");
    EXPECT_EQ(list.IndexOf(u"rain_3.hts"), -1);
    EXPECT_EQ(list.IndexOf(u"Renamed.hts"), 0);

    list.SetCaseSensitive(true);
    EXPECT_EQ(list.IndexOf(u"Renamed.hts"), -1);
    EXPECT_EQ(list.IndexOf(u"renamed.hts"), 0);

    list.Add(u"k=v");
    EXPECT_EQ(list.IndexOfName(u"k"), 2);
}

// Names that differ only in case find the last of them, however the index came to hold them: filled at
// once, grown by an append, or after the earlier one was replaced.
TEST(HashedStringList, OfNamesThatDifferOnlyInCaseTheLastIsFound) {
    TAKHashedStringList list;
    list.Add(u"runoff_4.hts");
    list.Add(u"RUNOFF_4.HTS");
    list.Add(u"rain_4.hts");
    EXPECT_EQ(list.IndexOf(u"Runoff_4.hts"), 1);
    list.Add(u"Runoff_4.Hts");
    EXPECT_EQ(list.IndexOf(u"runoff_4.hts"), 3);
    list.Replace(1, u"runoff_4.HTS");
    EXPECT_EQ(list.IndexOf(u"RUNOFF_4.hts"), 3);
    list.Replace(3, u"evap_4.hts");
    EXPECT_EQ(list.IndexOf(u"runoff_4.hts"), 1);
    list.Delete(1);
    EXPECT_EQ(list.IndexOf(u"runoff_4.hts"), 0);
}

TEST(HashedStringList, TheIndexIsRebuiltLargerWhenTheListOutgrowsIt) {
    TAKHashedStringList list;
    EXPECT_EQ(list.IndexOf(u"x"), -1);
    EXPECT_EQ(list.ValueIndexBuckets(), 1000u);
    for (int i = 0; i < 5001; ++i)
        list.Add(u"n" + wide(std::to_string(i)));
    EXPECT_EQ(list.ValueIndexBuckets(), 0u);
    EXPECT_EQ(list.IndexOf(u"N4999"), 4999);
    EXPECT_EQ(list.ValueIndexBuckets(), 5001u);
    for (int i = 0; i < 5001; i += 250)
        EXPECT_EQ(list.IndexOf(u"n" + wide(std::to_string(i))), i);
}

TEST(EntryNames, WildcardMatch) {
    const struct {
        const char16_t* name;
        const char16_t* mask;
        bool match;
    } cases[] = {
        {u"noext", u"*.*", true},
        {u"", u"*", true},
        {u"ab", u"a?b", false},
        {u"axb", u"a?b", true},
        {u"sub/x.hts", u"*.hts", true},
        {u"x.htsx", u"*.hts", false},
        {u"ABC", u"a*c", true},
        {u"abc", u"*d", false},
        {u"", u"?", false},
        {u"a", u"a*", true},
        {u"\u00e9t\u00e9", u"\u00c9T\u00c9", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WildcardMatch(c.name, c.mask, true), c.match)
            << Utf8Encode(c.name) << " " << Utf8Encode(c.mask);
    EXPECT_FALSE(WildcardMatch(u"ABC", u"a*c", false));
}

TEST(EntryNames, NameMatchesMaskWithItsStarDotStarAndTrailingDotRules) {
    const struct {
        const char16_t* name;
        const char16_t* mask;
        bool match;
    } cases[] = {
        {u"noext", u"*.*", true},
        {u"a.txt", u"*.*", true},
        {u"noext", u"*.", true},
        {u"a.txt", u"*.", false},
        {u"dir.d\\noext", u"*.", true},
        {u"a.txt", u"", false},
        {u"scenario.xml", u"SCENARIO.XML", true},
        {u"runoff_7.hts", u"runoff_?.hts", true},
        {u"name.", u"name", true},
        {u"x.tar.gz", u"*.*.gz", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NameMatchesMask(c.name, c.mask), c.match)
            << Utf8Encode(c.name) << " " << Utf8Encode(c.mask);
}

TEST(EntryNames, StoredNameOfEachPathMode) {
    testing_support::TempFolder folder;
    const WideString base = wide(folder.path());
    std::filesystem::create_directories(folder / "data");
    const WideString inside = base + u"/data/a.txt";
    EXPECT_EQ(StoredNameOf(inside, base, TAKStorePathMode::spRelativePath, u""), u"data/a.txt");
    EXPECT_EQ(StoredNameOf(inside, base, TAKStorePathMode::spNoPath, u""), u"a.txt");
    EXPECT_EQ(StoredNameOf(inside, base, TAKStorePathMode::spFullPath, u""), base.substr(1) + u"/data/a.txt");
    // Outside the base folder a relative name keeps its absolute path, without the root.
    EXPECT_EQ(StoredNameOf(u"/elsewhere/b.txt", base + u"/data", TAKStorePathMode::spRelativePath, u""),
              u"elsewhere/b.txt");
    EXPECT_EQ(StoredNameOf(u"C:\\data\\f.txt", u"", TAKStorePathMode::spFullPath, u""), u"data/f.txt");
    EXPECT_EQ(StoredNameOf(u"\\\\server\\share\\dir\\f.txt", u"", TAKStorePathMode::spFullPath, u""),
              u"share/dir/f.txt");
    EXPECT_EQ(StoredNameOf(u"C:\\data\\f.txt", u"", TAKStorePathMode::spFullPathWithDrive, u""),
              u"C:/data/f.txt");
    EXPECT_EQ(StoredNameOf(u"C:", u"", TAKStorePathMode::spFullPath, u""), u"");
    EXPECT_EQ(StoredNameOf(base + u"/data/", base, TAKStorePathMode::spRelativePath, u""), u"data");
}

TEST(EntryNames, AbsolutePathOf) {
    EXPECT_EQ(AbsolutePathOf(u"/base", u"x/y.txt", u""), u"/base/x/y.txt");
    EXPECT_EQ(AbsolutePathOf(u"/base", u"/abs/./y.txt", u""), u"/abs/y.txt");
    EXPECT_EQ(AbsolutePathOf(u"", u"y.txt", u"/default"), u"/default/y.txt");
    EXPECT_EQ(AbsolutePathOf(u"/base", u"C:\\y.txt", u""), u"C:\\y.txt");
    EXPECT_EQ(AbsolutePathOf(u"D:\\base", u"", u""), u"D:\\base");
}

TEST(EntryNames, EncodeAnsiWhenItSurvivesElseStandardUtf8) {
    const struct {
        const char16_t* name;
        std::string bytes;
        bool utf8;
    } cases[] = {
        {u"scenario.xml", "scenario.xml", false},
        {u"caf\u00e9.txt", "caf\xe9.txt", false},
        // Python: 'Ωλ.txt'.encode('utf-8'), 'emoji_😀.txt'.encode('utf-8').
        {u"\u03a9\u03bb.txt", "\xce\xa9\xce\xbb.txt", true},
        {u"emoji_\U0001F600.txt", "emoji_\xf0\x9f\x98\x80.txt", true},
    };
    for (const auto& c : cases) {
        std::string bytes;
        EXPECT_EQ(EncodeEntryName(c.name, bytes), c.utf8);
        EXPECT_EQ(bytes, c.bytes);
        WideString back;
        EXPECT_EQ(DecodeEntryName(bytes, back), c.utf8);
        EXPECT_EQ(back, c.name);
    }
    // The stored form of a plain ANSI name goes to the OEM code page (iconv -t CP437: é is 0x82).
    bool utf8 = true;
    EXPECT_EQ(EncodeStoredName(u"caf\u00e9", true, "", utf8), "caf\x82");
    EXPECT_FALSE(utf8);
    EXPECT_EQ(DecodeStoredName("caf\x82", 0, true), u"caf\u00e9");
    EXPECT_EQ(DecodeStoredName("\xce\xa9", kFlagUtf8Name, true), u"\u03a9");
    // Lenient forms: a surrogate written by itself still reads back.
    WideString lenient;
    EXPECT_TRUE(DecodeEntryName("\xed\xa0\xbd\xed\xb8\x80", lenient));
    EXPECT_EQ(lenient, u"\U0001F600");
}

TEST(EntryNames, NamesLongerThanTheFormatAllowsAreRefusedNotCut) {
    bool utf8 = false;
    const WideString fits(65535, u'a');
    EXPECT_EQ(EncodeStoredName(fits, true, "", utf8).size(), 65535u);
    const WideString tooLong(32768, u'\u03a9');
    try {
        EncodeStoredName(tooLong, true, "Arkivo", utf8);
        FAIL();
    } catch (const EAKException& e) {
        EXPECT_EQ(e.NativeError(), 61);
        EXPECT_EQ(e.ErrorCode(), 36);
    }
}

TEST(EntryNames, Utf8Kind) {
    const struct {
        std::string bytes;
        int kind;
    } cases[] = {
        {"plain", 0},
        {"", 0},
        {"a\xc3\xa9", 1},
        {"\xe0\xa0\x80", 1},
        {"\xed\xa0\x80", 1},
        {"\xf0\x90\x80\x80", 1},
        {"\xf4\x8f\xbf\xbf", 1},
        {"\xc3", 2},
        {"\xc0\x80", 2},
        {"\xe0\x80\x80", 2},
        {"\xf4\x90\x80\x80", 2},
        {"\xf5\x80\x80\x80", 2},
        {"ok\xe9 latin", 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8Kind(c.bytes), c.kind);
}

TEST(EntryNames, RemoveEmptyDirTreeKeepsFoldersWithFiles) {
    testing_support::TempFolder folder;
    std::filesystem::create_directories(folder / "empty" / "a" / "b");
    EXPECT_TRUE(RemoveEmptyDirTree(wide(folder / "empty") + u"/"));
    EXPECT_FALSE(std::filesystem::exists(folder / "empty"));
    std::filesystem::create_directories(folder / "full" / "a");
    archive_test::writeBytes(folder / "full" / "a" / "f", "x");
    EXPECT_FALSE(RemoveEmptyDirTree(wide(folder / "full") + u"/"));
    EXPECT_TRUE(std::filesystem::exists(folder / "full" / "a" / "f"));
    EXPECT_EQ(AttributesOf(wide(folder / "full" / "a" / "f")), faArchive);
    EXPECT_EQ(AttributesOf(wide(folder / "none")), -1);
    EXPECT_TRUE(IsFloppyPath(u"a:\\x"));
    EXPECT_FALSE(IsRemovablePath(u"/media/x"));
}

TEST(CompressionModes, Tables) {
    const struct {
        int mode;
        std::int64_t buffer;
        TAKCompressionLevel level;
        std::array<std::uint8_t, 2> header;
    } cases[] = {
        {0, 1048576, TAKCompressionLevel::clNone, {0x78, 0xDA}},
        {1, 524288, TAKCompressionLevel::clFastest, {0x78, 0x01}},
        {2, 524288, TAKCompressionLevel::clFastest, {0x78, 0x01}},
        {3, 524288, TAKCompressionLevel::clFastest, {0x78, 0x5E}},
        {4, 1048576, TAKCompressionLevel::clNormal, {0x78, 0x5E}},
        {6, 1048576, TAKCompressionLevel::clNormal, {0x78, 0x9C}},
        {7, 1572864, TAKCompressionLevel::clMax, {0x78, 0xDA}},
        {9, 1572864, TAKCompressionLevel::clMax, {0x78, 0xDA}},
        {10, 1048576, TAKCompressionLevel::clNone, {0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BufferSizeForMode(c.mode), c.buffer) << c.mode;
        EXPECT_EQ(LevelOfMode(c.mode), c.level) << c.mode;
        EXPECT_EQ(ZlibHeaderForMode(c.mode), c.header) << c.mode;
    }
    EXPECT_EQ(ModeOfLevel(TAKCompressionLevel::clNone), 0);
    EXPECT_EQ(ModeOfLevel(TAKCompressionLevel::clFastest), 1);
    EXPECT_EQ(ModeOfLevel(TAKCompressionLevel::clNormal), 6);
    EXPECT_EQ(ModeOfLevel(TAKCompressionLevel::clMax), 9);
}

TEST(Crc32, CheckValueAndByteStep) {
    const std::string digits = "123456789";
    EXPECT_EQ(~Crc32Update(0xFFFFFFFF, digits.data(), 9), 0xCBF43926u);
    std::uint32_t crc = 0xFFFFFFFF;
    UpdateCrc(digits.data(), 4, crc);
    UpdateCrc(digits.data() + 4, 5, crc);
    EXPECT_EQ(~crc, 0xCBF43926u);
    std::uint32_t bytewise = 0xFFFFFFFF;
    for (const char c : digits)
        bytewise = CrcByte(static_cast<std::uint8_t>(c), bytewise);
    EXPECT_EQ(~bytewise, 0xCBF43926u);
    EXPECT_EQ(Crc32Update(0x1234, nullptr, 5), 0x1234u);
    EXPECT_EQ(Crc32Update(0x1234, digits.data(), 0), 0x1234u);
}

} // namespace
} // namespace archive
