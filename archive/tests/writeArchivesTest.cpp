#include "archive/akException.h"
#include "archive/tests/archiveTestSupport.h"
#include "tests/support/recordingPorts.h"
#include "tests/support/tempFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

namespace archive {
namespace {

using archive_test::quoted;
using archive_test::readBytes;
using archive_test::runCommand;
using archive_test::wide;
using testing_support::TempFolder;

TMemoryStream streamOf(const std::string& data) {
    TMemoryStream stream;
    stream.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
    return stream;
}

void add(TArkivo& archiver, const WideString& name, const std::string& data) {
    TMemoryStream stream = streamOf(data);
    archiver.AddEntryFromStream(name, stream, 0, faArchive, 0, 0, true);
}

std::string rawInflate(const std::string& data) {
    z_stream z{};
    inflateInit2(&z, -MAX_WBITS);
    std::string out(1 << 20, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&z, Z_FINISH);
    out.resize(z.total_out);
    inflateEnd(&z);
    return result == Z_STREAM_END ? out : "<bad deflate data>";
}

// A source that says it holds more than it gives.
class ShortStream : public TMemoryStream {
public:
    ShortStream(std::int64_t claimed, std::int64_t real) : claimed_(claimed) {
        const std::string data(static_cast<std::size_t>(real), 'z');
        WriteBuffer(data.data(), real);
    }
    std::int64_t Size() override { return claimed_; }

private:
    std::int64_t claimed_;
};

TEST(Arkivo, DefaultsOfANewArchiver) {
    TArkivo archiver;
    EXPECT_EQ(archiver.Zip64Mode, TZip64Mode::zmDisabled);
    EXPECT_EQ(archiver.CompressionLevel(), TAKCompressionLevel::clFastest);
    EXPECT_EQ(archiver.CompressionMode(), 1);
    EXPECT_EQ(archiver.Options.OverwriteMode, TAKOverwriteMode::omAlways);
    EXPECT_EQ(archiver.Options.SearchAttr, 10431);
    EXPECT_EQ(archiver.Options.StorePath, TAKStorePathMode::spRelativePath);
    EXPECT_TRUE(archiver.Options.OEMFileNames);
    EXPECT_FALSE(archiver.UnicodeFilenames);
    EXPECT_FALSE(archiver.Active());
    EXPECT_EQ(archiver.CurrentVersion(), u"5.03 ");
}

TEST(Arkivo, CompressionModeAndLevelSetEachOther) {
    TArkivo archiver;
    archiver.SetCompressionMode(5);
    EXPECT_EQ(archiver.CompressionLevel(), TAKCompressionLevel::clNormal);
    archiver.SetCompressionLevel(TAKCompressionLevel::clMax);
    EXPECT_EQ(archiver.CompressionMode(), 9);
    try {
        archiver.SetCompressionMode(10);
        FAIL();
    } catch (const EAKException& e) {
        EXPECT_EQ(e.NativeError(), 5);
    }
    EXPECT_EQ(archiver.CompressionMode(), 9);
}

TEST(Arkivo, AnEmptyArchiveIsTheTwentyTwoBytesPythonWrites) {
    TempFolder folder;
    archive_test::writeArchive(folder / "empty.zip", {});
    EXPECT_EQ(readBytes(folder / "empty.zip"), readBytes(archive_test::fixture("py_empty.zip")));
}

TEST(Arkivo, OpenFailuresCarryTheirCodes) {
    TempFolder folder;
    TArkivo archiver;
    const auto openCode = [&](std::uint16_t mode) {
        try {
            archiver.OpenArchiveFile(mode);
        } catch (const EAKException& e) {
            return e.NativeError();
        }
        return -1;
    };
    EXPECT_EQ(openCode(fmOpenRead), 10);
    archiver.SetFileName(wide(folder / "missing.zip"));
    EXPECT_EQ(openCode(fmOpenRead), 12);
    archiver.SetFileName(wide(folder.path()) + u"/ ");
    try {
        archiver.OpenArchiveFile();
        FAIL();
    } catch (const EAKException& e) {
        EXPECT_EQ(e.NativeError(), 9);
    }
    TMemoryStream stream = streamOf("x");
    try {
        archiver.AddEntryFromStream(u"x", stream, 0, faArchive, 0, 0, true);
        FAIL();
    } catch (const EAKException& e) {
        EXPECT_EQ(e.NativeError(), 13);
    }
}

TEST(Arkivo, OneStreamEntryWritesTheExpectedRecords) {
    TempFolder folder;
    const std::string data = "0123456789";
    archive_test::writeArchive(folder / "one.zip", {{"scenario.xml", data}});
    const std::string bytes = readBytes(folder / "one.zip");
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto local = TLocalFileHeader::Unpack(b);
    EXPECT_EQ(local.Signature, kLocalHeaderSignature);
    EXPECT_EQ(local.VersionNeeded, 20);
    EXPECT_EQ(local.Flags, 0);
    EXPECT_EQ(local.Method, 8);
    EXPECT_EQ(local.Time, 0);
    EXPECT_EQ(local.Date, 0);
    EXPECT_EQ(local.NameLength, 12);
    EXPECT_EQ(local.ExtraLength, 0);
    EXPECT_EQ(local.UncompressedSize, 10u);
    EXPECT_EQ(local.Crc, 0xA684C7C6u); // python3 -c "import zlib; print(hex(zlib.crc32(b'0123456789')))"
    EXPECT_EQ(bytes.substr(30, 12), "scenario.xml");
    EXPECT_EQ(rawInflate(bytes.substr(42, local.CompressedSize)), data);

    const auto central = TCentralHeader::Unpack(b + 42 + local.CompressedSize);
    EXPECT_EQ(central.Signature, kCentralHeaderSignature);
    EXPECT_EQ(central.VersionMadeBy, 20);
    EXPECT_EQ(central.VersionNeeded, 20);
    EXPECT_EQ(central.ExternalAttributes, 0x20u);
    EXPECT_EQ(central.LocalHeaderOffset, 0u);
    EXPECT_EQ(central.CompressedSize, local.CompressedSize);
    EXPECT_EQ(central.Crc, local.Crc);
    const auto end = TEndOfCentralDir::Unpack(b + bytes.size() - 22);
    EXPECT_EQ(end.Signature, kEndOfCentralDirSignature);
    EXPECT_EQ(end.TotalEntries, 1);
    EXPECT_EQ(end.EntriesOnDisk, 1);
    EXPECT_EQ(end.DirectoryOffset, 42u + local.CompressedSize);
    EXPECT_EQ(bytes.size(), 42u + local.CompressedSize + 46 + 12 + 22);
}

TEST(Arkivo, AnEmptyStreamIsStoredWithCrcZero) {
    TempFolder folder;
    archive_test::writeArchive(folder / "e.zip", {{"empty.txt", ""}});
    const auto items = archive_test::readDirectory(folder / "e.zip");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Header.Method, 0);
    EXPECT_EQ(items[0].Header.Crc, 0u);
    EXPECT_EQ(items[0].CompressedSize(), 0u);
}

TEST(Arkivo, ArchivesWeWritePassTheStandardTools) {
    TempFolder folder;
    const auto path = folder / "ours.zip";
    {
        TArkivo archiver;
        archiver.SetFileName(wide(path));
        archiver.UnicodeFilenames = true;
        archiver.OpenArchiveFile(fmCreate);
        add(archiver, u"scenario.xml", "<scenario/>");
        add(archiver, u"runoff_7.hts", archive_test::textContent());
        add(archiver, u"noise.bin", archive_test::binaryContent(200000));
        add(archiver, u"empty.txt", "");
        add(archiver, u"caf\u00e9 \u03a9 \U0001F600.txt", "unicode");
        archiver.SetCompressionMode(0);
        add(archiver, u"sub\\stored.txt", archive_test::textContent());
        archiver.CloseArchiveFile();
    }
    std::string output;
    EXPECT_EQ(runCommand("unzip -t " + quoted(path) + " 2>&1", &output), 0) << output;
    EXPECT_EQ(output.find("mismatching"), std::string::npos) << output;
    const std::string python = "/usr/bin/python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                               "assert z.testzip() is None; "
                               "print('|'.join(i.filename for i in z.infolist()))\" ";
    EXPECT_EQ(runCommand(python + quoted(path), &output), 0) << output;
    EXPECT_EQ(
        output,
        "scenario.xml|runoff_7.hts|noise.bin|empty.txt|caf\u00e9 \u03a9 \U0001F600.txt|sub/stored.txt\n");
    // bsdtar reads the archive as a stream: local headers alone must describe every entry.
    EXPECT_EQ(runCommand("bsdtar -xOf - < " + quoted(path) + " | cksum", &output), 0);
    std::string expected;
    archive_test::writeBytes(folder / "all", "<scenario/>" + archive_test::textContent() +
                                                 archive_test::binaryContent(200000) + "unicode" +
                                                 archive_test::textContent());
    runCommand("cksum < " + quoted(folder / "all"), &expected);
    EXPECT_EQ(output, expected);
    EXPECT_EQ(runCommand("zipdetails " + quoted(path) + " 2>&1", &output), 0) << output;
    EXPECT_EQ(output.find("Unknown"), std::string::npos) << output;
    EXPECT_EQ(output.find("Error"), std::string::npos) << output;
}

TEST(Arkivo, Zip64AlwaysWritesZip64RecordsThatPythonReads) {
    TempFolder folder;
    const auto path = folder / "zip64.zip";
    {
        TArkivo archiver;
        archiver.Zip64Mode = TZip64Mode::zmAlways;
        archiver.SetFileName(wide(path));
        archiver.OpenArchiveFile(fmCreate);
        add(archiver, u"a.txt", archive_test::textContent());
        add(archiver, u"b.bin", archive_test::binaryContent());
        archiver.CloseArchiveFile();
    }
    std::string output;
    const std::string python =
        "/usr/bin/python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
        "assert z.testzip() is None; "
        "print([(i.filename, i.file_size, i.extract_version) for i in z.infolist()])\" ";
    EXPECT_EQ(runCommand(python + quoted(path), &output), 0) << output;
    EXPECT_EQ(output, "[('a.txt', 30644, 45), ('b.bin', 3000, 45)]\n");
    EXPECT_EQ(runCommand("unzip -t " + quoted(path) + " 2>&1", &output), 0) << output;
    const auto items = archive_test::readDirectory(path);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[1].HasZip64);
    EXPECT_EQ(items[1].Header.LocalHeaderOffset, kSaturated32);
    EXPECT_EQ(items[1].UncompressedSize(), 3000u);
}

TEST(Arkivo, ReadOnlyArchivesRefuseChangesAndStayUntouched) {
    TempFolder folder;
    const auto path = folder / "ro.zip";
    archive_test::writeArchive(path, {{"a", "1"}});
    const std::string before = readBytes(path);
    TArkivo archiver;
    archiver.SetFileName(wide(path));
    archiver.OpenArchiveFile(fmOpenRead);
    try {
        add(archiver, u"b", "2");
        FAIL();
    } catch (const EAKException& e) {
        EXPECT_EQ(e.NativeError(), 32);
        EXPECT_STREQ(e.what(), "File is open in read-only mode - Native error: 00032");
    }
    archiver.CloseArchiveFile();
    EXPECT_EQ(readBytes(path), before);
}

TEST(Arkivo, NestedUpdatesWriteAtTheOutermostEnd) {
    TempFolder folder;
    const auto path = folder / "nested.zip";
    archive_test::writeArchive(path, {{"a", "1"}});
    TArkivo archiver;
    archiver.SetFileName(wide(path));
    archiver.OpenArchiveFile(fmOpenReadWrite);
    archiver.BeginUpdate();
    archiver.BeginUpdate();
    add(archiver, u"b", "2");
    archiver.EndUpdate();
    EXPECT_EQ(archive_test::readDirectory(path).size(), 1u);
    archiver.EndUpdate();
    EXPECT_EQ(archive_test::readDirectory(path).size(), 2u);
    EXPECT_FALSE(archiver.InUpdate());
    try {
        archiver.BeginUpdate();
        archive_test::extract(archiver, u"a");
        FAIL();
    } catch (const EAKException& e) {
        EXPECT_EQ(e.NativeError(), 26);
    }
    archiver.CancelUpdate();
    EXPECT_EQ(archive_test::extract(archiver, u"b"), "2");
}

TEST(Arkivo, ReplacingKeepsThePlaceAndNeverSkipsWithoutRaising) {
    TempFolder folder;
    const auto path = folder / "r.zip";
    TArkivo archiver;
    archiver.SetFileName(wide(path));
    archiver.OpenArchiveFile(fmCreate);
    add(archiver, u"a", "old a");
    add(archiver, u"b", "b");
    add(archiver, u"A", "new a");
    EXPECT_EQ(archive_test::entryNames(archiver), (std::vector<WideString>{u"A", u"b"}));
    EXPECT_EQ(archive_test::extract(archiver, u"a"), "new a");
    archiver.Options.OverwriteMode = TAKOverwriteMode::omNever;
    add(archiver, u"b", "ignored");
    EXPECT_EQ(archive_test::extract(archiver, u"b"), "b");
    archiver.CloseArchiveFile();
}

TEST(Arkivo, OverwriteModesDecideAboutAnExistingEntry) {
    // The entry exists with 2020-09-13; the second add comes one day later or earlier.
    const double existing = 44087.5;
    const struct {
        TAKOverwriteMode mode;
        double dateTime;
        bool confirm;
        const char* result;
    } cases[] = {
        {TAKOverwriteMode::omAlways, existing - 1, false, "new"},
        {TAKOverwriteMode::omNever, existing + 1, false, "old"},
        {TAKOverwriteMode::omIfNewer, existing + 1, false, "new"},
        {TAKOverwriteMode::omIfNewer, existing - 1, false, "old"},
        {TAKOverwriteMode::omIfOlder, existing - 1, false, "new"},
        {TAKOverwriteMode::omIfOlder, existing + 1, false, "old"},
        {TAKOverwriteMode::omPrompt, existing, true, "new"},
        {TAKOverwriteMode::omPrompt, existing, false, "old"},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        TArkivo archiver;
        archiver.SetFileName(wide(folder / "o.zip"));
        archiver.OpenArchiveFile(fmCreate);
        TMemoryStream old = streamOf("old");
        archiver.AddEntryFromStream(u"e.hts", old, existing, faArchive, 0, 0, true);
        archiver.Options.OverwriteMode = c.mode;
        archiver.Events.OnConfirmOverwrite = [&](TAKBaseArchiver&, const WideString& source, WideString& dest,
                                                 bool& confirm) {
            EXPECT_EQ(source, u"E.HTS");
            EXPECT_EQ(dest, u"e.hts");
            confirm = c.confirm;
        };
        TMemoryStream fresh = streamOf("new");
        archiver.AddEntryFromStream(u"E.HTS", fresh, c.dateTime, faArchive, 0, 0, true);
        EXPECT_EQ(archive_test::extract(archiver, u"e.hts"), c.result) << static_cast<int>(c.mode);
        EXPECT_EQ(archive_test::entryNames(archiver).size(), 1u);
    }
    // Without a handler a prompt declines.
    TArkivo archiver;
    archiver.SetFileName(wide(folder / "p.zip"));
    archiver.OpenArchiveFile(fmCreate);
    add(archiver, u"e", "old");
    archiver.Options.OverwriteMode = TAKOverwriteMode::omPrompt;
    add(archiver, u"e", "new");
    EXPECT_EQ(archive_test::extract(archiver, u"e"), "old");
}

TEST(Arkivo, LargeEntriesAreDeflatedInBlocksEndingInASyncFlush) {
    TempFolder folder;
    const auto path = folder / "blocks.zip";
    std::string data;
    while (data.size() < 1500000)
        data += archive_test::textContent();
    archive_test::writeArchive(path, {{"big.hts", data}});
    const std::string bytes = readBytes(path);
    const auto items = archive_test::readDirectory(path);
    const std::string deflated = bytes.substr(30 + 7, items[0].CompressedSize());
    // Mode 1 reads 512 KiB blocks: three blocks, the first two closed by the empty stored block 00 00 FF FF.
    std::size_t flushes = 0;
    for (auto at = deflated.find(std::string("\0\0\xFF\xFF", 4)); at != std::string::npos;
         at = deflated.find(std::string("\0\0\xFF\xFF", 4), at + 1))
        ++flushes;
    EXPECT_GE(flushes, 2u);
    std::string output;
    EXPECT_EQ(runCommand("unzip -p " + quoted(path) + " | cksum", &output), 0);
    archive_test::writeBytes(folder / "data", data);
    std::string expected;
    runCommand("cksum < " + quoted(folder / "data"), &expected);
    EXPECT_EQ(output, expected);
}

TEST(Arkivo, CopyTrueKeepsTheDataAsItWasAtTheCall) {
    TempFolder folder;
    TArkivo archiver;
    archiver.SetFileName(wide(folder / "c.zip"));
    archiver.OpenArchiveFile(fmCreate);
    archiver.BeginUpdate();
    TMemoryStream stream = streamOf("original");
    stream.SetPosition(3);
    archiver.AddEntryFromStream(u"copy", stream, 0, faArchive, 0, 0, true);
    EXPECT_EQ(stream.Position(), 3);
    archiver.AddEntryFromStream(u"part", stream, 0, faArchive, 4, 2, true);
    stream.SetPosition(0);
    stream.WriteBuffer("CHANGED!", 8);
    archiver.EndUpdate();
    EXPECT_EQ(archive_test::extract(archiver, u"copy"), "original");
    EXPECT_EQ(archive_test::extract(archiver, u"part"), "igin");
    archiver.CloseArchiveFile();
}

TEST(Arkivo, AStreamEntryNeverBecomesAFolderOfTheFileSystem) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "data.hts");
    const auto saved = std::filesystem::current_path();
    std::filesystem::current_path(folder.path());
    archive_test::writeArchive(folder / "s.zip", {{"data.hts", "series"}});
    std::filesystem::current_path(saved);
    const auto items = archive_test::readDirectory(folder / "s.zip");
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Header.ExternalAttributes, 0x20u);
    EXPECT_EQ(items[0].Header.Flags, 0);
    EXPECT_EQ(items[0].UncompressedSize(), 6u);
}

TEST(Arkivo, ANewArchiveReplacesTheTargetOnlyWhenClosedComplete) {
    TempFolder folder;
    const auto path = folder / "scenario.mvs";
    archive_test::writeBytes(path, "previous contents");
    {
        TArkivo archiver;
        archiver.SetFileName(wide(path));
        archiver.OpenArchiveFile(fmCreate);
        add(archiver, u"scenario.xml", "<scenario/>");
        EXPECT_EQ(readBytes(path), "previous contents");
        ShortStream broken(100, 10);
        try {
            archiver.AddEntryFromStream(u"runoff_1.hts", broken, 0, faArchive, 0, 0, false);
            FAIL();
        } catch (const EAKException& e) {
            EXPECT_EQ(e.NativeError(), 34);
            EXPECT_STREQ(e.what(),
                         "Invalid compressed size, rfs.size = 100, count = 10 - Native error: 00034");
        }
        // A save that failed halfway is dropped with the archiver.
    }
    EXPECT_EQ(readBytes(path), "previous contents");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);

    {
        TArkivo archiver;
        archiver.SetFileName(wide(path));
        archiver.OpenArchiveFile(fmCreate);
        add(archiver, u"scenario.xml", "<scenario/>");
        archiver.CloseArchiveFile();
    }
    std::string output;
    EXPECT_EQ(runCommand("unzip -Z1 " + quoted(path), &output), 0);
    EXPECT_EQ(output, "scenario.xml\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(Arkivo, TheCloseOfASaveReportsItsFailure) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "target.mvs");
    archive_test::writeBytes(folder / "target.mvs" / "keep", "x");
    TArkivo archiver;
    archiver.SetFileName(wide(folder / "target.mvs"));
    archiver.OpenArchiveFile(fmCreate);
    add(archiver, u"a", "1");
    try {
        archiver.CloseArchiveFile();
        FAIL();
    } catch (const EAKException& e) {
        EXPECT_EQ(e.NativeError(), 19);
    }
    EXPECT_FALSE(archiver.Active());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST(Arkivo, FailuresWhileWritingGoThroughTheFailureEvent) {
    TempFolder folder;
    TArkivo archiver;
    archiver.SetFileName(wide(folder / "f.zip"));
    archiver.OpenArchiveFile(fmCreate);
    add(archiver, u"kept", "kept");
    std::vector<int> codes;
    archiver.Events.OnProcessFileFailure = [&](TAKBaseArchiver&, const WideString&, TAKProcessOperation,
                                               std::int32_t nativeError, std::int32_t errorCode,
                                               const std::string&, TAKFailureAction& action) {
        codes.push_back(nativeError * 100 + errorCode);
        action = TAKFailureAction::fxaIgnore;
    };
    ShortStream broken(100, 10);
    archiver.AddEntryFromStream(u"dropped", broken, 0, faArchive, 0, 0, false);
    EXPECT_EQ(codes, (std::vector<int>{3417}));
    EXPECT_EQ(archive_test::entryNames(archiver), (std::vector<WideString>{u"kept"}));
    archiver.CloseArchiveFile();
    std::string output;
    EXPECT_EQ(runCommand("unzip -t " + quoted(folder / "f.zip") + " 2>&1", &output), 0) << output;
}

TEST(Arkivo, WithoutAFailureHandlerTheUserChoosesToAbortRetryOrIgnore) {
    using platform::MessageButton;
    struct Case {
        const char* what;
        std::vector<MessageButton> answers;
        bool raises;
    };
    const std::vector<Case> cases = {
        {"ignore leaves the entry out", {MessageButton::Ignore}, false},
        {"retry tries again", {MessageButton::Retry, MessageButton::Abort}, true},
        {"abort ends the change", {MessageButton::Abort}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::RecordingUserPorts ports;
        for (const MessageButton answer : c.answers)
            ports.messageBox.queueAnswer(answer);
        TempFolder folder;
        TArkivo archiver;
        archiver.SetFileName(wide(folder / "f.zip"));
        archiver.OpenArchiveFile(fmCreate);
        add(archiver, u"kept", "kept");
        ShortStream broken(100, 10);
        bool raised = false;
        try {
            archiver.AddEntryFromStream(u"dropped", broken, 0, faArchive, 0, 0, false);
        } catch (const EAKException& e) {
            raised = e.NativeError() == 34;
        }
        EXPECT_EQ(raised, c.raises);
        const auto& shown = ports.messageBox.messages();
        ASSERT_EQ(shown.size(), c.answers.size());
        for (const auto& message : shown) {
            EXPECT_EQ(message.text,
                      "Invalid compressed size, rfs.size = 100, count = 10 - Native error: 00034. "
                      "File processing error, possibly disk is full");
            EXPECT_EQ(message.buttons, MessageButton::Abort | MessageButton::Retry | MessageButton::Ignore);
        }
        EXPECT_EQ(archive_test::entryNames(archiver), (std::vector<WideString>{u"kept"}));
        archiver.CloseArchiveFile();
    }
}

TEST(Arkivo, TheZip64SlotIsReservedWhenDeflateCouldReachTheLimit) {
    // A source just below 4 GiB may grow past it: without Zip64 the entry is refused before any data moves.
    TempFolder folder;
    TArkivo archiver;
    archiver.SetFileName(wide(folder / "big.zip"));
    archiver.OpenArchiveFile(fmCreate);
    ShortStream huge(0xFFFFFFFFLL - 1000, 0);
    try {
        archiver.AddEntryFromStream(u"huge.bin", huge, 0, faArchive, 0, 0, false);
        FAIL();
    } catch (const EAKException& e) {
        EXPECT_EQ(e.NativeError(), 43);
    }
    archiver.CloseArchiveFile();
}

TEST(Arkivo, NamesOfTheAnsiCodePageComeBackFromEveryReader) {
    TempFolder folder;
    const auto path = folder / "names.zip";
    // "€" is in the ANSI code page but not in the OEM one; "ß" and "é" are in both; "Ω" and "λ" in
    // neither. "Ã©" is ANSI bytes that form UTF-8 ("é").
    const std::vector<std::string> names = {"\u20acuro.txt", "\u00df.txt", "\u03a9/\u03bb.txt",
                                            "caf\u00e9.txt", "\u00c3\u00a9.txt"};
    {
        TArkivo archiver;
        archiver.SetFileName(wide(path));
        archiver.OpenArchiveFile(fmCreate);
        for (const std::string& name : names)
            add(archiver, wide(name), name);
        archiver.CloseArchiveFile();
    }
    std::string expected;
    for (const std::string& name : names)
        expected += name + "\n";
    std::string output;
    EXPECT_EQ(runCommand("/usr/bin/python3 -c \"import sys, zipfile; "
                         "[print(i.filename) for i in zipfile.ZipFile(sys.argv[1]).infolist()]\" " +
                             quoted(path),
                         &output),
              0);
    EXPECT_EQ(output, expected);
    // bsdtar takes names without the UTF-8 flag in the locale's charset unless told the OEM one.
    EXPECT_EQ(runCommand("LC_ALL=C.UTF-8 bsdtar --options hdrcharset=CP437 -tf " + quoted(path), &output), 0);
    EXPECT_EQ(output, expected);
    TArkivo reader;
    reader.SetFileName(wide(path));
    reader.OpenArchiveFile(fmOpenRead);
    std::vector<WideString> listed;
    for (const std::string& name : names) {
        listed.push_back(wide(name));
        std::replace(listed.back().begin(), listed.back().end(), u'/', u'\\');
        EXPECT_EQ(archive_test::extract(reader, wide(name)), name);
    }
    EXPECT_EQ(archive_test::entryNames(reader), listed);
}

} // namespace
} // namespace archive
