#include "archive/akException.h"
#include "archive/tests/archiveTestSupport.h"
#include "tests/support/tempFolder.h"

#include <gtest/gtest.h>

namespace archive {
namespace {

using archive_test::extract;
using archive_test::readBytes;
using archive_test::wide;
using testing_support::TempFolder;

void add(TArkivo& archiver, const WideString& name, const std::string& data) {
    TMemoryStream stream;
    stream.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
    archiver.AddEntryFromStream(name, stream, 0, faArchive, 0, 0, true);
}

int nativeErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EAKException& e) {
        return e.NativeError();
    }
    return -1;
}

TEST(InMemoryArchives, RoundTripGivesTheBytesOfTheSameArchiveWrittenToAFile) {
    TempFolder folder;
    const auto direct = folder / "direct.zip";
    archive_test::writeArchive(direct, {{"one.txt", "first"}, {"three.bin", archive_test::binaryContent()}});
    const auto target = folder / "memory.zip";
    TArkivo archiver;
    archiver.SetFileName(wide(target));
    // No temporary file may be needed on the way: this folder does not exist.
    archiver.SetTempDir(wide(folder / "missing"));
    archiver.SetInMemory(true);
    archiver.OpenArchiveFile();
    add(archiver, u"one.txt", "first");
    add(archiver, u"two.txt", archive_test::textContent());
    add(archiver, u"three.bin", archive_test::binaryContent());
    archiver.DeleteEntries(u"two.txt", 10431, u"");
    EXPECT_EQ(extract(archiver, u"three.bin"), archive_test::binaryContent());
    EXPECT_FALSE(std::filesystem::exists(target));
    archiver.SetInMemory(false);
    EXPECT_TRUE(archiver.Active());
    EXPECT_EQ(readBytes(target), readBytes(direct));
    EXPECT_EQ(extract(archiver, u"one.txt"), "first");
    // Reopened from the file: later changes go there.
    add(archiver, u"four.txt", "fourth");
    archiver.CloseArchiveFile();
    EXPECT_EQ(archive_test::readDirectory(target).size(), 3u);
}

TEST(InMemoryArchives, AnEmptyOneIsALoneEndRecord) {
    TempFolder folder;
    TArkivo archiver;
    archiver.SetFileName(wide(folder / "empty.zip"));
    archiver.SetInMemory(true);
    archiver.OpenArchiveFile(fmCreate);
    archiver.SetInMemory(false);
    archiver.CloseArchiveFile();
    EXPECT_EQ(readBytes(folder / "empty.zip"), std::string("PK\x05\x06", 4) + std::string(18, '\0'));
}

TEST(InMemoryArchives, CanOnlyBeCreated) {
    TempFolder folder;
    const auto path = folder / "existing.zip";
    archive_test::writeArchive(path, {{"a", "a"}});
    TArkivo archiver;
    archiver.SetFileName(wide(path));
    archiver.SetInMemory(true);
    EXPECT_EQ(nativeErrorOf([&] { archiver.OpenArchiveFile(fmOpenRead); }), 28);
    EXPECT_FALSE(archiver.Active());
}

TEST(InMemoryArchives, LeavingMemoryWithoutAFileNameKeepsTheArchive) {
    TArkivo archiver;
    archiver.SetInMemory(true);
    archiver.OpenArchiveFile();
    add(archiver, u"kept.txt", "kept");
    EXPECT_EQ(nativeErrorOf([&] { archiver.SetInMemory(false); }), 29);
    EXPECT_TRUE(archiver.InMemory());
    EXPECT_EQ(extract(archiver, u"kept.txt"), "kept");
}

TEST(InMemoryArchives, SwitchingOnWhileOpenStartsAnEmptyArchiveAndLeavesTheFile) {
    TempFolder folder;
    const auto path = folder / "file.zip";
    archive_test::writeArchive(path, {{"a", "a"}});
    const std::string before = readBytes(path);
    TArkivo archiver;
    archiver.SetFileName(wide(path));
    archiver.OpenArchiveFile(fmOpenReadWrite);
    archiver.SetInMemory(true);
    EXPECT_TRUE(archiver.Active());
    EXPECT_TRUE(archive_test::entryNames(archiver).empty());
    add(archiver, u"b", "b");
    archiver.CloseArchiveFile();
    EXPECT_EQ(readBytes(path), before);
}

} // namespace
} // namespace archive
