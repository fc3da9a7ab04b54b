#include "archive/tests/archiveTestSupport.h"
#include "tests/support/tempFolder.h"

#include <gtest/gtest.h>

namespace archive {
namespace {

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

void expectToolsAccept(const std::filesystem::path& path, const std::string& names) {
    std::string output;
    EXPECT_EQ(runCommand("unzip -t " + quoted(path) + " 2>&1", &output), 0) << output;
    // unzip warns of "extra bytes" before the archive when offsets ignore the stub.
    EXPECT_EQ(output.find("warning"), std::string::npos) << output;
    EXPECT_EQ(runCommand("/usr/bin/python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                         "assert z.testzip() is None; print(' '.join(z.namelist()))\" " +
                             quoted(path) + " 2>&1",
                         &output),
              0)
        << output;
    EXPECT_EQ(output, names + "\n");
}

class SfxStubs : public ::testing::Test {
protected:
    void SetUp() override {
        stub_ = "MZ" + archive_test::binaryContent(700);
        archive_test::writeBytes(folder_ / "stub.bin", stub_);
    }
    std::filesystem::path create(const std::vector<std::pair<std::string, std::string>>& entries) {
        const auto path = folder_ / "sfx.zip";
        TArkivo archiver;
        archiver.SetFileName(wide(path));
        archiver.SFXStub = wide(folder_ / "stub.bin");
        archiver.OpenArchiveFile(fmCreate);
        for (const auto& [name, data] : entries)
            add(archiver, wide(name), data);
        archiver.CloseArchiveFile();
        return path;
    }
    TempFolder folder_;
    std::string stub_;
};

TEST_F(SfxStubs, ANewArchiveStartsWithTheStubAndCountsOffsetsFromTheFileStart) {
    const auto path =
        create({{"a.txt", archive_test::textContent()}, {"b.bin", archive_test::binaryContent()}});
    EXPECT_EQ(readBytes(path).substr(0, stub_.size()), stub_);
    expectToolsAccept(path, "a.txt b.bin");
    std::int64_t stubSize = 0;
    const auto items = archive_test::readDirectory(path, &stubSize);
    EXPECT_EQ(stubSize, static_cast<std::int64_t>(stub_.size()));
    EXPECT_EQ(items.at(0).HeaderOffset(), stub_.size());
}

TEST_F(SfxStubs, ChangesKeepTheStub) {
    const auto path = create({{"a.txt", archive_test::textContent()},
                              {"b.bin", archive_test::binaryContent()},
                              {"c.txt", "third"}});
    TArkivo archiver;
    archiver.SetFileName(wide(path));
    archiver.OpenArchiveFile(fmOpenReadWrite);
    archiver.DeleteEntries(u"a.txt", 10431, u"");
    archiver.RenameEntry(1, u"renamed.txt");
    add(archiver, u"d.txt", "fourth");
    archiver.CloseArchiveFile();
    EXPECT_EQ(readBytes(path).substr(0, stub_.size()), stub_);
    expectToolsAccept(path, "b.bin renamed.txt d.txt");
    TArkivo reader;
    reader.SetFileName(wide(path));
    reader.OpenArchiveFile(fmOpenRead);
    EXPECT_EQ(archive_test::extract(reader, u"b.bin"), archive_test::binaryContent());
    EXPECT_EQ(archive_test::extract(reader, u"renamed.txt"), "third");
}

TEST_F(SfxStubs, AnEmptyArchiveIsTheStubAndAnEndRecord) {
    const auto path = create({});
    // The empty directory starts right after the stub: 702 = 0x2BE.
    EXPECT_EQ(archive_test::toHex(readBytes(path).substr(stub_.size())), "504b0506"
                                                                         "0000"
                                                                         "0000"
                                                                         "0000"
                                                                         "0000"
                                                                         "00000000"
                                                                         "be020000"
                                                                         "0000");
    EXPECT_EQ(readBytes(path).substr(0, stub_.size()), stub_);
    std::int64_t stubSize = 0;
    EXPECT_TRUE(archive_test::readDirectory(path, &stubSize).empty());
    EXPECT_EQ(stubSize, static_cast<std::int64_t>(stub_.size()));
}

TEST_F(SfxStubs, InfoZipArchivesBehindAStubAreReadAdjustedOrNot) {
    std::filesystem::create_directory(folder_ / "in");
    archive_test::writeBytes(folder_ / "in" / "a.txt", archive_test::textContent());
    archive_test::writeBytes(folder_ / "in" / "b.bin", archive_test::binaryContent());
    std::string output;
    ASSERT_EQ(
        runCommand("cd " + quoted(folder_ / "in") +
                       " && zip -q ../plain.zip a.txt b.bin && cd .. && cat stub.bin plain.zip > "
                       "unadjusted.zip && cp unadjusted.zip adjusted.zip && zip -q -A adjusted.zip 2>&1",
                   &output),
        0)
        << output;
    ASSERT_NE(readBytes(folder_ / "adjusted.zip"), readBytes(folder_ / "unadjusted.zip"));
    for (const char* name : {"unadjusted.zip", "adjusted.zip"}) {
        SCOPED_TRACE(name);
        TArkivo reader;
        reader.SetFileName(wide(folder_ / name));
        reader.OpenArchiveFile(fmOpenRead);
        for (const char* entry : {"a.txt", "b.bin"}) {
            ASSERT_EQ(runCommand("unzip -p " + quoted(folder_ / "adjusted.zip") + " " + entry, &output), 0);
            EXPECT_EQ(archive_test::extract(reader, wide(std::string(entry))), output) << entry;
        }
    }
}

TEST_F(SfxStubs, AMissingStubFailsTheCreationAndLeavesNoFile) {
    TArkivo archiver;
    archiver.SetFileName(wide(folder_ / "never.zip"));
    archiver.SFXStub = wide(folder_ / "missing.bin");
    EXPECT_ANY_THROW(archiver.OpenArchiveFile(fmCreate));
    EXPECT_FALSE(archiver.Active());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 1);
}

} // namespace
} // namespace archive
