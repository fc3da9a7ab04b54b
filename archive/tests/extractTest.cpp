#include "archive/akException.h"
#include "archive/tests/archiveTestSupport.h"
#include "tests/support/tempFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace archive {
namespace {

using archive_test::fixture;
using archive_test::quoted;
using archive_test::readBytes;
using archive_test::runCommand;
using archive_test::wide;
using testing_support::TempFolder;

int nativeErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EAKException& e) {
        return e.NativeError();
    }
    return -1;
}

class OpenFixture {
public:
    explicit OpenFixture(const std::filesystem::path& path) {
        archiver.SetFileName(wide(path));
        archiver.OpenArchiveFile(fmOpenRead);
    }
    TArkivo archiver;
};

TEST(Extract, ArchivesOfOtherToolsGiveTheBytesUnzipGives) {
    for (const char* file : {"info_stored.zip", "info_deflated.zip", "info_piped.zip", "info_stub.zip",
                             "info_stub_adjusted.zip", "7z_deflate.zip", "py_zip64.zip"}) {
        SCOPED_TRACE(file);
        OpenFixture open(fixture(file));
        TAKArchiveItem item;
        for (bool found = open.archiver.FindFirstEntry(u"*", item, u"", 10431 & ~faDirectory); found;
             found = open.archiver.FindNextEntry(item)) {
            const WideString name = item.ItemFolder + item.ItemName;
            std::string expected;
            std::string stored = Utf8Encode(name);
            std::replace(stored.begin(), stored.end(), '\\', '/');
            // unzip warns about a stub (status 1) but still gives the data.
            ASSERT_LE(
                runCommand("unzip -p " + quoted(fixture(file)) + " '" + stored + "' 2>/dev/null", &expected),
                1);
            EXPECT_EQ(archive_test::extract(open.archiver, name), expected) << stored;
        }
    }
    OpenFixture deflated(fixture("info_deflated.zip"));
    EXPECT_EQ(archive_test::extract(deflated.archiver, u"a.txt"), archive_test::textContent());
    EXPECT_EQ(archive_test::extract(deflated.archiver, u"SUB\\B.BIN"), archive_test::binaryContent());
    OpenFixture piped(fixture("info_stdin.zip"));
    EXPECT_EQ(archive_test::extract(piped.archiver, u"-"), archive_test::textContent());
    OpenFixture unicode(fixture("py_utf8.zip"));
    EXPECT_EQ(archive_test::extract(unicode.archiver, u"\u03a9/\u03bb.txt"),
              "\u03a9/\u03bb.txt\u03a9/\u03bb.txt\u03a9/\u03bb.txt");
}

TEST(Extract, UnsupportedMethodsGiveTheirCodes) {
    OpenFixture deflate64(fixture("7z_deflate64.zip"));
    EXPECT_EQ(nativeErrorOf([&] { archive_test::extract(deflate64.archiver, u"a.txt"); }), 55);
    OpenFixture bzip2(fixture("7z_bzip2.zip"));
    EXPECT_EQ(nativeErrorOf([&] { archive_test::extract(bzip2.archiver, u"a.txt"); }), 8);
    EXPECT_EQ(archive_test::extract(bzip2.archiver, u"sub/b.bin"), archive_test::binaryContent());
}

TEST(Extract, MissingEntriesAndClosedArchives) {
    TempFolder folder;
    archive_test::writeArchive(folder / "empty.zip", {});
    OpenFixture empty(folder / "empty.zip");
    try {
        archive_test::extract(empty.archiver, u"runoff_7.hts");
        FAIL();
    } catch (const EAKException& e) {
        EXPECT_EQ(e.NativeError(), 15);
        EXPECT_STREQ(e.what(), "File \"runoff_7.hts\" not found - Native error: 00015");
    }
    TArkivo closed;
    TAKArchiveItem item;
    EXPECT_EQ(nativeErrorOf([&] { closed.FindFirstEntry(u"*", item, u"", 10431); }), 13);
    EXPECT_EQ(nativeErrorOf([&] { closed.FindNextEntry(item); }), 13);
    EXPECT_EQ(nativeErrorOf([&] { archive_test::extract(closed, u"x"); }), 13);
    EXPECT_EQ(nativeErrorOf([&] { closed.ExtractMatchingEntries(u"*", 10431, u""); }), 13);
}

TEST(Extract, FindByMaskFolderAndAttributes) {
    TempFolder folder;
    archive_test::writeArchive(
        folder / "f.zip",
        {{"runoff_7.hts", "r"}, {"rain_3.hts", "x"}, {"sub/x.hts", "s"}, {"scenario.xml", "d"}});
    OpenFixture open(folder / "f.zip");
    TArkivo& archiver = open.archiver;
    TAKArchiveItem item;
    ASSERT_TRUE(archiver.FindFirstEntry(u"runoff_7.hts", item, u"", 10431));
    EXPECT_EQ(item.ItemName, u"runoff_7.hts");
    EXPECT_EQ(item.ItemFolder, u"");
    EXPECT_EQ(item.UnpackedSize, 1);
    EXPECT_EQ(item.Ratio, 0);
    EXPECT_EQ(item.Attributes, 0x20u);
    EXPECT_FALSE(archiver.FindNextEntry(item));
    TAKArchiveItem absent;
    EXPECT_FALSE(archiver.FindFirstEntry(u"absent.hts", absent, u"", 10431));
    EXPECT_TRUE(absent.ItemName.empty());

    const auto found = [&](const WideString& mask, const WideString& exclusion, std::int32_t attr) {
        std::vector<WideString> names;
        TAKArchiveItem i;
        for (bool f = archiver.FindFirstEntry(mask, i, exclusion, attr); f; f = archiver.FindNextEntry(i))
            names.push_back(i.ItemFolder + i.ItemName);
        return names;
    };
    EXPECT_EQ(found(u"*.hts", u"", 10431),
              (std::vector<WideString>{u"runoff_7.hts", u"rain_3.hts", u"sub\\x.hts"}));
    EXPECT_EQ(found(u"*.hts", u"r*", 10431), (std::vector<WideString>{u"sub\\x.hts"}));
    EXPECT_EQ(found(u"C:\\sub\\*", u"", 10431), (std::vector<WideString>{u"sub\\x.hts"}));
    archiver.Options.Recurse = false;
    EXPECT_EQ(found(u"*.hts", u"", 10431), (std::vector<WideString>{u"runoff_7.hts", u"rain_3.hts"}));
    EXPECT_EQ(archive_test::extract(archiver, u"RAIN_3.HTS"), "x");
    EXPECT_EQ(archive_test::extract(archiver, u"r*_7.hts"), "r");
    OpenFixture zipped(fixture("info_deflated.zip"));
    zipped.archiver.Options.Recurse = true;
    const auto all = [&](std::int32_t attr) {
        std::vector<WideString> names;
        TAKArchiveItem i;
        for (bool f = zipped.archiver.FindFirstEntry(u"*", i, u"", attr); f;
             f = zipped.archiver.FindNextEntry(i))
            names.push_back(i.ItemFolder + i.ItemName);
        return names;
    };
    EXPECT_EQ(all(10431), (std::vector<WideString>{u"a.txt", u"sub", u"sub\\b.bin"}));
    EXPECT_EQ(all(0), (std::vector<WideString>{u"a.txt", u"sub\\b.bin"}));
}

TEST(Extract, AnAlteredCrcFailsUnlessCorruptedFilesAreAccepted) {
    TempFolder folder;
    std::string bytes = readBytes(fixture("info_deflated.zip"));
    const auto central = bytes.find("PK\x01\x02");
    bytes[central + 16] ^= 0x01;
    archive_test::writeBytes(folder / "bad.zip", bytes);
    OpenFixture open(folder / "bad.zip");
    EXPECT_EQ(nativeErrorOf([&] { archive_test::extract(open.archiver, u"a.txt"); }), 8);
    open.archiver.ExtractCorruptedFiles = true;
    EXPECT_EQ(archive_test::extract(open.archiver, u"a.txt"), archive_test::textContent());
    open.archiver.ExtractCorruptedFiles = false;
    TAKArchiveItem item;
    ASSERT_TRUE(open.archiver.FindFirstEntry(u"a.txt", item, u"", 10431));
    EXPECT_EQ(nativeErrorOf([&] { open.archiver.TestEntry(item.SearchState.NextIndex); }), 8);
    ASSERT_TRUE(open.archiver.FindFirstEntry(u"b.bin", item, u"", 10431));
    open.archiver.TestEntry(item.SearchState.NextIndex);
}

TEST(Extract, OutputBeyondTheDeclaredSizeStopsTheExtraction) {
    TempFolder folder;
    archive_test::writeArchive(folder / "bomb.zip", {{"big.txt", std::string(100000, 'a')}});
    std::string bytes = readBytes(folder / "bomb.zip");
    const auto central = bytes.find("PK\x01\x02");
    bytes[central + 24] = static_cast<char>(0xE8); // 1000 instead of 100000
    bytes[central + 25] = 0x03;
    bytes[central + 26] = 0;
    archive_test::writeBytes(folder / "bomb.zip", bytes);
    OpenFixture open(folder / "bomb.zip");
    TMemoryStream out;
    EXPECT_EQ(nativeErrorOf([&] { open.archiver.ExtractEntryToStream(u"big.txt", out); }), 8);
    EXPECT_LE(out.Size(), 1000);
}

TEST(Extract, MatchingEntriesBecomeFilesUnderBaseDir) {
    TempFolder folder;
    archive_test::writeArchive(folder / "s.zip", {{"scenario.xml", "<scenario/>"}, {"sub/deep/x.hts", "x"}});
    const auto target = folder / "out";
    std::filesystem::create_directory(target);
    archive_test::writeBytes(target / "scenario.xml", "old");
    ::chmod((target / "scenario.xml").c_str(), 0444);
    OpenFixture open(folder / "s.zip");
    open.archiver.SetBaseDir(wide(target));
    open.archiver.ExtractMatchingEntries(u"scenario.xml", 10431, u"");
    EXPECT_EQ(readBytes(target / "scenario.xml"), "<scenario/>");
    EXPECT_EQ(UniGetAttr(wide(target / "scenario.xml")), faArchive);
    EXPECT_FALSE(std::filesystem::exists(target / "sub"));
    open.archiver.ExtractMatchingEntries(u"*", 10431, u"");
    EXPECT_EQ(readBytes(target / "sub" / "deep" / "x.hts"), "x");

    OpenFixture zipped(fixture("info_deflated.zip"));
    zipped.archiver.SetBaseDir(wide(target));
    zipped.archiver.ExtractMatchingEntries(u"*", 10431, u"");
    EXPECT_EQ(readBytes(target / "a.txt"), archive_test::textContent());
    EXPECT_TRUE(std::filesystem::is_directory(target / "sub"));
    // Info-ZIP's 2020-09-13 12:26:40 comes back as the file's modification time (in local time).
    struct stat st {};
    ASSERT_EQ(::stat((target / "sub" / "b.bin").c_str(), &st), 0);
    std::tm local{};
    ::localtime_r(&st.st_mtime, &local);
    EXPECT_EQ(local.tm_year + 1900, 2020);
    EXPECT_EQ(local.tm_hour * 60 + local.tm_min, 12 * 60 + 26);
    // The date 0 of stream entries is no date: the file keeps the time it was made.
    ASSERT_EQ(::stat((target / "scenario.xml").c_str(), &st), 0);
    EXPECT_GT(st.st_mtime, 1600000000);
}

TEST(Extract, HostileNamesWriteNothingOutsideTheTargetFolder) {
    TempFolder folder;
    const auto target = folder / "a" / "b" / "target";
    std::filesystem::create_directories(target);
    const auto everything = [&] {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path()))
            files.push_back(std::filesystem::relative(entry.path(), folder.path()).string());
        std::sort(files.begin(), files.end());
        return files;
    };
    OpenFixture hostile(fixture("py_hostile.zip"));
    hostile.archiver.SetBaseDir(wide(target));
    // Without a handler the first refusal aborts the extraction and is reported.
    try {
        hostile.archiver.ExtractMatchingEntries(u"*", 10431, u"");
        FAIL();
    } catch (const EAKException& e) {
        EXPECT_EQ(e.NativeError(), 19);
        EXPECT_STREQ(e.what(), "Cannot create file \"..\\escaped.txt\" - Native error: 00019");
    }
    std::vector<std::string> refused;
    hostile.archiver.Events.OnProcessFileFailure = [&](TAKBaseArchiver&, const WideString& name,
                                                       TAKProcessOperation, std::int32_t, std::int32_t,
                                                       const std::string&, TAKFailureAction& action) {
        refused.push_back(Utf8Encode(name));
        action = TAKFailureAction::fxaIgnore;
    };
    hostile.archiver.ExtractMatchingEntries(u"*", 10431, u"");
    EXPECT_EQ(refused, (std::vector<std::string>{"..\\escaped.txt", "\\tmp\\absolute.txt", "C:\\drive.txt",
                                                 "sub\\..\\..\\up.txt", "link\\through.txt",
                                                 "..\\..\\x\\scenario.xml"}));
    // The link entry is written as the plain file it is here, never as a link to follow.
    EXPECT_EQ(everything(), (std::vector<std::string>{"a", "a/b", "a/b/target", "a/b/target/link",
                                                      "a/b/target/ok.txt", "a/b/target/scenario.xml"}));
    EXPECT_EQ(readBytes(target / "link"), "../outside");
    EXPECT_FALSE(std::filesystem::is_symlink(target / "link"));
    EXPECT_FALSE(std::filesystem::exists("/tmp/absolute.txt"));

    // The mask of the scenario document matches the climbing name through its file-name part: refused too.
    refused.clear();
    hostile.archiver.ExtractMatchingEntries(u"scenario.xml", 10431, u"");
    EXPECT_EQ(refused, (std::vector<std::string>{"..\\..\\x\\scenario.xml"}));
    EXPECT_EQ(readBytes(target / "scenario.xml"), "<scenario/>");
}

TEST(Extract, SymbolicLinksInTheTargetAreNeitherFollowedNorReplaced) {
    TempFolder folder;
    const auto target = folder / "target";
    const auto outside = folder / "outside";
    std::filesystem::create_directories(target);
    std::filesystem::create_directories(outside);
    std::filesystem::create_directory_symlink(outside, target / "sub");
    std::filesystem::create_symlink(outside / "victim.txt", target / "file.txt");
    archive_test::writeArchive(folder / "l.zip", {{"sub/x.txt", "through"}, {"file.txt", "replace"}});
    OpenFixture open(folder / "l.zip");
    open.archiver.SetBaseDir(wide(target));
    std::vector<int> codes;
    open.archiver.Events.OnProcessFileFailure = [&](TAKBaseArchiver&, const WideString&, TAKProcessOperation,
                                                    std::int32_t nativeError, std::int32_t,
                                                    const std::string&, TAKFailureAction& action) {
        codes.push_back(nativeError);
        action = TAKFailureAction::fxaIgnore;
    };
    open.archiver.ExtractMatchingEntries(u"*", 10431, u"");
    EXPECT_EQ(codes, (std::vector<int>{20, 19}));
    EXPECT_TRUE(std::filesystem::is_empty(outside));
    EXPECT_TRUE(std::filesystem::is_symlink(target / "file.txt"));
}

TEST(Extract, AFailureAnsweredWithRetryTriesTheEntryAgain) {
    TempFolder folder;
    archive_test::writeArchive(folder / "r.zip", {{"blocked/x.txt", "x"}});
    archive_test::writeBytes(folder / "blocked", "a file in the way");
    OpenFixture open(folder / "r.zip");
    open.archiver.SetBaseDir(wide(folder.path()));
    int calls = 0;
    open.archiver.Events.OnProcessFileFailure = [&](TAKBaseArchiver&, const WideString&, TAKProcessOperation,
                                                    std::int32_t, std::int32_t, const std::string&,
                                                    TAKFailureAction& action) {
        if (++calls == 1) {
            std::filesystem::remove(folder / "blocked");
            action = TAKFailureAction::fxaRetry;
        } else {
            action = TAKFailureAction::fxaAbort;
        }
    };
    open.archiver.ExtractMatchingEntries(u"*", 10431, u"");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(readBytes(folder / "blocked" / "x.txt"), "x");
}

} // namespace
} // namespace archive
