#include "archive/akException.h"
#include "archive/crc32.h"
#include "archive/tests/archiveTestSupport.h"
#include "tests/support/tempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <tuple>

// Archives damaged the ways files get damaged (cut short, stripped of their directory) or made to
// share bytes between entries, each built here byte by byte. What survives reads as before; an entry
// whose data cannot be trusted is refused, never handed out as good.
namespace archive {
namespace {

using archive_test::wide;
using testing_support::TempFolder;

std::string bytesOf(const auto& record) {
    const auto image = record.Pack();
    return std::string(reinterpret_cast<const char*>(image.data()), image.size());
}

// The value in `count` little-endian bytes.
std::string little(std::uint64_t value, int count) {
    std::string bytes;
    for (int i = 0; i < count; ++i)
        bytes += static_cast<char>(value >> (8 * i));
    return bytes;
}

std::uint32_t crcOf(const std::string& data) {
    return ~Crc32Update(0xFFFFFFFF, data.data(), static_cast<std::int64_t>(data.size()));
}

// The contents of entry i: different for each, a few hundred bytes.
std::string contentOf(int i) {
    std::string text;
    for (int line = 0; line < 20; ++line)
        text += "entry " + std::to_string(i) + " line " + std::to_string(line) + "\n";
    return text;
}

std::string nameOf(int i) {
    return "e" + std::to_string(i) + ".txt";
}

enum class Layout {
    Plain,    // sizes and CRC in the local header
    Zip64,    // sizes saturated, the real ones in the header's Zip64 field
    Streamed, // placeholders in the header, the values in a descriptor after the data
};

// A stored entry as it lies in the file; `central` receives its central header.
std::string entryBytes(int i, Layout layout, std::uint32_t offset, std::string& central) {
    const std::string name = nameOf(i);
    const std::string data = contentOf(i);
    const auto size = static_cast<std::uint32_t>(data.size());
    TLocalFileHeader local;
    local.VersionNeeded = layout == Layout::Zip64 ? 45 : 20;
    local.NameLength = static_cast<std::uint16_t>(name.size());
    std::string extra;
    if (layout == Layout::Zip64) {
        local.CompressedSize = local.UncompressedSize = kSaturated32;
        local.Crc = crcOf(data);
        extra = little(kZip64ExtraId, 2) + little(16, 2) + little(size, 8) + little(size, 8);
    } else if (layout == Layout::Streamed) {
        local.Flags = kFlagDataDescriptor;
    } else {
        local.Crc = crcOf(data);
        local.CompressedSize = local.UncompressedSize = size;
    }
    local.ExtraLength = static_cast<std::uint16_t>(extra.size());
    std::string bytes = bytesOf(local) + name + extra + data;
    if (layout == Layout::Streamed)
        bytes +=
            little(kDataDescriptorSignature, 4) + little(crcOf(data), 4) + little(size, 4) + little(size, 4);
    TCentralHeader header;
    header.VersionMadeBy = header.VersionNeeded = 20;
    header.Flags = local.Flags;
    header.Crc = crcOf(data);
    header.CompressedSize = header.UncompressedSize = size;
    header.NameLength = local.NameLength;
    header.ExternalAttributes = faArchive;
    header.LocalHeaderOffset = offset;
    central = bytesOf(header) + name;
    return bytes;
}

struct Built {
    std::string bytes;
    // Where each entry starts, and where the directory starts.
    std::vector<std::size_t> starts;
    std::size_t directory = 0;
};

Built archiveOf(int count, Layout layout) {
    Built built;
    std::string directory;
    for (int i = 0; i < count; ++i) {
        built.starts.push_back(built.bytes.size());
        std::string central;
        built.bytes += entryBytes(i, layout, static_cast<std::uint32_t>(built.bytes.size()), central);
        directory += central;
    }
    built.directory = built.bytes.size();
    TEndOfCentralDir end;
    end.EntriesOnDisk = end.TotalEntries = static_cast<std::uint16_t>(count);
    end.DirectorySize = static_cast<std::uint32_t>(directory.size());
    end.DirectoryOffset = static_cast<std::uint32_t>(built.directory);
    built.bytes += directory + bytesOf(end);
    return built;
}

class CutAndOverlappingArchives : public testing::Test {
protected:
    // Opens the bytes as an archive file.
    TArkivo& open(const std::string& bytes) {
        archive_test::writeBytes(folder_ / "damaged.zip", bytes);
        archiver_ = std::make_unique<TArkivo>();
        archiver_->SetFileName(wide(folder_ / "damaged.zip"));
        archiver_->OpenArchiveFile(fmOpenRead);
        return *archiver_;
    }

    // Extracts every entry into `folder`, recording the native code of each failure and going on.
    std::vector<int> extractAll(TArkivo& archiver, const std::filesystem::path& folder) {
        std::vector<int> codes;
        archiver.Events.OnProcessFileFailure = [&](TAKBaseArchiver&, const WideString&, TAKProcessOperation,
                                                   std::int32_t nativeError, std::int32_t, const std::string&,
                                                   TAKFailureAction& action) {
            codes.push_back(nativeError);
            action = TAKFailureAction::fxaIgnore;
        };
        std::filesystem::create_directories(folder);
        archiver.SetBaseDir(wide(folder));
        archiver.ExtractMatchingEntries(u"*", 10431, u"");
        archiver.Events.OnProcessFileFailure = nullptr;
        return codes;
    }

    TempFolder folder_;
    std::unique_ptr<TArkivo> archiver_;
};

// The native code that extracting the entry raises, 0 when it gives its contents.
int extractionOf(TArkivo& archiver, int i) {
    try {
        EXPECT_EQ(archive_test::extract(archiver, wide(nameOf(i))), contentOf(i));
    } catch (const EAKException& error) {
        return error.NativeError();
    }
    return 0;
}

int testOf(TArkivo& archiver, int index) {
    try {
        archiver.TestEntry(index);
    } catch (const EAKException& error) {
        return error.NativeError();
    }
    return 0;
}

TEST_F(CutAndOverlappingArchives, AStreamedEntryCutShortIsRefusedAndTheOnesBeforeItRead) {
    const Built whole = archiveOf(3, Layout::Streamed);
    const std::size_t last = whole.starts[2];
    const std::size_t dataOfLast = last + TLocalFileHeader::kSize + nameOf(2).size();
    // Right after the header, inside the data, inside the descriptor, right before the directory.
    for (const std::size_t cut : {dataOfLast, dataOfLast + 100, whole.directory - 6, whole.directory}) {
        SCOPED_TRACE(cut);
        TArkivo& archiver = open(whole.bytes.substr(0, cut));
        EXPECT_TRUE(archiver.DirectoryRebuilt());
        ASSERT_EQ(archive_test::entryNames(archiver).size(), 3u);
        EXPECT_EQ(extractionOf(archiver, 0), 0);
        EXPECT_EQ(extractionOf(archiver, 1), 0);
        EXPECT_EQ(testOf(archiver, 1), 0);
        if (cut == whole.directory) {
            EXPECT_EQ(extractionOf(archiver, 2), 0);
            continue;
        }
        EXPECT_EQ(extractionOf(archiver, 2), native::DataCheckFailed);
        EXPECT_EQ(testOf(archiver, 2), native::DataCheckFailed);
        // Extraction into files counts it among the failures, and leaves no file of it behind.
        const std::filesystem::path out = folder_ / ("out" + std::to_string(cut));
        EXPECT_EQ(extractAll(archiver, out), std::vector<int>{native::DataCheckFailed});
        EXPECT_FALSE(std::filesystem::exists(out / nameOf(2)));
        EXPECT_EQ(archive_test::readBytes(out / nameOf(1)), contentOf(1));
    }
}

TEST_F(CutAndOverlappingArchives, EntriesWithoutDirectoryReadWithAndWithoutZip64) {
    for (const Layout layout : {Layout::Plain, Layout::Zip64, Layout::Streamed}) {
        SCOPED_TRACE(static_cast<int>(layout));
        const Built whole = archiveOf(11, layout);
        TArkivo& archiver = open(whole.bytes.substr(0, whole.directory));
        ASSERT_EQ(archive_test::entryNames(archiver).size(), 11u);
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ(extractionOf(archiver, i), 0) << i;
    }
}

TEST_F(CutAndOverlappingArchives, PythonsStreamedAndZip64ArchivesReadWithoutTheirDirectory) {
    // Python's zipfile writes descriptors when its output cannot seek, and Zip64 fields when asked.
    const std::filesystem::path script = folder_ / "peers.py";
    archive_test::writeBytes(script, R"(import io, sys, zipfile
class Pipe(io.RawIOBase):
    def __init__(self): self.data = bytearray()
    def writable(self): return True
    def write(self, b): self.data += b; return len(b)
for name, out, zip64 in (("streamed", Pipe(), False), ("streamed64", Pipe(), True),
                         ("zip64", io.BytesIO(), True)):
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for i in range(11):
            with z.open("e%d.txt" % i, "w", force_zip64=zip64) as f:
                f.write("".join("entry %d line %d\n" % (i, k) for k in range(20)).encode())
    data = bytes(out.data) if isinstance(out, Pipe) else out.getvalue()
    open(sys.argv[1] + "/" + name + ".zip", "wb").write(data[:data.find(b"PK\x01\x02")])
)");
    ASSERT_EQ(archive_test::runCommand("python3 " + archive_test::quoted(script) + " " +
                                       archive_test::quoted(folder_.path())),
              0);
    for (const char* name : {"streamed", "streamed64", "zip64"}) {
        SCOPED_TRACE(name);
        const std::string bytes = archive_test::readBytes(folder_ / (std::string(name) + ".zip"));
        TArkivo& whole = open(bytes);
        ASSERT_EQ(archive_test::entryNames(whole).size(), 11u);
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ(extractionOf(whole, i), 0) << i;
        // Cut inside the last entry's data: the others still read, the last is refused.
        TArkivo& cut = open(bytes.substr(0, bytes.rfind("PK\x03\x04") + 60));
        ASSERT_EQ(archive_test::entryNames(cut).size(), 11u);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(extractionOf(cut, i), 0) << i;
        EXPECT_EQ(extractionOf(cut, 10), native::DataCheckFailed);
    }
}

TEST_F(CutAndOverlappingArchives, ASaturatedSizeWithoutItsZip64FieldIsRefused) {
    const Built whole = archiveOf(2, Layout::Plain);
    std::string bytes = whole.bytes.substr(0, whole.directory);
    // The compressed size of the second entry's header says "see the Zip64 field", which it lacks.
    bytes.replace(whole.starts[1] + 18, 4, std::string(4, '\xFF'));
    TArkivo& archiver = open(bytes);
    ASSERT_EQ(archive_test::entryNames(archiver).size(), 2u);
    EXPECT_EQ(extractionOf(archiver, 0), 0);
    EXPECT_EQ(extractionOf(archiver, 1), native::DataCheckFailed);
}

// The directory of `whole` with central header `from` given the local-header offset `offset`.
std::string withOffset(const Built& whole, int from, std::uint32_t offset) {
    std::string bytes = whole.bytes;
    std::size_t header = whole.directory;
    for (int i = 0; i < from; ++i)
        header += TCentralHeader::kSize + nameOf(i).size();
    for (int k = 0; k < 4; ++k)
        bytes[header + 42 + k] = static_cast<char>(offset >> (8 * k));
    return bytes;
}

TEST_F(CutAndOverlappingArchives, EntriesThatShareBytesAreRefused) {
    const Built whole = archiveOf(4, Layout::Plain);
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<int> refused;
    };
    const Case cases[] = {
        // Entries 1 and 2 point at the same header; 0 and 3 stand alone.
        {"shared header", withOffset(whole, 2, static_cast<std::uint32_t>(whole.starts[1])), {1, 2}},
        // Entry 1 starts inside the data of entry 0.
        {"inside data", withOffset(whole, 1, static_cast<std::uint32_t>(whole.starts[0] + 40)), {1}},
        // Entry 3 starts inside the directory.
        {"inside directory", withOffset(whole, 3, static_cast<std::uint32_t>(whole.directory + 10)), {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TArkivo& archiver = open(c.bytes);
        EXPECT_FALSE(archiver.DirectoryRebuilt());
        for (int i = 0; i < 4; ++i) {
            const bool refused = std::find(c.refused.begin(), c.refused.end(), i) != c.refused.end();
            EXPECT_EQ(testOf(archiver, i), refused ? native::DataCheckFailed : 0) << i;
        }
    }
}

// Entry 1 claims 10 bytes of entry 2's local header, which is intact: the claim is the damage, so entry 1
// is refused and entry 2 reads, with its directory and with one rebuilt from the local headers.
TEST_F(CutAndOverlappingArchives, AClaimIntoTheNextIntactHeaderIsTheDamagedEntry) {
    const Built whole = archiveOf(4, Layout::Plain);
    const std::size_t data1 = whole.starts[1] + TLocalFileHeader::kSize + nameOf(1).size();
    const std::string claim = little(static_cast<std::uint32_t>(whole.starts[2] + 10 - data1), 4);
    std::string withDirectory = whole.bytes;
    withDirectory.replace(whole.directory + TCentralHeader::kSize + nameOf(0).size() + 20, 4, claim);
    std::string rebuilt = whole.bytes.substr(0, whole.directory);
    rebuilt.replace(whole.starts[1] + 18, 4, claim);
    for (const auto& [what, bytes, rebuild] :
         {std::tuple{"directory", withDirectory, false}, std::tuple{"rebuilt", rebuilt, true}}) {
        SCOPED_TRACE(what);
        TArkivo& archiver = open(bytes);
        EXPECT_EQ(archiver.DirectoryRebuilt(), rebuild);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(extractionOf(archiver, i), i == 1 ? native::DataCheckFailed : 0) << i;
    }
}

TEST_F(CutAndOverlappingArchives, ManyEntriesOnOneDeflatedStreamGiveNothing) {
    // One mebibyte of zeros deflates to about a kilobyte; fifty directory entries on it would give
    // fifty mebibytes.
    archive_test::writeArchive(folder_ / "one.zip", {{"kernel.bin", std::string(1 << 20, '\0')}});
    const std::string one = archive_test::readBytes(folder_ / "one.zip");
    const auto items = archive_test::readDirectory(folder_ / "one.zip");
    ASSERT_EQ(items.size(), 1u);
    const std::size_t directory = items.front().HeaderOffset() + TLocalFileHeader::kSize +
                                  items.front().RawName.size() + items.front().CompressedSize();
    std::string central;
    for (int i = 0; i < 50; ++i) {
        TCentralHeader header = items.front().Header;
        const std::string name = "bomb" + std::to_string(100 + i);
        header.NameLength = static_cast<std::uint16_t>(name.size());
        header.ExtraLength = header.CommentLength = 0;
        central += bytesOf(header) + name;
    }
    TEndOfCentralDir end;
    end.EntriesOnDisk = end.TotalEntries = 50;
    end.DirectorySize = static_cast<std::uint32_t>(central.size());
    end.DirectoryOffset = static_cast<std::uint32_t>(directory);
    TArkivo& archiver = open(one.substr(0, directory) + central + bytesOf(end));
    ASSERT_EQ(archive_test::entryNames(archiver).size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(testOf(archiver, i), native::DataCheckFailed) << i;
}

TEST_F(CutAndOverlappingArchives, AWholeArchiveIsNotTakenForADamagedOne) {
    for (const Layout layout : {Layout::Plain, Layout::Zip64, Layout::Streamed}) {
        SCOPED_TRACE(static_cast<int>(layout));
        TArkivo& archiver = open(archiveOf(5, layout).bytes);
        EXPECT_FALSE(archiver.DirectoryRebuilt());
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(extractionOf(archiver, i), 0) << i;
    }
}

TEST_F(CutAndOverlappingArchives, ANameBeyondThePathLimitIsRefusedBeforeAnyFolderIsMade) {
    std::string deep;
    for (int level = 0; level < 3000; ++level)
        deep += "d/";
    archive_test::writeArchive(folder_ / "deep.zip", {{deep + "x.txt", "x"}, {"fine.txt", "fine"}});
    TArkivo& archiver = open(archive_test::readBytes(folder_ / "deep.zip"));
    const std::filesystem::path out = folder_ / "out";
    EXPECT_EQ(extractAll(archiver, out), std::vector<int>{native::NameTooLong});
    EXPECT_FALSE(std::filesystem::exists(out / "d"));
    EXPECT_EQ(archive_test::readBytes(out / "fine.txt"), "fine");
}

} // namespace
} // namespace archive
