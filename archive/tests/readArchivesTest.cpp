#include "archive/akException.h"
#include "archive/dosTime.h"
#include "archive/tests/archiveTestSupport.h"
#include "tests/support/tempFolder.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace archive {
namespace {

using archive_test::fixture;
using archive_test::readDirectory;
using archive_test::wide;

// One entry as Python's infolist() reports it (make_fixtures.py prints these).
struct Listed {
    const char* name;
    std::uint64_t size, csize;
    std::uint32_t crc;
    std::uint64_t offset;
    int madeVersion, madeSystem, need;
    std::uint16_t flags, method;
    int y, mo, d, h, mi, s;
    std::uint32_t external;
};

void expectListing(const std::string& file, const std::vector<Listed>& expected) {
    SCOPED_TRACE(file);
    const auto items = readDirectory(fixture(file));
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const auto& item = items[i];
        const auto& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(item.StoredName, wide(std::string(e.name)));
        EXPECT_EQ(item.UncompressedSize(), e.size);
        EXPECT_EQ(item.CompressedSize(), e.csize);
        EXPECT_EQ(item.Header.Crc, e.crc);
        EXPECT_EQ(item.HeaderOffset(), e.offset);
        EXPECT_EQ(item.Header.VersionMadeBy, e.madeSystem << 8 | e.madeVersion);
        EXPECT_EQ(item.Header.VersionNeeded & 0xFF, e.need);
        EXPECT_EQ(item.Header.Flags, e.flags);
        EXPECT_EQ(item.Header.Method, e.method);
        EXPECT_EQ(DosDateTimeOf(item.Header.Date, item.Header.Time),
                  PackDosDateTime(e.y, e.mo, e.d, e.h, e.mi, e.s));
        EXPECT_EQ(item.Header.ExternalAttributes, e.external);
    }
}

const std::vector<Listed> kInfoZipDeflated = {
    {"a.txt", 30644, 8668, 0x597FFC23, 0, 30, 3, 20, 0, 8, 2020, 9, 13, 12, 26, 40, 0x81A40000},
    {"sub/", 0, 0, 0, 8731, 30, 3, 10, 0, 0, 2020, 9, 13, 12, 26, 40, 0x41ED0010},
    {"sub/b.bin", 3000, 3000, 0xC47C12E7, 8793, 30, 3, 10, 0, 0, 2020, 9, 13, 12, 26, 40, 0x81A40000},
};

TEST(ReadArchives, InfoZipArchivesListAsPythonReportsThem) {
    expectListing(
        "info_stored.zip",
        {{"a.txt", 30644, 30644, 0x597FFC23, 0, 30, 3, 10, 0, 0, 2020, 9, 13, 12, 26, 40, 0x81A40000},
         {"sub/", 0, 0, 0, 30707, 30, 3, 10, 0, 0, 2020, 9, 13, 12, 26, 40, 0x41ED0010},
         {"sub/b.bin", 3000, 3000, 0xC47C12E7, 30769, 30, 3, 10, 0, 0, 2020, 9, 13, 12, 26, 40, 0x81A40000}});
    expectListing("info_deflated.zip", kInfoZipDeflated);
    expectListing("info_comment.zip", kInfoZipDeflated);
    expectListing(
        "info_piped.zip",
        {{"a.txt", 30644, 8668, 0x597FFC23, 0, 30, 3, 20, 8, 8, 2020, 9, 13, 12, 26, 40, 0x81A40000},
         {"sub/b.bin", 3000, 3005, 0xC47C12E7, 8747, 30, 3, 20, 8, 8, 2020, 9, 13, 12, 26, 40, 0x81A40000}});
    expectListing("info_stdin.zip",
                  {{"-", 30644, 8668, 0x597FFC23, 0, 30, 3, 45, 8, 8, 2026, 12, 12, 5, 19, 34, 0x11800000}});
}

TEST(ReadArchives, AStubPutInFrontShiftsEveryEntryFoldersIncluded) {
    std::int64_t stub = -1;
    std::vector<Listed> shifted = kInfoZipDeflated;
    for (auto& entry : shifted)
        entry.offset += 1000;
    expectListing("info_stub.zip", shifted);
    readDirectory(fixture("info_stub.zip"), &stub);
    EXPECT_EQ(stub, 1000);
    // zip -A already counted the stub in: nothing moves.
    expectListing("info_stub_adjusted.zip", shifted);
    readDirectory(fixture("info_stub_adjusted.zip"), &stub);
    EXPECT_EQ(stub, 1000);
}

TEST(ReadArchives, PythonArchivesListAsPythonReportsThem) {
    expectListing("py_empty.zip", {});
    expectListing(
        "py_utf8.zip",
        {{"plain.txt", 27, 27, 0xF5C34969, 0, 20, 3, 20, 0, 0, 2021, 3, 4, 5, 6, 8, 0x01800000},
         {"caf\u00e9.txt", 27, 27, 0x8B18EEA8, 66, 20, 3, 20, 0x800, 0, 2021, 3, 4, 5, 6, 8, 0x01800000},
         {"\u03a9/\u03bb.txt", 27, 27, 0x01D71AC2, 132, 20, 3, 20, 0x800, 0, 2021, 3, 4, 5, 6, 8, 0x01800000},
         {"emoji_\U0001F600.txt", 42, 42, 0xA6B4228C, 198, 20, 3, 20, 0x800, 0, 2021, 3, 4, 5, 6, 8,
          0x01800000}});
    expectListing(
        "py_zip64.zip",
        {{"big.bin", 5000, 5005, 0x158E49BD, 0, 20, 3, 20, 0, 8, 2022, 12, 31, 23, 59, 58, 0x01800000},
         {"small.txt", 5, 5, 0x7545EA13, 5062, 20, 3, 20, 0, 0, 2022, 1, 1, 0, 0, 0, 0x01800000}});
    expectListing(
        "7z_bzip2.zip",
        {{"a.txt", 30644, 6863, 0x597FFC23, 0, 63, 3, 46, 0, 12, 2020, 9, 13, 12, 26, 40, 0x81A48020},
         {"sub/b.bin", 3000, 3000, 0xC47C12E7, 6898, 63, 3, 10, 0, 0, 2020, 9, 13, 12, 26, 40, 0x81A48020}});
}

TEST(ReadArchives, SixtyFiveThousandEntriesComeFromTheZip64EndRecord) {
    testing_support::TempFolder folder;
    const std::string packed = archive_test::readBytes(fixture("py_many.zip.z"));
    std::string archive(6 * 1024 * 1024, '\0');
    uLongf size = archive.size();
    ASSERT_EQ(::uncompress(reinterpret_cast<Bytef*>(archive.data()), &size,
                           reinterpret_cast<const Bytef*>(packed.data()), packed.size()),
              Z_OK);
    archive.resize(size);
    archive_test::writeBytes(folder / "many.zip", archive);

    TTntFileStream stream(wide(folder / "many.zip"), fmOpenRead);
    const std::string owner;
    const TAKOptions options;
    TAKDirManager manager(stream, owner, options);
    manager.ReadCentralDirectory();
    EXPECT_TRUE(manager.IsZip64);
    EXPECT_EQ(manager.EndRecord.TotalEntries, 0xFFFF);
    ASSERT_EQ(manager.Directory.Count(), 65536);
    for (int i : {0, 1, 9999, 65535}) {
        const auto& item = manager.Directory.ItemPtr(i);
        EXPECT_EQ(item.StoredName, wide(std::to_string(i)));
        EXPECT_EQ(item.UncompressedSize(), 0u);
    }
    // Python writes each empty entry as a 30-byte header and its name.
    EXPECT_EQ(manager.Directory.ItemPtr(10).HeaderOffset(), 10 * 31u);
    EXPECT_EQ(manager.Directory.FindName(u"65535"), 65535);
}

class DamagedArchives : public ::testing::Test {
protected:
    std::filesystem::path damaged(const std::string& bytes) {
        const auto path = folder_ / "damaged.zip";
        archive_test::writeBytes(path, bytes);
        return path;
    }
    testing_support::TempFolder folder_;
    const std::string original_ = archive_test::readBytes(fixture("info_deflated.zip"));
};

TEST_F(DamagedArchives, GarbageInPlaceOfACentralHeaderTakesTheRebuildFromLocalHeaders) {
    std::string bytes = original_;
    const auto second = bytes.find("PK\x01\x02", bytes.find("PK\x01\x02") + 4);
    bytes.replace(second, 4, "JUNK");
    const auto items = readDirectory(damaged(bytes));
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[1].StoredName, u"sub/");
    EXPECT_EQ(items[1].Header.ExternalAttributes, static_cast<std::uint32_t>(faDirectory));
    EXPECT_EQ(items[2].HeaderOffset(), 8793u);
    EXPECT_EQ(items[2].Header.Crc, 0xC47C12E7u);
    EXPECT_EQ(items[0].Header.ExternalAttributes, static_cast<std::uint32_t>(faArchive));
}

TEST_F(DamagedArchives, WithoutAnEndRecordTheLocalHeadersStillOpenAndExtract) {
    const std::string bytes = original_.substr(0, original_.size() - 22);
    TArkivo archiver;
    archiver.SetFileName(wide(damaged(bytes)));
    archiver.OpenArchiveFile(fmOpenRead);
    EXPECT_EQ(archive_test::entryNames(archiver), (std::vector<WideString>{u"a.txt", u"sub", u"sub\\b.bin"}));
    EXPECT_EQ(archive_test::extract(archiver, u"sub/b.bin"), archive_test::binaryContent());

    // Data descriptors carry the sizes when the local headers do not.
    const std::string piped = archive_test::readBytes(fixture("info_piped.zip"));
    archiver.SetFileName(wide(damaged(piped.substr(0, piped.size() - 22))));
    archiver.OpenArchiveFile(fmOpenRead);
    EXPECT_EQ(archive_test::extract(archiver, u"a.txt"), archive_test::textContent());
}

TEST_F(DamagedArchives, NeitherEndRecordNorLocalHeaderIsNotAnArchive) {
    TArkivo archiver;
    archiver.SetFileName(wide(damaged(std::string(5000, 'x'))));
    try {
        archiver.OpenArchiveFile(fmOpenRead);
        FAIL();
    } catch (const EAKException& e) {
        EXPECT_EQ(e.NativeError(), 35);
        EXPECT_STREQ(e.what(), "Invalid archive file. - Native error: 00035");
    }
    EXPECT_FALSE(archiver.Active());
}

TEST_F(DamagedArchives, AFalseEndRecordInTheCommentIsSkipped) {
    // The comment holds an end-record signature whose comment length does not reach the end of the file.
    std::string comment = "note PK\x05\x06";
    comment += std::string(18, '\0');
    comment += " end";
    std::string bytes = original_;
    bytes[bytes.size() - 2] = static_cast<char>(comment.size());
    bytes += comment;
    TTntFileStream stream(wide(damaged(bytes)), fmOpenRead);
    const std::string owner;
    const TAKOptions options;
    TAKDirManager manager(stream, owner, options);
    manager.ReadCentralDirectory();
    EXPECT_EQ(manager.Directory.Count(), 3);
    EXPECT_EQ(manager.ArchiveComment, comment);
    EXPECT_EQ(manager.CentralDirOffset, 11860);
}

TEST_F(DamagedArchives, AZip64LocatorWithoutItsRecordFailsTheOpen) {
    std::string bytes = original_.substr(0, original_.size() - 22);
    std::string locator("PK\x06\x07", 4);
    locator += std::string(4, '\0') + std::string("\x10\x00\x00\x00\x00\x00\x00\x00", 8) +
               std::string("\x01\0\0\0", 4);
    bytes += locator + original_.substr(original_.size() - 22);
    TArkivo archiver;
    archiver.SetFileName(wide(damaged(bytes)));
    try {
        archiver.OpenArchiveFile(fmOpenRead);
        FAIL();
    } catch (const EAKException& e) {
        EXPECT_EQ(e.NativeError(), 40);
    }
}

} // namespace
} // namespace archive
