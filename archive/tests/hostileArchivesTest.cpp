#include "archive/akException.h"
#include "archive/tests/archiveTestSupport.h"
#include "tests/support/tempFolder.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

// Archives made hostile by make_hostile_archives.py (Python's zipfile plus byte patches): every size,
// offset and count of every record set to 0, 2^31, 2^32, 2^63 - 1, 2^63, 2^64 - 1 and the file size
// +-1. Opening, listing, extracting and updating each must end in the data or in a clear error; the
// sanitizer build runs the same cases and reports any undefined arithmetic or stray read.
namespace archive {
namespace {

using archive_test::quoted;
using archive_test::runCommand;
using archive_test::wide;
using testing_support::TempFolder;

std::string contentA() {
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "runoff " + std::to_string(i) + " " + std::to_string(i * i % 997) + "\n";
    return text;
}

std::string contentB() {
    std::string bytes;
    for (int repeat = 0; repeat < 4; ++repeat)
        for (int i = 0; i < 256; ++i)
            bytes += static_cast<char>(i);
    return bytes;
}

struct Case {
    std::string file;
    std::string kind;
    int count = 0;
};

class HostileArchives : public testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new TempFolder;
        const auto script = std::filesystem::path(ARCHIVE_TEST_DATA) / "make_hostile_archives.py";
        ASSERT_EQ(runCommand("python3 " + quoted(script) + " " + quoted(folder_->path() / "cases")), 0);
        std::ifstream list(folder_->path() / "cases" / "cases.txt");
        for (std::string line; std::getline(list, line);) {
            std::istringstream fields(line);
            Case c;
            fields >> c.file >> c.kind >> c.count;
            cases_.push_back(c);
        }
    }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
        cases_.clear();
    }

    static std::filesystem::path pathOf(const Case& c) { return folder_->path() / "cases" / c.file; }

    static inline TempFolder* folder_ = nullptr;
    static inline std::vector<Case> cases_;
};

// Every step that may fail on a hostile archive must fail with a message, never silently or wildly.
void expectClearFailure(const std::function<void()>& step, const std::string& what) {
    try {
        step();
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()), "") << what;
    }
}

TEST_F(HostileArchives, SoundStartingPointsExtractAndUpdateUnchanged) {
    for (const Case& c : cases_) {
        if (c.kind != "valid")
            continue;
        SCOPED_TRACE(c.file);
        const auto copy = folder_->path() / ("updated-" + c.file);
        std::filesystem::copy_file(pathOf(c), copy, std::filesystem::copy_options::overwrite_existing);
        {
            TArkivo archiver;
            archiver.SetFileName(wide(copy));
            archiver.OpenArchiveFile(fmOpenReadWrite);
            EXPECT_EQ(archive_test::entryNames(archiver), (std::vector<WideString>{u"a.txt", u"b.bin"}));
            EXPECT_EQ(archive_test::extract(archiver, u"a.txt"), contentA());
            EXPECT_EQ(archive_test::extract(archiver, u"b.bin"), contentB());
            TMemoryStream added;
            added.WriteBuffer("new", 3);
            archiver.AddEntryFromStream(u"c.txt", added, 0, faArchive, 0, 0, true);
            archiver.CloseArchiveFile();
        }
        std::string listing;
        ASSERT_EQ(runCommand("python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                             "assert z.testzip() is None; print(*z.namelist())\" " +
                                 quoted(copy),
                             &listing),
                  0);
        EXPECT_EQ(listing, "a.txt b.bin c.txt\n");
    }
}

TEST_F(HostileArchives, EveryPatchedFieldEndsInDataOrAClearError) {
    int hostile = 0;
    for (const Case& c : cases_) {
        if (c.kind != "hostile")
            continue;
        ++hostile;
        SCOPED_TRACE(c.file);
        const TempFolder work;
        const auto out = work / "out";
        std::filesystem::create_directory(out);
        expectClearFailure(
            [&] {
                TArkivo archiver;
                archiver.SetFileName(wide(pathOf(c)));
                archiver.OpenArchiveFile(fmOpenRead);
                for (const WideString& name : archive_test::entryNames(archiver))
                    expectClearFailure([&] { archive_test::extract(archiver, name); }, "extract");
                archiver.SetBaseDir(wide(out));
                archiver.Events.OnProcessFileFailure =
                    [](TAKBaseArchiver&, const WideString&, TAKProcessOperation, std::int32_t, std::int32_t,
                       const std::string& message, TAKFailureAction& action) {
                        EXPECT_NE(message, "");
                        action = TAKFailureAction::fxaIgnore;
                    };
                archiver.ExtractMatchingEntries(u"*", 10431, u"");
            },
            "open and extract");
        const auto copy = work / "copy.zip";
        std::filesystem::copy_file(pathOf(c), copy);
        expectClearFailure(
            [&] {
                TArkivo archiver;
                archiver.SetFileName(wide(copy));
                archiver.OpenArchiveFile(fmOpenReadWrite);
                TMemoryStream added;
                added.WriteBuffer("new", 3);
                archiver.AddEntryFromStream(u"c.txt", added, 0, faArchive, 0, 0, true);
                archiver.CloseArchiveFile();
            },
            "update");
        // Whatever was extracted stayed inside the destination folder.
        for (const auto& entry : std::filesystem::directory_iterator(work.path()))
            EXPECT_TRUE(entry.path().filename() == "out" || entry.path().filename() == "copy.zip")
                << entry.path();
    }
    EXPECT_GT(hostile, 200);
}

TEST_F(HostileArchives, NamesWithNulOrClimbingAreRefusedAtExtraction) {
    for (const char* file : {"name-with-nul.zip", "name-climbing.zip"}) {
        SCOPED_TRACE(file);
        const TempFolder work;
        const auto out = work / "deep" / "out";
        std::filesystem::create_directories(out);
        TArkivo archiver;
        archiver.SetFileName(wide(folder_->path() / "cases" / file));
        archiver.OpenArchiveFile(fmOpenRead);
        archiver.SetBaseDir(wide(out));
        std::vector<int> codes;
        archiver.Events.OnProcessFileFailure = [&](TAKBaseArchiver&, const WideString&, TAKProcessOperation,
                                                   std::int32_t nativeError, std::int32_t, const std::string&,
                                                   TAKFailureAction& action) {
            codes.push_back(nativeError);
            action = TAKFailureAction::fxaIgnore;
        };
        archiver.ExtractMatchingEntries(u"*", 10431, u"");
        // The NUL name would have become "a.txt"; the climbing ones land above "out".
        EXPECT_FALSE(std::filesystem::exists(out / "a.txt"));
        EXPECT_FALSE(std::filesystem::exists(work / "deep" / "climb.txt"));
        EXPECT_FALSE(std::filesystem::exists("/abs.txt"));
        EXPECT_EQ(codes.size(), std::string(file) == "name-with-nul.zip" ? 1U : 2U);
        for (const int code : codes)
            EXPECT_EQ(code, native::CannotCreateFile);
    }
}

TEST_F(HostileArchives, AMebibyteOfDescriptorHeadersIsRebuiltEntryByEntry) {
    // With a descriptor after every header, and with none at all (each search would run to the end).
    int floods = 0;
    for (const Case& c : cases_) {
        if (c.kind != "flood")
            continue;
        ++floods;
        SCOPED_TRACE(c.file);
        TArkivo archiver;
        archiver.SetFileName(wide(pathOf(c)));
        archiver.OpenArchiveFile(fmOpenRead);
        const auto names = archive_test::entryNames(archiver);
        ASSERT_EQ(static_cast<int>(names.size()), c.count);
        EXPECT_EQ(names.front(), u"d000000.txt");
        // Sizes and CRC come from each entry's own descriptor, or from its local header.
        for (const WideString& name : {names.front(), names[names.size() / 2], names.back()})
            EXPECT_EQ(archive_test::extract(archiver, name), "x");
    }
    EXPECT_EQ(floods, 2);
}

} // namespace
} // namespace archive
