#include "archive/akException.h"
#include "archive/tests/archiveTestSupport.h"
#include "tests/support/tempFolder.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace archive {
namespace {

using archive_test::quoted;
using archive_test::readBytes;
using archive_test::runCommand;
using archive_test::wide;
using archive_test::writeBytes;
using testing_support::TempFolder;

// Python's view of an archive: one line per entry, name and external attributes' low byte, after
// testzip() found every entry sound.
std::string pythonListing(const std::filesystem::path& path) {
    std::string output;
    const int status =
        runCommand("/usr/bin/python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                   "assert z.testzip() is None; "
                   "print(' '.join(i.filename for i in z.infolist()))\" " +
                       quoted(path) + " 2>&1",
                   &output);
    return status == 0 ? output : "<failed> " + output;
}

std::string pythonRead(const std::filesystem::path& path, const std::string& name) {
    std::string output;
    runCommand("/usr/bin/python3 -c \"import sys; import zipfile; "
               "sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))\" " +
                   quoted(path) + " '" + name + "'",
               &output);
    return output;
}

void expectUnzipAccepts(const std::filesystem::path& path) {
    std::string output;
    EXPECT_EQ(runCommand("unzip -t " + quoted(path) + " 2>&1", &output), 0) << output;
    EXPECT_EQ(output.find("warning"), std::string::npos) << output;
}

// The bytes of every entry from its local header to the end of its data, by directory position.
std::vector<std::string> entryBytes(const std::filesystem::path& path) {
    const auto items = archive_test::readDirectory(path);
    const std::string bytes = readBytes(path);
    std::vector<std::string> result;
    for (const auto& item : items) {
        const auto at = item.HeaderOffset();
        const auto nameLength =
            static_cast<unsigned char>(bytes[at + 26]) | static_cast<unsigned char>(bytes[at + 27]) << 8;
        const auto extraLength =
            static_cast<unsigned char>(bytes[at + 28]) | static_cast<unsigned char>(bytes[at + 29]) << 8;
        result.push_back(bytes.substr(at, 30 + nameLength + extraLength + item.CompressedSize()));
    }
    return result;
}

class EntryOperations : public ::testing::Test {
protected:
    std::filesystem::path threeEntries() {
        const auto path = folder_ / "three.zip";
        archive_test::writeArchive(path, {{"one.txt", "first"},
                                          {"two.txt", archive_test::textContent()},
                                          {"three.bin", archive_test::binaryContent()}});
        return path;
    }
    void open(const std::filesystem::path& path) {
        archiver_.SetFileName(wide(path));
        archiver_.OpenArchiveFile(fmOpenReadWrite);
    }
    void abortOnFailure(std::vector<int>* seen = nullptr) {
        archiver_.Events.OnProcessFileFailure =
            [seen](TAKBaseArchiver&, const WideString&, TAKProcessOperation, std::int32_t nativeError,
                   std::int32_t, const std::string&, TAKFailureAction& action) {
                if (seen)
                    seen->push_back(nativeError);
                action = TAKFailureAction::fxaAbort;
            };
    }
    TempFolder folder_;
    TArkivo archiver_;
};

TEST_F(EntryOperations, DeletingMovesTheOthersUnchanged) {
    const auto path = threeEntries();
    const auto before = entryBytes(path);
    open(path);
    archiver_.DeleteEntries(u"two.txt", 10431, u"");
    archiver_.CloseArchiveFile();
    expectUnzipAccepts(path);
    EXPECT_EQ(pythonListing(path), "one.txt three.bin\n");
    EXPECT_EQ(entryBytes(path), (std::vector<std::string>{before[0], before[2]}));
}

TEST_F(EntryOperations, DeletingByMaskAndAllOfThem) {
    const auto path = threeEntries();
    open(path);
    archiver_.DeleteEntries(u"*.txt", 10431, u"one.txt");
    EXPECT_EQ(archive_test::entryNames(archiver_), (std::vector<WideString>{u"one.txt", u"three.bin"}));
    archiver_.DeleteEntries(u"*", 10431, u"");
    archiver_.CloseArchiveFile();
    EXPECT_EQ(readBytes(path), std::string("PK\x05\x06", 4) + std::string(18, '\0'));
}

TEST_F(EntryOperations, RenamingIsKeyedByIndexWhenNamesRepeat) {
    // Two entries of one name, as other tools may write them.
    const auto path = folder_ / "dup.zip";
    std::string output;
    ASSERT_EQ(
        runCommand(
            "/usr/bin/python3 -W ignore -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1], 'w'); "
            "z.writestr('dup.txt', 'first'); z.writestr('dup.txt', 'second'); "
            "z.writestr('z.txt', 'last'); z.close()\" " +
                quoted(path),
            &output),
        0)
        << output;
    const auto before = entryBytes(path);
    open(path);
    archiver_.RenameEntry(1, u"renamed.txt");
    archiver_.CloseArchiveFile();
    expectUnzipAccepts(path);
    EXPECT_EQ(pythonListing(path), "dup.txt renamed.txt z.txt\n");
    EXPECT_EQ(pythonRead(path, "dup.txt"), "first");
    EXPECT_EQ(pythonRead(path, "renamed.txt"), "second");
    const auto after = entryBytes(path);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[2], before[2]);
}

TEST_F(EntryOperations, RenamingRewritesOnlyTheName) {
    struct Case {
        const char* fixture;
        int index;
        const char16_t* newName;
        const char* listing;
        const char* renamed;
    };
    const Case cases[] = {
        {"info_deflated.zip", 0, u"renamed/a.txt", "renamed/a.txt sub/ sub/b.bin\n", "renamed/a.txt"},
        // A name that needs UTF-8, replacing one whose extra fields would bring the old name back.
        {"py_utf8.zip", 1, u"\u03a9mega.txt",
         "plain.txt \u03a9mega.txt \u03a9/\u03bb.txt emoji_\U0001F600.txt\n", "\u03a9mega.txt"},
        // A descriptor behind the data, which moves with it.
        {"info_piped.zip", 1, u"b.bin", "a.txt b.bin\n", "b.bin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        const auto path = folder_ / c.fixture;
        std::filesystem::copy_file(archive_test::fixture(c.fixture), path);
        const std::string data = pythonRead(
            path,
            Utf8Encode(archive_test::readDirectory(path)[static_cast<std::size_t>(c.index)].StoredName));
        TArkivo archiver;
        archiver.SetFileName(wide(path));
        archiver.OpenArchiveFile(fmOpenReadWrite);
        archiver.RenameEntry(c.index, c.newName);
        archiver.CloseArchiveFile();
        expectUnzipAccepts(path);
        EXPECT_EQ(pythonListing(path), c.listing);
        EXPECT_EQ(pythonRead(path, c.renamed), data);
    }
}

TEST_F(EntryOperations, CommentsAndAttributesChangeWithoutTouchingTheData) {
    const auto path = threeEntries();
    const auto before = entryBytes(path);
    open(path);
    archiver_.BeginUpdate();
    archiver_.ChangeEntryComment(1, "second entry");
    // A rename after a comment change still rewrites the local header.
    archiver_.RenameEntry(1, u"renamed.txt");
    archiver_.ChangeEntryAttributes(2, faArchive | faReadOnly);
    archiver_.EndUpdate();
    EXPECT_ANY_THROW(archiver_.ChangeEntryComment(0, std::string(65536, 'x')));
    EXPECT_ANY_THROW(archiver_.ChangeEntryAttributes(3, 0));
    archiver_.CloseArchiveFile();
    expectUnzipAccepts(path);
    std::string output;
    ASSERT_EQ(runCommand("/usr/bin/python3 -c \"import sys, zipfile; "
                         "[print(i.filename, repr(i.comment), hex(i.external_attr)) "
                         "for i in zipfile.ZipFile(sys.argv[1]).infolist()]\" " +
                             quoted(path),
                         &output),
              0);
    EXPECT_EQ(output, "one.txt b'' 0x20\n"
                      "renamed.txt b'second entry' 0x20\n"
                      "three.bin b'' 0x21\n");
    EXPECT_EQ(pythonRead(path, "renamed.txt"), archive_test::textContent());
    const auto after = entryBytes(path);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[2], before[2]);
}

TEST_F(EntryOperations, AFailedOrCancelledChangeLeavesTheFileByteIdentical) {
    struct Huge : TMemoryStream {
        std::int64_t Size() override { return 0x100000000LL; }
    };
    struct Case {
        const char* what;
        std::vector<int> failures;
        std::function<void(TArkivo&, const std::filesystem::path&)> change;
    };
    const std::vector<Case> cases = {
        {"delete, then an add that fails",
         {43},
         [](TArkivo& a, const std::filesystem::path&) {
             a.BeginUpdate();
             a.DeleteEntries(u"one.txt", 10431, u"");
             static Huge huge;
             a.AddEntryFromStream(u"huge.bin", huge, 0, faArchive, 0, 0, false);
             a.EndUpdate();
         }},
        {"rename, then cancel from the progress event",
         {},
         [](TArkivo& a, const std::filesystem::path&) {
             a.Events.OnOverallProgress = [](TAKBaseArchiver&, double, TAKProcessOperation, TAKProgressPhase,
                                             bool& cancel) { cancel = true; };
             a.RenameEntry(0, u"renamed.txt");
         }},
        {"add from a source path longer than 259 characters",
         {61},
         [](TArkivo& a, const std::filesystem::path& folder) {
             const std::string deep = std::string(120, 'd') + "/" + std::string(120, 'e');
             std::filesystem::create_directories(folder / deep);
             writeBytes(folder / deep / "long.txt", "far down");
             ASSERT_GT(wide(folder / deep / "long.txt").size(), 259u);
             a.SetBaseDir(wide(folder));
             a.AddFiles(wide(deep + "/long.txt"), 10431, u"");
         }},
        {"a rename whose write fails",
         {},
         [](TArkivo& a, const std::filesystem::path& folder) {
             archive_test::FileSizeLimit limit(std::filesystem::file_size(folder / "three.zip"));
             a.RenameEntry(0, u"a much longer name than before.txt");
         }},
        {"a comment change whose directory write fails",
         {},
         [](TArkivo& a, const std::filesystem::path& folder) {
             archive_test::FileSizeLimit limit(std::filesystem::file_size(folder / "three.zip"));
             a.ChangeEntryComment(2, "a comment that needs room");
         }},
        {"an add whose data write fails",
         {65},
         [](TArkivo& a, const std::filesystem::path& folder) {
             archive_test::FileSizeLimit limit(std::filesystem::file_size(folder / "three.zip"));
             TMemoryStream data;
             const std::string bytes = archive_test::binaryContent(20000);
             data.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
             a.AddEntryFromStream(u"four.txt", data, 0, faArchive, 0, 0, true);
         }},
        {"an update whose data write fails",
         {65},
         [](TArkivo& a, const std::filesystem::path& folder) {
             writeBytes(folder / "one.txt", archive_test::binaryContent(20000));
             a.SetBaseDir(wide(folder));
             archive_test::FileSizeLimit limit(std::filesystem::file_size(folder / "three.zip"));
             a.UpdateEntries(u"one.txt", 10431, u"");
         }},
        {"update from a file that is gone when the commit reads it",
         {33},
         [](TArkivo& a, const std::filesystem::path& folder) {
             writeBytes(folder / "two.txt", "new");
             a.SetBaseDir(wide(folder));
             a.BeginUpdate();
             a.UpdateEntries(u"two.txt", 10431, u"");
             std::filesystem::remove(folder / "two.txt");
             a.EndUpdate();
         }},
    };
    for (const auto& [what, expectedFailures, change] : cases) {
        SCOPED_TRACE(what);
        const auto path = threeEntries();
        const std::string before = readBytes(path);
        TArkivo archiver;
        archiver.SetFileName(wide(path));
        archiver.OpenArchiveFile(fmOpenReadWrite);
        std::vector<int> failures;
        archiver.Events.OnProcessFileFailure = [&](TAKBaseArchiver&, const WideString&, TAKProcessOperation,
                                                   std::int32_t nativeError, std::int32_t, const std::string&,
                                                   TAKFailureAction& action) {
            failures.push_back(nativeError);
            action = TAKFailureAction::fxaAbort;
        };
        try {
            change(archiver, folder_.path());
        } catch (const platform::Exception&) {
        }
        EXPECT_EQ(readBytes(path), before);
        EXPECT_EQ(failures, expectedFailures);
        archiver.CloseArchiveFile();
        EXPECT_EQ(readBytes(path), before);
        std::filesystem::remove(path);
    }
}

TEST_F(EntryOperations, UpdatingTakesTheFilesThatAreThere) {
    const auto path = threeEntries();
    const auto before = entryBytes(path);
    writeBytes(folder_ / "two.txt", "the new second entry");
    open(path);
    archiver_.SetBaseDir(wide(folder_.path()));
    archiver_.UpdateEntries(u"*", 10431, u"");
    EXPECT_EQ(archive_test::extract(archiver_, u"two.txt"), "the new second entry");
    archiver_.CloseArchiveFile();
    expectUnzipAccepts(path);
    EXPECT_EQ(pythonListing(path), "one.txt two.txt three.bin\n");
    const auto after = entryBytes(path);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[2], before[2]);

    // The entry is now newer than... the same file: omIfNewer keeps it.
    const std::string updated = readBytes(path);
    writeBytes(folder_ / "two.txt", "not taken");
    std::filesystem::last_write_time(folder_ / "two.txt",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(48));
    open(path);
    archiver_.SetBaseDir(wide(folder_.path()));
    archiver_.Options.OverwriteMode = TAKOverwriteMode::omIfNewer;
    archiver_.UpdateEntries(u"*", 10431, u"");
    archiver_.CloseArchiveFile();
    EXPECT_EQ(readBytes(path), updated);
}

TEST_F(EntryOperations, TestingReportsABadEntryThroughTheFailureEvent) {
    const auto path = threeEntries();
    std::string bytes = readBytes(path);
    // Spoil the CRC of "two.txt" in the central directory.
    auto central = bytes.find(std::string("PK\x01\x02", 4));
    while (bytes.compare(central + 46, 7, "two.txt") != 0)
        central = bytes.find(std::string("PK\x01\x02", 4), central + 1);
    bytes[central + 16] ^= 0x55;
    writeBytes(path, bytes);
    open(path);
    archiver_.TestEntries(u"one.txt", 10431, u"");
    std::vector<int> failures;
    abortOnFailure(&failures);
    try {
        archiver_.TestEntries(u"*", 10431, u"");
        FAIL();
    } catch (const EAKException& e) {
        EXPECT_EQ(e.NativeError(), 8);
    }
    EXPECT_EQ(failures, std::vector<int>{8});
}

class FileEntries : public EntryOperations {
protected:
    void SetUp() override {
        source_ = folder_ / "source";
        std::filesystem::create_directories(source_ / "sub" / "deeper");
        writeBytes(source_ / "a.txt", archive_test::textContent());
        writeBytes(source_ / "sub" / "b.bin", archive_test::binaryContent());
        writeBytes(source_ / "sub" / "deeper" / "c.txt", "");
        writeBytes(source_ / "skip.tmp", "excluded");
        // Local time, as DOS times are.
        for (const char* name : {"a.txt", "sub/b.bin", "sub/deeper/c.txt"})
            ASSERT_EQ(runCommand("touch -d '2021-03-04 05:06:08' " + quoted(source_ / name)), 0);
        std::filesystem::permissions(source_ / "sub" / "b.bin", std::filesystem::perms::owner_write,
                                     std::filesystem::perm_options::remove);
    }
    std::filesystem::path source_;
};

TEST_F(FileEntries, AddingFilesTakesTheirNamesTimesAndAttributes) {
    const auto path = folder_ / "files.zip";
    archiver_.SetFileName(wide(path));
    archiver_.OpenArchiveFile(fmCreate);
    archiver_.SetBaseDir(wide(source_));
    archiver_.AddFiles(u"*", 10431, u"*.tmp");
    archiver_.CloseArchiveFile();
    expectUnzipAccepts(path);
    std::string output;
    ASSERT_EQ(runCommand("/usr/bin/python3 -c \"import sys, zipfile; "
                         "[print(i.filename, i.date_time if not i.is_dir() else '-', hex(i.external_attr & "
                         "0xFF), i.file_size) "
                         "for i in zipfile.ZipFile(sys.argv[1]).infolist()]\" " +
                             quoted(path),
                         &output),
              0);
    // A folder's time cannot be read: it gets the time it was added.
    EXPECT_EQ(output, "a.txt (2021, 3, 4, 5, 6, 8) 0x20 " +
                          std::to_string(archive_test::textContent().size()) +
                          "\n"
                          "sub/ - 0x10 0\n"
                          "sub/b.bin (2021, 3, 4, 5, 6, 8) 0x21 3000\n"
                          "sub/deeper/ - 0x10 0\n"
                          "sub/deeper/c.txt (2021, 3, 4, 5, 6, 8) 0x20 0\n");
    EXPECT_EQ(pythonRead(path, "sub/b.bin"), archive_test::binaryContent());
}

TEST_F(FileEntries, AddingWithoutRecursionTakesTheFolderAlone) {
    const auto path = folder_ / "flat.zip";
    archiver_.SetFileName(wide(path));
    archiver_.OpenArchiveFile(fmCreate);
    archiver_.Options.Recurse = false;
    archiver_.SetBaseDir(wide(source_));
    archiver_.AddFiles(wide(source_ / "*.t*"), 10431, u"");
    archiver_.CloseArchiveFile();
    EXPECT_EQ(pythonListing(path), "a.txt skip.tmp\n");
}

TEST_F(FileEntries, MovingDeletesTheSourcesOnlyOnceTheArchiveHoldsThem) {
    const auto path = folder_ / "moved.zip";
    archiver_.SetFileName(wide(path));
    archiver_.OpenArchiveFile(fmCreate);
    archiver_.SetBaseDir(wide(source_));
    archiver_.AddFiles(u"a.txt", 10431, u"");
    // Cancelled: nothing written, nothing deleted.
    archiver_.Events.OnOverallProgress = [](TAKBaseArchiver&, double, TAKProcessOperation,
                                            TAKProgressPhase phase,
                                            bool& cancel) { cancel = phase == TAKProgressPhase::ppStart; };
    archiver_.MoveFiles(u"*", 10431, u"*.tmp");
    EXPECT_TRUE(std::filesystem::exists(source_ / "a.txt"));
    EXPECT_TRUE(std::filesystem::exists(source_ / "sub" / "b.bin"));
    EXPECT_EQ(archive_test::entryNames(archiver_), std::vector<WideString>{u"a.txt"});
    archiver_.Events.OnOverallProgress = nullptr;
    archiver_.CloseArchiveFile();
    const auto before = entryBytes(path);
    open(path);
    archiver_.SetBaseDir(wide(source_));
    archiver_.MoveFiles(u"*", 10431, u"*.tmp");
    archiver_.CloseArchiveFile();
    expectUnzipAccepts(path);
    EXPECT_EQ(entryBytes(path).at(0), before.at(0));
    EXPECT_EQ(pythonListing(path), "a.txt sub/ sub/b.bin sub/deeper/ sub/deeper/c.txt\n");
    EXPECT_EQ(pythonRead(path, "sub/b.bin"), archive_test::binaryContent());
    EXPECT_EQ(pythonRead(path, "a.txt"), archive_test::textContent());
    EXPECT_FALSE(std::filesystem::exists(source_ / "sub"));
    EXPECT_FALSE(std::filesystem::exists(source_ / "a.txt"));
    EXPECT_TRUE(std::filesystem::exists(source_ / "skip.tmp"));
}

} // namespace
} // namespace archive
