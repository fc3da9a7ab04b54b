#include "archive/wideFiles.h"

#include "archive/codePages.h"
#include "archive/tests/archiveTestSupport.h"
#include "tests/support/tempFolder.h"

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

namespace archive {
namespace {

using archive_test::wide;
using testing_support::TempFolder;

// Runs a test in UTC so that DOS times of files are known.
class UtcZone {
public:
    UtcZone() {
        const char* tz = std::getenv("TZ");
        hadZone_ = tz != nullptr;
        if (tz)
            saved_ = tz;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    ~UtcZone() {
        if (hadZone_)
            ::setenv("TZ", saved_.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    bool hadZone_ = false;
    std::string saved_;
};

TEST(WideFiles, FileStreamCreatesOpensAndReportsFailuresWithTheSystemMessage) {
    TempFolder folder;
    const WideString name = wide(folder / u8"ñame.bin");
    {
        TTntFileStream created(name, fmCreate);
        created.WriteBuffer("abc", 3);
    }
    TTntFileStream reader(name, fmOpenRead | fmShareDenyNone);
    char data[3] = {};
    reader.ReadBuffer(data, 3);
    EXPECT_EQ(std::string(data, 3), "abc");
    EXPECT_THROW(reader.WriteBuffer("x", 1), EWriteError);

    const auto missing = folder / "missing.bin";
    try {
        TTntFileStream stream(wide(missing), fmOpenRead);
        FAIL();
    } catch (const EFOpenError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot open file \"" + missing.string() + "\". No such file or directory");
    }
    const auto impossible = folder / "no-such-folder" / "x.bin";
    try {
        TTntFileStream stream(wide(impossible), fmCreate);
        FAIL();
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file \"" + impossible.string() + "\". No such file or directory");
    }
}

TEST(WideFiles, ExistenceAttributesRenameAndDelete) {
    TempFolder folder;
    const WideString file = wide(folder / "f.txt");
    const WideString dir = wide(folder / "d");
    archive_test::writeBytes(folder / "f.txt", "x");
    std::filesystem::create_directory(folder / "d");

    EXPECT_TRUE(UniFileExists(file));
    EXPECT_FALSE(UniFileExists(dir));
    EXPECT_TRUE(UniDirExists(dir));
    EXPECT_FALSE(UniDirExists(file));
    EXPECT_EQ(UniGetAttr(file), faArchive);
    EXPECT_EQ(UniGetAttr(dir), faDirectory);
    EXPECT_EQ(UniGetAttr(wide(folder / "none")), -1);

    EXPECT_TRUE(UniSetAttr(file, faReadOnly | faArchive));
    EXPECT_EQ(UniGetAttr(file), faReadOnly | faArchive);
    EXPECT_TRUE(UniSetAttr(file, faArchive));
    EXPECT_EQ(UniGetAttr(file), faArchive);

    const WideString moved = wide(folder / "g.txt");
    EXPECT_TRUE(UniRenameFile(file, moved));
    EXPECT_FALSE(UniFileExists(file));
    EXPECT_TRUE(UniDeleteFile(moved));
    EXPECT_FALSE(UniDeleteFile(moved));
}

TEST(WideFiles, ForceDirsCreatesEveryMissingParent) {
    TempFolder folder;
    const auto deep = folder / "a" / "b" / "c";
    EXPECT_TRUE(UniForceDirs(wide(deep) + u"/"));
    EXPECT_TRUE(std::filesystem::is_directory(deep));
    EXPECT_TRUE(UniForceDirs(wide(deep)));
    EXPECT_TRUE(UniForceDirs(u"C:\\"));
    EXPECT_THROW(UniForceDirs(u""), ETntGeneralError);
    archive_test::writeBytes(folder / "file", "x");
    EXPECT_FALSE(UniForceDirs(wide(folder / "file" / "sub")));
}

// Short relative names are ordinary folders, not drive roots: each is created, parents first.
TEST(WideFiles, ForceDirsCreatesShortRelativeFolders) {
    TempFolder folder;
    const auto saved = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    const struct {
        std::u16string dir;
        std::filesystem::path created;
    } cases[] = {
        {u"a", "a"}, {u"ab", "ab"}, {u"c\\", "c"}, {u"d/e", "d/e"}, {u"fg\\h", "fg/h"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(UniForceDirs(c.dir)) << c.created;
        EXPECT_TRUE(std::filesystem::is_directory(folder.path() / c.created)) << c.created;
        EXPECT_TRUE(UniForceDirs(c.dir)) << c.created << " again";
    }
    std::filesystem::current_path(saved);
}

TEST(WideFiles, FileAgeIsTheLocalDosTimeAndMissingOrFoldersGiveMinusOne) {
    const UtcZone utc;
    TempFolder folder;
    archive_test::writeBytes(folder / "f", "x");
    const timespec times[2] = {{1600000000, 0}, {1600000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (folder / "f").c_str(), times, 0), 0);
    // 2020-09-13 12:26:40: date (40 << 9 | 9 << 5 | 13), time (12 << 11 | 26 << 5 | 40 / 2).
    EXPECT_EQ(UniFileAge(wide(folder / "f")), (20781 << 16) | 25428);
    EXPECT_EQ(UniFileAge(wide(folder.path())), -1);
    EXPECT_EQ(UniFileAge(wide(folder / "none")), -1);
}

TEST(WideFiles, FindFirstSkipsFoldersAndHiddenFilesUnlessAsked) {
    TempFolder folder;
    archive_test::writeBytes(folder / "a.txt", "1");
    archive_test::writeBytes(folder / ".hidden", "2");
    std::filesystem::create_directory(folder / "sub");
    const auto found = [&](std::int32_t attr) {
        std::set<WideString> names;
        TUniSearchRec rec;
        for (int r = UniFindFirst(wide(folder / "*"), attr, rec); r == 0; r = UniFindNext(rec))
            names.insert(rec.Name);
        UniFindClose(rec);
        return names;
    };
    EXPECT_EQ(found(0), (std::set<WideString>{u"a.txt"}));
    EXPECT_EQ(found(faDirectory), (std::set<WideString>{u".", u"..", u"a.txt", u"sub"}));
    EXPECT_EQ(found(faDirectory | faHidden),
              (std::set<WideString>{u".", u"..", u".hidden", u"a.txt", u"sub"}));
    TUniSearchRec rec;
    EXPECT_NE(UniFindFirst(wide(folder / "*.none"), 0, rec), 0);
    ASSERT_EQ(UniFindFirst(wide(folder / "a.txt"), 0, rec), 0);
    EXPECT_EQ(rec.Size, 1);
    EXPECT_EQ(rec.Attr, faArchive);
}

TEST(WideFiles, PathParts) {
    struct Case {
        const char16_t* name;
        const char16_t* path;
        const char16_t* file;
        const char16_t* ext;
        const char16_t* drive;
        const char16_t* dir;
    };
    const Case cases[] = {
        {u"C:\\data\\a.txt", u"C:\\data\\", u"a.txt", u".txt", u"C:", u"\\data\\"},
        {u"\\\\server\\share\\dir\\f", u"\\\\server\\share\\dir\\", u"f", u"", u"\\\\server\\share",
         u"\\dir\\"},
        {u"/home/u/x.tar.gz", u"/home/u/", u"x.tar.gz", u".gz", u"", u"/home/u/"},
        {u"dir.d/file", u"dir.d/", u"file", u"", u"", u"dir.d/"},
        {u"C:name", u"C:", u"name", u"", u"C:", u""},
        {u"plain", u"", u"plain", u"", u"", u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UniPathPart(c.name), c.path);
        EXPECT_EQ(UniNamePart(c.name), c.file);
        EXPECT_EQ(UniExtPart(c.name), c.ext);
        EXPECT_EQ(UniDrivePart(c.name), c.drive);
        EXPECT_EQ(UniDirPart(c.name), c.dir);
    }
    EXPECT_EQ(UniWithoutTrailingBackslash(u"a\\"), u"a");
    EXPECT_EQ(UniWithoutTrailingBackslash(u"a"), u"a");
}

TEST(WideFiles, RelativePath) {
    EXPECT_EQ(UniRelativePath(u"C:\\a\\b\\", u"C:\\a\\c\\f.txt"), u"../c/f.txt");
    EXPECT_EQ(UniRelativePath(u"/a/b/", u"/a/b/c/f.txt"), u"c/f.txt");
    EXPECT_EQ(UniRelativePath(u"/a/b/", u"/x/f.txt"), u"../../x/f.txt");
    EXPECT_EQ(UniRelativePath(u"C:\\a\\", u"D:\\a\\f.txt"), u"D:\\a\\f.txt");
    EXPECT_EQ(UniRelativePath(u"c:\\a\\", u"C:\\a\\f.txt"), u"f.txt");
}

TEST(WideFiles, FullPathIsAbsoluteAndNormalised) {
    EXPECT_EQ(UniFullPath(u"/a/./b/../c"), u"/a/c");
    EXPECT_EQ(UniFullPath(u"x/y"), UniCurrentDir() + u"/x/y");
    EXPECT_EQ(UniFullPath(u"\\a\\b"), u"/a/b");
}

TEST(WideFiles, StringReplace) {
    EXPECT_EQ(UniStringReplace(u"a-b-c", u"-", u"+", 0, false), u"a+b-c");
    EXPECT_EQ(UniStringReplace(u"a-b-c", u"-", u"+", rfReplaceAll, false), u"a+b+c");
    EXPECT_EQ(UniStringReplace(u"Ab ab AB", u"ab", u"x", rfReplaceAll | rfIgnoreCase, false), u"x x x");
    EXPECT_EQ(UniStringReplace(u"cat concat cat.", u"cat", u"dog", rfReplaceAll, true), u"dog concat dog.");
    EXPECT_EQ(UniStringReplace(u"\u00e9t\u00e9", u"\u00c9", u"e", rfReplaceAll | rfIgnoreCase, false),
              u"ete");
}

TEST(WideFiles, CaseSwapAndSystemMessages) {
    EXPECT_EQ(UniUpperCase(u"stra\u00dfe \u03c9 \U0001D41A"), u"STRA\u00dfE \u03a9 \U0001D41A");
    EXPECT_EQ(UniLowerCase(u"X\u00c9\u03a9"), u"x\u00e9\u03c9");
    EXPECT_EQ(UniSwapBytes(WideString(u"\x4100\x4200\0\x4300", 4)), u"AB");
    EXPECT_EQ(UniSystemMessage(2), "No such file or directory");
}

TEST(CodePages, ConversionsMatchIconv) {
    // printf 'café Ωx' | iconv -t CP437: 63 61 66 82 20 ea 78; 'Ñandú' -t CP1252: d1 61 6e 64 fa.
    EXPECT_EQ(TryToCodePage(u"caf\u00e9 \u03a9x", 437), std::string("caf\x82 \xea"
                                                                    "x"));
    EXPECT_EQ(TryToCodePage(u"\u00d1and\u00fa", 1252), std::string("\xd1"
                                                                   "and\xfa"));
    EXPECT_EQ(TryToCodePage(u"\u00d1and\u00fa", 437), std::string("\xa5"
                                                                  "and\xa3"));
    EXPECT_FALSE(TryToCodePage(u"\u03a9", 1252).has_value());
    EXPECT_EQ(UniToCodePage(u"a\u03a9\U0001F600b", 1252), "a??b");
    EXPECT_EQ(UniFromCodePage("caf\x82", 437), u"caf\u00e9");
    EXPECT_EQ(UniFromCodePage("\x81", 1252), u"\x81");
    EXPECT_EQ(AnsiToOem("caf\xe9"), "caf\x82");
    EXPECT_EQ(OemToAnsi("caf\x82"), "caf\xe9");
    // UTF-7: a lone plus sign, and a run of non-direct characters (iconv -t UTF-7).
    EXPECT_EQ(UniToCodePage(u"+", CP_UTF7), "+-");
    EXPECT_EQ(UniToCodePage(u"a\u20acb", CP_UTF7), "a+IKw-b");
    EXPECT_EQ(UniFromCodePage("a+IKw-b", CP_UTF7), u"a\u20acb");
    EXPECT_THROW(UniFromCodePage("+\x80", CP_UTF7), ETntGeneralError);
}

} // namespace
} // namespace archive
