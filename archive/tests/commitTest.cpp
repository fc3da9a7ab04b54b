#include "archive/akException.h"
#include "archive/tests/archiveTestSupport.h"
#include "tests/support/tempFolder.h"

#include <gtest/gtest.h>

namespace archive {
namespace {

using archive_test::fixture;
using archive_test::quoted;
using archive_test::readBytes;
using archive_test::runCommand;
using archive_test::wide;
using testing_support::TempFolder;

void add(TArkivo& archiver, const WideString& name, const std::string& data) {
    TMemoryStream stream;
    stream.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
    archiver.AddEntryFromStream(name, stream, 0, faArchive, 0, 0, true);
}

// The bytes of an entry in the file: its local header up to the next entry or the directory.
std::string entryBytes(const std::filesystem::path& path, const WideString& name) {
    const auto items = archive_test::readDirectory(path);
    const std::string bytes = readBytes(path);
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i].StoredName != name)
            continue;
        const auto start = items[i].HeaderOffset();
        const auto end =
            i + 1 < items.size() ? items[i + 1].HeaderOffset() : bytes.rfind("PK\x01\x02", bytes.size());
        std::uint64_t directory = bytes.find("PK\x01\x02", start);
        return bytes.substr(start, std::min<std::uint64_t>(end, directory) - start);
    }
    return "<missing>";
}

void expectToolsAccept(const std::filesystem::path& path) {
    std::string output;
    EXPECT_EQ(runCommand("unzip -t " + quoted(path) + " 2>&1", &output), 0) << output;
    EXPECT_EQ(output.find("warning"), std::string::npos) << output;
    EXPECT_EQ(runCommand("/usr/bin/python3 -c \"import sys, zipfile; "
                         "assert zipfile.ZipFile(sys.argv[1]).testzip() is None\" " +
                             quoted(path),
                         &output),
              0)
        << output;
}

class Commit : public ::testing::Test {
protected:
    std::filesystem::path copyOf(const std::filesystem::path& source) {
        const auto path = folder_ / source.filename();
        std::filesystem::copy_file(source, path);
        return path;
    }
    void open(const std::filesystem::path& path) {
        archiver_.SetFileName(wide(path));
        archiver_.OpenArchiveFile(fmOpenReadWrite);
    }
    TempFolder folder_;
    TArkivo archiver_;
};

TEST_F(Commit, ReplacingTheFirstOfThreeMovesTheOthersUnchanged) {
    const auto path = folder_ / "three.zip";
    archive_test::writeArchive(path, {{"one.txt", "first"},
                                      {"two.txt", archive_test::textContent()},
                                      {"three.bin", archive_test::binaryContent()}});
    const std::string two = entryBytes(path, u"two.txt");
    const std::string three = entryBytes(path, u"three.bin");
    open(path);
    add(archiver_, u"one.txt", "a longer first entry than before");
    archiver_.CloseArchiveFile();
    EXPECT_EQ(entryBytes(path, u"two.txt"), two);
    EXPECT_EQ(entryBytes(path, u"three.bin"), three);
    const auto items = archive_test::readDirectory(path);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].HeaderOffset(), 0u);
    EXPECT_EQ(items[0].UncompressedSize(), 32u);
    expectToolsAccept(path);
}

TEST_F(Commit, TwoAddsInARowLeaveTheFirstEntryWhereItWas) {
    const auto path = folder_ / "adds.zip";
    archive_test::writeArchive(path, {{"a", archive_test::textContent()}});
    const std::string before = readBytes(path);
    const auto directoryAt = before.find("PK\x01\x02");
    open(path);
    add(archiver_, u"b", "second");
    archiver_.CloseArchiveFile();
    EXPECT_EQ(readBytes(path).substr(0, directoryAt), before.substr(0, directoryAt));
    expectToolsAccept(path);
}

TEST_F(Commit, EntriesWithDataDescriptorsAreCopiedWhole) {
    // zip writing to a pipe puts a descriptor behind each entry; the second has a Zip64 one.
    for (const char* file : {"info_piped.zip", "info_stdin.zip"}) {
        SCOPED_TRACE(file);
        const auto path = copyOf(fixture(file));
        const auto items = archive_test::readDirectory(path);
        open(path);
        add(archiver_, u"new.txt", "new");
        TArkivo& a = archiver_;
        a.BeginUpdate();
        TMemoryStream data;
        data.WriteBuffer("replaced", 8);
        a.AddEntryFromStream(items[0].StoredName, data, 0, faArchive, 0, 0, true);
        a.EndUpdate();
        a.CloseArchiveFile();
        expectToolsAccept(path);
        TArkivo reader;
        reader.SetFileName(wide(path));
        reader.OpenArchiveFile(fmOpenRead);
        EXPECT_EQ(archive_test::extract(reader, items[0].StoredName), "replaced");
        EXPECT_EQ(archive_test::extract(reader, u"new.txt"), "new");
        if (items.size() > 1) {
            EXPECT_EQ(archive_test::extract(reader, u"sub/b.bin"), archive_test::binaryContent());
        }
        std::filesystem::remove(path);
    }
}

TEST_F(Commit, ACancelledCommitLeavesTheFileAsItWas) {
    const auto path = copyOf(fixture("info_deflated.zip"));
    const std::string before = readBytes(path);
    open(path);
    archiver_.Events.OnFileProgress = [](TAKBaseArchiver&, const WideString&, double, TAKProcessOperation,
                                         TAKProgressPhase phase,
                                         bool& cancel) { cancel = phase == TAKProgressPhase::ppProcess; };
    add(archiver_, u"a.txt", "replacement");
    EXPECT_EQ(readBytes(path), before);
    archiver_.Events.OnFileProgress = nullptr;
    EXPECT_EQ(archive_test::extract(archiver_, u"a.txt"), archive_test::textContent());
    add(archiver_, u"later.txt", "later");
    archiver_.CloseArchiveFile();
    expectToolsAccept(path);
}

TEST_F(Commit, AnAbortedCommitLeavesTheFileAsItWasAndSaysSo) {
    const auto path = copyOf(fixture("info_comment.zip"));
    const std::string before = readBytes(path);
    open(path);
    archiver_.BeginUpdate();
    add(archiver_, u"a.txt", "replacement");
    archiver_.Events.OnProcessFileFailure =
        [](TAKBaseArchiver&, const WideString&, TAKProcessOperation, std::int32_t, std::int32_t,
           const std::string&, TAKFailureAction& action) { action = TAKFailureAction::fxaAbort; };
    // A source past 4 GiB needs Zip64, which is disabled: the entry fails and the answer is abort.
    struct Huge : TMemoryStream {
        std::int64_t Size() override { return 0x100000000LL; }
    } huge;
    archiver_.AddEntryFromStream(u"huge.bin", huge, 0, faArchive, 0, 0, false);
    try {
        archiver_.EndUpdate();
        FAIL();
    } catch (const EAKException& e) {
        EXPECT_EQ(e.NativeError(), 43);
    }
    EXPECT_EQ(readBytes(path), before);
    EXPECT_EQ(archive_test::entryNames(archiver_),
              (std::vector<WideString>{u"a.txt", u"sub", u"sub\\b.bin"}));
    archiver_.CloseArchiveFile();
    EXPECT_EQ(readBytes(path), before);
}

TEST_F(Commit, AddingBehindAStubCutsWhereTheDirectoryReallyWas) {
    for (const char* file : {"info_stub.zip", "info_stub_adjusted.zip"}) {
        SCOPED_TRACE(file);
        const auto path = copyOf(fixture(file));
        open(path);
        add(archiver_, u"added.txt", "added");
        archiver_.CloseArchiveFile();
        expectToolsAccept(path);
        EXPECT_EQ(readBytes(path).substr(0, 2), "MZ");
        TArkivo reader;
        reader.SetFileName(wide(path));
        reader.OpenArchiveFile(fmOpenRead);
        EXPECT_EQ(archive_test::extract(reader, u"a.txt"), archive_test::textContent());
        EXPECT_EQ(archive_test::extract(reader, u"added.txt"), "added");
        std::filesystem::remove(path);
    }
}

TEST_F(Commit, AddingToARebuiltArchiveKeepsEveryOldEntry) {
    const std::string original = readBytes(fixture("info_deflated.zip"));
    const auto path = folder_ / "rebuilt.zip";
    archive_test::writeBytes(path, original.substr(0, original.size() - 22));
    open(path);
    add(archiver_, u"added.txt", "added");
    archiver_.CloseArchiveFile();
    TArkivo reader;
    reader.SetFileName(wide(path));
    reader.OpenArchiveFile(fmOpenRead);
    EXPECT_EQ(archive_test::entryNames(reader),
              (std::vector<WideString>{u"a.txt", u"sub", u"sub\\b.bin", u"added.txt"}));
    EXPECT_EQ(archive_test::extract(reader, u"a.txt"), archive_test::textContent());
    EXPECT_EQ(archive_test::extract(reader, u"sub/b.bin"), archive_test::binaryContent());
    std::string output;
    EXPECT_EQ(runCommand("unzip -p " + quoted(path) + " added.txt", &output), 0);
    EXPECT_EQ(output, "added");
}

TEST_F(Commit, TheArchiveCommentSurvivesAnAdd) {
    const auto path = copyOf(fixture("info_comment.zip"));
    open(path);
    add(archiver_, u"added.txt", "added");
    archiver_.CloseArchiveFile();
    std::string output;
    EXPECT_EQ(
        runCommand(
            "/usr/bin/python3 -c \"import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).comment)\" " +
                quoted(path),
            &output),
        0);
    EXPECT_EQ(output, "b'Scenario archive comment'\n");
}

} // namespace
} // namespace archive
