#include "archive/akException.h"
#include "archive/tests/archiveTestSupport.h"
#include "platform/userPorts.h"
#include "tests/support/tempFolder.h"

#include <gtest/gtest.h>
#include <tuple>

namespace archive {
namespace {

using archive_test::quoted;
using archive_test::readBytes;
using archive_test::runCommand;
using archive_test::wide;
using archive_test::writeBytes;
using testing_support::TempFolder;

int nativeErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EAKException& e) {
        return e.NativeError();
    }
    return -1;
}

// Incompressible parts, so that they spread over several 64 KiB volumes; none spans more than two,
// as Info-ZIP's joining of volumes (zip -s 0) loses data beyond that.
std::string part(int i) {
    return archive_test::binaryContent(200000).substr(static_cast<std::size_t>(i) * 50000, 50000);
}

const std::vector<std::string> kParts{"b1.bin", "b2.bin", "b3.bin", "b4.bin"};

std::vector<std::string> filesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class SplitArchives : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(folder_ / "in");
        writeBytes(folder_ / "in" / "a.txt", archive_test::textContent());
        for (int i = 0; i < 4; ++i)
            writeBytes(folder_ / "in" / kParts[static_cast<std::size_t>(i)], part(i));
    }
    // Writes our split archive of the files with 64 KiB volumes, set up further by `configure`.
    void writeSplit(const std::filesystem::path& path,
                    const std::function<void(TArkivo&)>& configure = nullptr) {
        TArkivo archiver;
        archiver.SetFileName(wide(path));
        archiver.SetSpanningMode(TAKSpanningMode::smSplitting);
        archiver.SpanningOptions.VolumeSize = TAKVolumeSize::vsCustom;
        archiver.SpanningOptions.SetCustomVolumeSize(65536);
        if (configure)
            configure(archiver);
        archiver.OpenArchiveFile(fmCreate);
        archiver.SetBaseDir(wide(folder_ / "in"));
        archiver.AddFiles(u"*", 10431, u"");
        archiver.CloseArchiveFile();
    }
    // Opens a split archive for a change written again in 64 KiB volumes.
    void openForChange(TArkivo& archiver, const std::filesystem::path& path) {
        archiver.SetFileName(wide(path));
        archiver.SpanningOptions.VolumeSize = TAKVolumeSize::vsCustom;
        archiver.SpanningOptions.SetCustomVolumeSize(65536);
        archiver.OpenArchiveFile(fmOpenReadWrite);
    }
    TempFolder folder_;
};

TEST_F(SplitArchives, CustomVolumeSizeHasAFloor) {
    TAKSpanningOptions options;
    options.SetCustomVolumeSize(1000);
    EXPECT_EQ(options.CustomVolumeSize(), 65536);
    options.VolumeSize = TAKVolumeSize::vs1_44MB;
    EXPECT_EQ(options.VolumeLimit(1), 1457664);
    options.FirstVolumeSize = 70000;
    EXPECT_EQ(options.VolumeLimit(0), 70000);
    options.VolumeSize = TAKVolumeSize::vsAutoDetect;
    EXPECT_EQ(options.VolumeLimit(1), -1);
}

TEST_F(SplitArchives, VolumesAreNamedAfterTheArchive) {
    TArkivo archiver;
    archiver.SetFileName(u"/x/data.zip");
    archiver.SetSpanningMode(TAKSpanningMode::smSplitting);
    EXPECT_EQ(archiver.VolumeFileName(0, false), u"/x/data.z01");
    EXPECT_EQ(archiver.VolumeFileName(1, false), u"/x/data.z02");
    EXPECT_EQ(archiver.VolumeFileName(2, true), u"/x/data.zip");
    archiver.SpanningOptions.AdvancedNaming = true;
    EXPECT_EQ(archiver.VolumeFileName(0, false), u"/x/data_001.zip");
    EXPECT_EQ(archiver.VolumeFileName(2, true), u"/x/data.zip");
    archiver.SpanningOptions.AdvancedNaming = false;
    archiver.SetFileName(u"/x/DATA.ZIP");
    EXPECT_EQ(archiver.VolumeFileName(0, false), u"/x/DATA.Z01");
}

TEST_F(SplitArchives, OursAreReadBySevenZipAndByInfoZip) {
    const auto path = folder_ / "data.zip";
    writeSplit(path);
    EXPECT_EQ(filesIn(folder_.path()),
              (std::vector<std::string>{"data.z01", "data.z02", "data.z03", "data.zip", "in"}));
    for (const auto& volume : filesIn(folder_.path())) {
        if (volume != "in") {
            EXPECT_LE(std::filesystem::file_size(folder_ / volume), 65536u) << volume;
        }
    }
    std::string output;
    EXPECT_EQ(runCommand("cd " + quoted(folder_.path()) + " && 7z t data.zip 2>&1", &output), 0) << output;
    EXPECT_EQ(runCommand("cd " + quoted(folder_.path()) +
                             " && zip -q -s 0 data.zip --out joined.zip 2>&1 && "
                             "unzip -t joined.zip 2>&1",
                         &output),
              0)
        << output;
    EXPECT_EQ(runCommand("unzip -p " + quoted(folder_ / "joined.zip") + " b3.bin", &output), 0);
    EXPECT_EQ(output, part(2));

    TArkivo reader;
    reader.SetFileName(wide(path));
    reader.OpenArchiveFile(fmOpenRead);
    EXPECT_EQ(reader.SpanningMode(), TAKSpanningMode::smSplitting);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(archive_test::extract(reader, wide(kParts[static_cast<std::size_t>(i)])), part(i));
    EXPECT_EQ(archive_test::extract(reader, u"a.txt"), archive_test::textContent());
}

TEST_F(SplitArchives, VolumesAreFoundUnderEitherCaseOfTheirNumberedExtension) {
    // (archive, its volumes as another tool spelled them)
    const std::vector<std::pair<std::string, std::string>> spellings = {
        {"data.zip", ".Z0"}, {"DATA.ZIP", ".z0"}, {"data", ".Z0"}};
    for (const auto& [archive, volumeExtension] : spellings) {
        SCOPED_TRACE(archive);
        const auto path = folder_ / archive;
        writeSplit(path);
        const std::string base = std::filesystem::path(archive).stem().string();
        // Ours follow the case of the archive's extension.
        for (int n = 1; n <= 3; ++n) {
            const std::string number = std::to_string(n);
            for (const char* letter : {".z0", ".Z0"})
                if (std::filesystem::exists(folder_ / (base + letter + number)))
                    std::filesystem::rename(folder_ / (base + letter + number),
                                            folder_ / (base + volumeExtension + number));
        }
        TArkivo reader;
        reader.SetFileName(wide(path));
        reader.OpenArchiveFile(fmOpenRead);
        EXPECT_EQ(reader.SpanningMode(), TAKSpanningMode::smSplitting);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(archive_test::extract(reader, wide(kParts[static_cast<std::size_t>(i)])), part(i));
        reader.CloseArchiveFile();
        for (int n = 1; n <= 3; ++n)
            std::filesystem::remove(folder_ / (base + volumeExtension + std::to_string(n)));
        std::filesystem::remove(path);
    }
}

TEST_F(SplitArchives, AdvancedNamingIsFoundWhenOpening) {
    const auto path = folder_ / "data.zip";
    writeSplit(path, [](TArkivo& a) { a.SpanningOptions.AdvancedNaming = true; });
    EXPECT_TRUE(std::filesystem::exists(folder_ / "data_001.zip"));
    TArkivo reader;
    reader.SetFileName(wide(path));
    reader.OpenArchiveFile(fmOpenRead);
    EXPECT_TRUE(reader.SpanningOptions.AdvancedNaming);
    EXPECT_EQ(archive_test::extract(reader, u"b3.bin"), part(2));
}

TEST_F(SplitArchives, InfoZipSplitArchivesAreReadAndExtracted) {
    std::string output;
    ASSERT_EQ(runCommand("cd " + quoted(folder_ / "in") +
                             " && zip -q -s 64k ../iz.zip * 2>&1 && cd .. && "
                             "zip -q -s 0 iz.zip --out iz_joined.zip 2>&1",
                         &output),
              0)
        << output;
    ASSERT_TRUE(std::filesystem::exists(folder_ / "iz.z01"));
    TArkivo reader;
    reader.SetFileName(wide(folder_ / "iz.zip"));
    reader.OpenArchiveFile(fmOpenRead);
    for (const std::string name : {"a.txt", "b1.bin", "b2.bin", "b3.bin", "b4.bin"}) {
        EXPECT_EQ(runCommand("unzip -p " + quoted(folder_ / "iz_joined.zip") + " " + name, &output), 0);
        EXPECT_EQ(archive_test::extract(reader, wide(name)), output) << name;
    }
    std::filesystem::create_directory(folder_ / "out");
    reader.SetBaseDir(wide(folder_ / "out"));
    reader.ExtractMatchingEntries(u"*", 10431, u"");
    EXPECT_EQ(readBytes(folder_ / "out" / "b2.bin"), part(1));
    reader.CloseArchiveFile();
    // Changed, it keeps its volume names.
    TArkivo archiver;
    openForChange(archiver, folder_ / "iz.zip");
    archiver.BeginUpdate();
    archiver.DeleteEntries(u"b1.bin", 10431, u"");
    archiver.EndUpdate();
    archiver.CloseArchiveFile();
    EXPECT_EQ(filesIn(folder_.path()),
              (std::vector<std::string>{"in", "iz.z01", "iz.z02", "iz.zip", "iz_joined.zip", "out"}));
    EXPECT_EQ(runCommand("cd " + quoted(folder_.path()) + " && 7z t iz.zip 2>&1", &output), 0) << output;
}

TEST_F(SplitArchives, AnArchiveMadeInMemoryIsWrittenInVolumes) {
    const auto path = folder_ / "memory.zip";
    TArkivo archiver;
    archiver.SetFileName(wide(path));
    archiver.SetSpanningMode(TAKSpanningMode::smSplitting);
    archiver.SpanningOptions.VolumeSize = TAKVolumeSize::vsCustom;
    archiver.SpanningOptions.SetCustomVolumeSize(65536);
    archiver.SetInMemory(true);
    archiver.OpenArchiveFile();
    archiver.SetBaseDir(wide(folder_ / "in"));
    archiver.AddFiles(u"b*", 10431, u"");
    archiver.SetInMemory(false);
    archiver.CloseArchiveFile();
    EXPECT_TRUE(std::filesystem::exists(folder_ / "memory.z03"));
    TArkivo reader;
    reader.SetFileName(wide(path));
    reader.OpenArchiveFile(fmOpenRead);
    EXPECT_EQ(archive_test::extract(reader, u"b4.bin"), part(3));
}

TEST_F(SplitArchives, AChangeWritesTheVolumesAgainOnce) {
    const auto path = folder_ / "data.zip";
    writeSplit(path);
    TArkivo archiver;
    openForChange(archiver, path);
    // Changes are gathered in one transaction.
    EXPECT_EQ(nativeErrorOf([&] { archiver.DeleteEntries(u"b2.bin", 10431, u""); }), 52);
    archiver.BeginUpdate();
    archiver.DeleteEntries(u"b2.bin", 10431, u"");
    archiver.RenameEntry(2, u"renamed.bin");
    archiver.DeleteEntries(u"b4.bin", 10431, u"");
    archiver.EndUpdate();
    EXPECT_EQ(nativeErrorOf([&] { archiver.BeginUpdate(); }), 62);
    EXPECT_EQ(archive_test::extract(archiver, u"renamed.bin"), part(2));
    archiver.CloseArchiveFile();
    // Two volumes fewer: the old ones are gone.
    EXPECT_EQ(filesIn(folder_.path()), (std::vector<std::string>{"data.z01", "data.zip", "in"}));
    std::string output;
    EXPECT_EQ(runCommand("cd " + quoted(folder_.path()) + " && 7z t data.zip 2>&1", &output), 0) << output;
    TArkivo reader;
    reader.SetFileName(wide(path));
    reader.OpenArchiveFile(fmOpenRead);
    EXPECT_EQ(archive_test::entryNames(reader),
              (std::vector<WideString>{u"a.txt", u"b1.bin", u"renamed.bin"}));
    EXPECT_EQ(archive_test::extract(reader, u"b1.bin"), part(0));
    EXPECT_EQ(archive_test::extract(reader, u"renamed.bin"), part(2));
}

TEST_F(SplitArchives, AVolumeThatCannotBeWrittenLeavesTheOldVolumes) {
    const auto path = folder_ / "data.zip";
    writeSplit(path);
    std::vector<std::string> before;
    for (const char* volume : {"data.z01", "data.z02", "data.z03", "data.zip"})
        before.push_back(readBytes(folder_ / volume));
    TArkivo archiver;
    openForChange(archiver, path);
    archiver.BeginUpdate();
    archiver.DeleteEntries(u"b2.bin", 10431, u"");
    archiver.EndUpdate();
    {
        // The volumes are written at the close: the first of them fails half-way.
        archive_test::FileSizeLimit limit(30000);
        EXPECT_ANY_THROW(archiver.CloseArchiveFile());
    }
    std::vector<std::string> after;
    for (const char* volume : {"data.z01", "data.z02", "data.z03", "data.zip"})
        after.push_back(readBytes(folder_ / volume));
    EXPECT_EQ(after, before);
    EXPECT_EQ(filesIn(folder_.path()),
              (std::vector<std::string>{"data.z01", "data.z02", "data.z03", "data.zip", "in"}));
}

TEST_F(SplitArchives, AMissingVolumeIsAskedForAndEndsTheOpening) {
    const auto path = folder_ / "data.zip";
    writeSplit(path);
    std::filesystem::rename(folder_ / "data.z02", folder_ / "elsewhere.bin");
    TArkivo reader;
    reader.SetFileName(wide(path));
    EXPECT_EQ(nativeErrorOf([&] { reader.OpenArchiveFile(fmOpenRead); }), 45);
    EXPECT_FALSE(reader.Active());
    // A host that knows where the volume went.
    std::vector<int> asked;
    reader.Events.OnRequestMiddleVolume = [&](TAKBaseArchiver&, int volumeNumber, WideString& name,
                                              bool& cancel) {
        asked.push_back(volumeNumber);
        if (volumeNumber == 2)
            name = wide(folder_ / "elsewhere.bin");
        cancel = !std::filesystem::exists(std::filesystem::path(Utf8Encode(name)));
    };
    reader.OpenArchiveFile(fmOpenRead);
    EXPECT_EQ(asked, (std::vector<int>{2, 3}));
    EXPECT_EQ(archive_test::extract(reader, u"b3.bin"), part(2));
}

TEST_F(SplitArchives, ASpannedArchiveNeedsSomeoneToChangeDisks) {
    // Volumes that no split naming finds: the archive is taken for one spanned over disks.
    const auto path = folder_ / "data.zip";
    writeSplit(path);
    for (const char* volume : {"data.z01", "data.z02", "data.z03"})
        std::filesystem::rename(folder_ / volume, folder_ / (std::string("disk_") + volume));
    TArkivo reader;
    reader.SetFileName(wide(path));
    EXPECT_EQ(nativeErrorOf([&] { reader.OpenArchiveFile(fmOpenRead); }), 45);
    std::vector<std::string> asked;
    const auto disk = [&](const std::string& event, int volumeNumber, WideString& name, bool& cancel) {
        asked.push_back(event + std::to_string(volumeNumber));
        name = wide(folder_ / ("disk_data.z0" + std::to_string(volumeNumber)));
        cancel = false;
    };
    reader.Events.OnRequestFirstVolume = [&](TAKBaseArchiver&, WideString& name, bool& cancel) {
        disk("first", 1, name, cancel);
    };
    reader.Events.OnRequestMiddleVolume = [&](TAKBaseArchiver&, int volumeNumber, WideString& name,
                                              bool& cancel) { disk("middle", volumeNumber, name, cancel); };
    reader.Events.OnRequestLastVolume = [&](TAKBaseArchiver&, WideString&, bool&) {
        asked.push_back("last");
    };
    reader.OpenArchiveFile(fmOpenRead);
    EXPECT_EQ(reader.SpanningMode(), TAKSpanningMode::smSpanning);
    EXPECT_EQ(asked, (std::vector<std::string>{"first1", "middle2", "middle3", "last"}));
    EXPECT_EQ(archive_test::extract(reader, u"b4.bin"), part(3));
}

// A user at the message box: remembers what was asked, does what the test says to the disks, and
// answers OK, or Cancel once the script has run out.
class UserAtTheDrive : public platform::MessageBoxPort {
public:
    std::vector<std::function<void()>> script;
    std::vector<std::string> asked;

    platform::MessageButton show(platform::MessageKind, std::string_view text, std::string_view,
                                 platform::MessageButtons buttons) override {
        EXPECT_EQ(buttons, platform::MessageButton::Ok | platform::MessageButton::Cancel);
        asked.emplace_back(text);
        if (asked.size() > script.size())
            return platform::MessageButton::Cancel;
        script[asked.size() - 1]();
        return platform::MessageButton::Ok;
    }
};

TEST_F(SplitArchives, WithoutHandlersTheUserIsAskedForEveryDiskOfASpannedArchive) {
    const auto path = folder_ / "data.zip";
    writeSplit(path);
    // The disks of a spanned archive all carry the archive's name; the drive shows one at a time.
    for (const char* volume : {"data.z01", "data.z02", "data.z03"})
        std::filesystem::rename(folder_ / volume, folder_ / (std::string("disk_") + volume));
    std::filesystem::copy_file(path, folder_ / "disk_last");
    const auto insert = [&](const std::string& disk) {
        return [this, disk, path] {
            std::filesystem::copy_file(folder_ / disk, folder_ / "drive",
                                       std::filesystem::copy_options::overwrite_existing);
            std::filesystem::rename(folder_ / "drive", path);
        };
    };
    UserAtTheDrive user;
    user.script = {insert("disk_data.z01"), insert("disk_data.z02"), insert("disk_data.z03"),
                   [&] { std::filesystem::remove(path); }, insert("disk_last")};
    platform::ScopedUserPorts ports(&user, nullptr, nullptr);
    TArkivo reader;
    reader.SetFileName(wide(path));
    reader.OpenArchiveFile(fmOpenRead);
    EXPECT_EQ(reader.SpanningMode(), TAKSpanningMode::smSpanning);
    EXPECT_EQ(user.asked,
              (std::vector<std::string>{
                  "Please insert the first disk", "Please insert disk #2", "Please insert disk #3",
                  "Please insert the last disk",
                  "File '" + path.string() +
                      "' not found on inserted disk. Please insert last disk with required file"}));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(archive_test::extract(reader, wide(kParts[static_cast<std::size_t>(i)])), part(i));
    reader.CloseArchiveFile();
    // Cancel at the first question ends the opening.
    user.asked.clear();
    user.script.clear();
    EXPECT_EQ(nativeErrorOf([&] { reader.OpenArchiveFile(fmOpenRead); }), 45);
    EXPECT_EQ(user.asked, std::vector<std::string>{"Please insert the first disk"});
}

TEST_F(SplitArchives, WithoutHandlersTheUserIsAskedForABlankDiskAndForRoomOnIt) {
    TArkivo archiver;
    archiver.SetFileName(wide(folder_ / "data.zip"));
    archiver.SetSpanningMode(TAKSpanningMode::smSpanning);
    // More than any disk here holds.
    archiver.SpanningOptions.VolumeSize = TAKVolumeSize::vsCustom;
    archiver.SpanningOptions.SetCustomVolumeSize(std::int64_t{1} << 60);
    UserAtTheDrive user;
    user.script = {[] {}};
    platform::ScopedUserPorts ports(&user, nullptr, nullptr);
    archiver.OpenArchiveFile(fmCreate);
    archiver.SetBaseDir(wide(folder_ / "in"));
    archiver.AddFiles(u"a.txt", 10431, u"");
    EXPECT_EQ(nativeErrorOf([&] { archiver.CloseArchiveFile(); }), 45);
    ASSERT_EQ(user.asked.size(), 2u);
    EXPECT_EQ(user.asked[0], "Please insert a blank disk #1");
    const std::string prefix =
        "Disk is full. Required free space: 1152921504606846976 bytes, but available only: ";
    const std::string suffix = " bytes. Clean the disk or find another blank disk";
    ASSERT_GT(user.asked[1].size(), prefix.size() + suffix.size());
    EXPECT_EQ(user.asked[1].substr(0, prefix.size()), prefix);
    EXPECT_EQ(user.asked[1].substr(user.asked[1].size() - suffix.size()), suffix);
    const std::string free =
        user.asked[1].substr(prefix.size(), user.asked[1].size() - prefix.size() - suffix.size());
    EXPECT_EQ(free.find_first_not_of("0123456789"), std::string::npos) << free;
    EXPECT_EQ(filesIn(folder_.path()), std::vector<std::string>{"in"});
}

TEST_F(SplitArchives, SpannedVolumesAreWrittenWhereTheHostPutsThem) {
    const auto path = folder_ / "data.zip";
    TArkivo archiver;
    archiver.SetFileName(wide(path));
    archiver.SetSpanningMode(TAKSpanningMode::smSpanning);
    archiver.SpanningOptions.VolumeSize = TAKVolumeSize::vsCustom;
    archiver.SpanningOptions.SetCustomVolumeSize(65536);
    EXPECT_EQ(nativeErrorOf([&] {
                  archiver.OpenArchiveFile(fmCreate);
                  archiver.SetBaseDir(wide(folder_ / "in"));
                  archiver.AddFiles(u"*", 10431, u"");
                  archiver.CloseArchiveFile();
              }),
              45);
    std::vector<int> disks;
    archiver.Events.OnRequestBlankVolume = [&](TAKBaseArchiver&, int volumeNumber, WideString& name,
                                               bool& cancel) {
        disks.push_back(volumeNumber);
        // The disk before is complete, under its name, before it is changed for the next.
        if (volumeNumber > 1) {
            const auto previous = folder_ / ("disk" + std::to_string(volumeNumber - 1));
            EXPECT_TRUE(std::filesystem::exists(previous) && std::filesystem::file_size(previous) > 60000)
                << volumeNumber;
        }
        if (volumeNumber < 4)
            name = wide(folder_ / ("disk" + std::to_string(volumeNumber)));
        cancel = false;
    };
    archiver.OpenArchiveFile(fmCreate);
    archiver.SetBaseDir(wide(folder_ / "in"));
    archiver.AddFiles(u"*", 10431, u"");
    archiver.CloseArchiveFile();
    EXPECT_EQ(disks, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(filesIn(folder_.path()),
              (std::vector<std::string>{"data.zip", "disk1", "disk2", "disk3", "in"}));
    TArkivo reader;
    reader.SetFileName(wide(path));
    reader.Events.OnRequestFirstVolume = [&](TAKBaseArchiver&, WideString& name, bool& cancel) {
        name = wide(folder_ / "disk1");
        cancel = false;
    };
    reader.Events.OnRequestMiddleVolume = [&](TAKBaseArchiver&, int volumeNumber, WideString& name,
                                              bool& cancel) {
        name = wide(folder_ / ("disk" + std::to_string(volumeNumber)));
        cancel = false;
    };
    // The last disk is the one in the drive.
    reader.Events.OnRequestLastVolume = [&](TAKBaseArchiver&, WideString&, bool& cancel) { cancel = false; };
    reader.OpenArchiveFile(fmOpenRead);
    EXPECT_EQ(archive_test::extract(reader, u"b3.bin"), part(2));
}

TEST_F(SplitArchives, ACancelledVolumeLeavesNoVolumes) {
    const std::vector<std::pair<const char*, std::function<void(TAKEvents&)>>> cancels = {
        {"the third blank volume",
         [](TAKEvents& events) {
             events.OnRequestBlankVolume = [](TAKBaseArchiver&, int volumeNumber, WideString&, bool& cancel) {
                 cancel = volumeNumber == 3;
             };
         }},
        {"the copy into the volumes",
         [](TAKEvents& events) {
             events.OnCopyTempFileProgress = [](TAKBaseArchiver&, double progress, TAKProgressPhase,
                                                bool& cancel) { cancel = progress > 50; };
         }},
    };
    for (const auto& [what, cancel] : cancels) {
        SCOPED_TRACE(what);
        TArkivo archiver;
        archiver.SetFileName(wide(folder_ / "data.zip"));
        archiver.SetSpanningMode(TAKSpanningMode::smSplitting);
        archiver.SpanningOptions.VolumeSize = TAKVolumeSize::vsCustom;
        archiver.SpanningOptions.SetCustomVolumeSize(65536);
        cancel(archiver.Events);
        archiver.OpenArchiveFile(fmCreate);
        EXPECT_ANY_THROW(archiver.SetSpanningMode(TAKSpanningMode::smNone));
        archiver.SetBaseDir(wide(folder_ / "in"));
        archiver.AddFiles(u"*", 10431, u"");
        EXPECT_EQ(nativeErrorOf([&] { archiver.CloseArchiveFile(); }), 45);
        EXPECT_EQ(filesIn(folder_.path()), std::vector<std::string>{"in"});
    }
}

} // namespace
} // namespace archive

namespace archive {
namespace {

class SelfExtractingSplits : public SplitArchives {
protected:
    void SetUp() override {
        SplitArchives::SetUp();
        stub_ = "MZ" + archive_test::binaryContent(5000).substr(0, 5000);
        writeBytes(folder_ / "stub.bin", stub_);
    }
    void writeSfx(const std::filesystem::path& path, std::int64_t firstVolume = 0) {
        writeSplit(path, [&](TArkivo& a) {
            a.SFXStub = wide(folder_ / "stub.bin");
            a.SpanningOptions.FirstVolumeSize = firstVolume;
        });
    }
    std::string stub_;
};

TEST_F(SelfExtractingSplits, VolumesStartWithTheProgramAndEndWithTheDirectory) {
    const auto path = folder_ / "setup.zip";
    writeSfx(path);
    EXPECT_EQ(filesIn(folder_.path()), (std::vector<std::string>{"in", "setup.Z02", "setup.Z03", "setup.ZIP",
                                                                 "setup.exe", "stub.bin"}));
    EXPECT_EQ(readBytes(folder_ / "setup.exe").substr(0, stub_.size()), stub_);
    // Under the names other tools look for, the volumes are an ordinary split archive.
    std::filesystem::create_directory(folder_ / "renamed");
    for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
             {"setup.exe", "x.z01"}, {"setup.Z02", "x.z02"}, {"setup.Z03", "x.z03"}, {"setup.ZIP", "x.zip"}})
        std::filesystem::copy_file(folder_ / from, folder_ / "renamed" / to);
    std::string output;
    EXPECT_EQ(runCommand("cd " + quoted(folder_ / "renamed") + " && 7z t x.zip 2>&1", &output), 0) << output;
    EXPECT_EQ(runCommand("cd " + quoted(folder_ / "renamed") +
                             " && zip -q -s 0 x.zip --out joined.zip 2>&1 && unzip -t joined.zip 2>&1",
                         &output),
              0)
        << output;
    // Opened from its program or from its directory.
    for (const char* name : {"setup.exe", "setup.ZIP"}) {
        SCOPED_TRACE(name);
        TArkivo reader;
        reader.SetFileName(wide(folder_ / name));
        reader.OpenArchiveFile(fmOpenRead);
        EXPECT_EQ(reader.SpanningMode(), TAKSpanningMode::smSplitting);
        EXPECT_EQ(archive_test::extract(reader, u"b4.bin"), part(3));
        EXPECT_EQ(archive_test::extract(reader, u"a.txt"), archive_test::textContent());
    }
}

TEST_F(SelfExtractingSplits, AStubThatDoesNotFitTheFirstVolumeIsRefused) {
    EXPECT_EQ(nativeErrorOf([&] { writeSfx(folder_ / "setup.zip", 4000); }), 47);
    EXPECT_EQ(filesIn(folder_.path()), (std::vector<std::string>{"in", "stub.bin"}));
}

TEST_F(SplitArchives, Zip64RecordsInVolumesAreReadBothWays) {
    // Ours with every entry in Zip64 form, read by 7-Zip and by Info-ZIP.
    const auto path = folder_ / "ours.zip";
    writeSplit(path, [](TArkivo& a) { a.Zip64Mode = TZip64Mode::zmAlways; });
    std::string output;
    EXPECT_EQ(runCommand("cd " + quoted(folder_.path()) + " && 7z t ours.zip 2>&1", &output), 0) << output;
    EXPECT_EQ(runCommand("cd " + quoted(folder_.path()) +
                             " && zip -q -s 0 ours.zip --out joined.zip 2>&1 && unzip -t joined.zip 2>&1 && "
                             "unzip -p joined.zip b2.bin",
                         &output),
              0);
    EXPECT_NE(output.find(part(1)), std::string::npos);
    // Info-ZIP's, forced into Zip64 form.
    ASSERT_EQ(
        runCommand("cd " + quoted(folder_ / "in") + " && zip -q -fz -s 64k ../iz64.zip * 2>&1", &output), 0)
        << output;
    TArkivo reader;
    reader.SetFileName(wide(folder_ / "iz64.zip"));
    reader.OpenArchiveFile(fmOpenRead);
    EXPECT_EQ(reader.SpanningMode(), TAKSpanningMode::smSplitting);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(archive_test::extract(reader, wide(kParts[static_cast<std::size_t>(i)])), part(i));
}

TEST_F(SplitArchives, SixtyFiveThousandEntriesTakeZip64EndRecordsInTheLastVolume) {
    const auto path = folder_ / "many.zip";
    constexpr int kEntries = 65600;
    {
        TArkivo archiver;
        archiver.SetFileName(wide(path));
        archiver.SetSpanningMode(TAKSpanningMode::smSplitting);
        archiver.SpanningOptions.VolumeSize = TAKVolumeSize::vsCustom;
        archiver.SpanningOptions.SetCustomVolumeSize(1 << 20);
        archiver.OpenArchiveFile(fmCreate);
        archiver.BeginUpdate();
        for (int i = 0; i < kEntries; ++i) {
            TMemoryStream data;
            const std::string text = std::to_string(i);
            data.WriteBuffer(text.data(), static_cast<std::int64_t>(text.size()));
            archiver.AddEntryFromStream(wide("e" + text), data, 0, faArchive, 0, 0, true);
        }
        archiver.EndUpdate();
        archiver.CloseArchiveFile();
    }
    ASSERT_TRUE(std::filesystem::exists(folder_ / "many.z02"));
    std::string output;
    EXPECT_EQ(
        runCommand("cd " + quoted(folder_.path()) + " && 7z t many.zip 2>&1 | grep -E '^(Files|Everything)'",
                   &output),
        0);
    EXPECT_EQ(output, "Everything is Ok\nFiles: " + std::to_string(kEntries) + "\n");
    TArkivo reader;
    reader.SetFileName(wide(path));
    reader.OpenArchiveFile(fmOpenRead);
    EXPECT_EQ(archive_test::entryNames(reader).size(), static_cast<std::size_t>(kEntries));
    EXPECT_EQ(archive_test::extract(reader, u"e65599"), "65599");
}

TEST_F(SplitArchives, VolumeNumbersBeyondTheClassicFieldsComeFromZip64Records) {
    // Two volumes whose every volume number stands at 0xFFFF in the classic fields, built by hand.
    std::string output;
    ASSERT_EQ(runCommand("cd " + quoted(folder_.path()) + R"( && /usr/bin/python3 -c "
import struct, zlib
def local(name, data):
    return struct.pack('<IHHHHHIIIHH', 0x04034b50, 20, 0, 0, 0, 0x21, zlib.crc32(data), len(data), len(data),
                       len(name), 0) + name + data
def central(name, data, disk, offset):
    extra = struct.pack('<HHI', 1, 4, disk)
    return struct.pack('<IHHHHHHIIIHHHHHII', 0x02014b50, 45, 45, 0, 0, 0, 0x21, zlib.crc32(data), len(data),
                       len(data), len(name), len(extra), 0, 0xFFFF, 0, 0x20, offset) + name + extra
a, b = b'first volume data', b'second volume data'
first = local(b'a.txt', a)
second = local(b'b.txt', b)
directory = central(b'a.txt', a, 0, 0) + central(b'b.txt', b, 1, 0)
start = len(second)
zip64 = struct.pack('<IQHHIIQQQQ', 0x06064b50, 44, 45, 45, 1, 1, 2, 2, len(directory), start)
locator = struct.pack('<IIQI', 0x07064b50, 1, start + len(directory), 2)
end = struct.pack('<IHHHHIIH', 0x06054b50, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, len(directory), start, 0)
open('hand.z01', 'wb').write(first)
open('hand.zip', 'wb').write(second + directory + zip64 + locator + end)
" 2>&1)",
                         &output),
              0)
        << output;
    EXPECT_EQ(runCommand("cd " + quoted(folder_.path()) + " && 7z t hand.zip 2>&1", &output), 0) << output;
    TArkivo reader;
    reader.SetFileName(wide(folder_ / "hand.zip"));
    reader.OpenArchiveFile(fmOpenRead);
    EXPECT_EQ(reader.SpanningMode(), TAKSpanningMode::smSplitting);
    EXPECT_EQ(archive_test::extract(reader, u"a.txt"), "first volume data");
    EXPECT_EQ(archive_test::extract(reader, u"b.txt"), "second volume data");
}

TEST(VolumeRecords, NumbersAbove65534OnlyTheZip64RecordsHold) {
    TMemoryStream stream;
    const std::string owner;
    const TAKOptions options;
    TAKDirManager manager(stream, owner, options);
    TDirItem item;
    item.SetDiskStart(70000);
    manager.Directory.Append(item);
    manager.Directory.Rename(0, u"a");
    const auto headers = manager.CentralHeaders();
    ASSERT_EQ(headers.size(), 1u);
    // Disk number start 0xFFFF, and a Zip64 field holding only the four bytes of 70000 (0x11170).
    EXPECT_EQ(archive_test::toHex(headers[0].substr(34, 2)), "ffff");
    EXPECT_EQ(archive_test::toHex(headers[0].substr(47)), "0100040070110100");
    TDirectoryPlace place;
    place.StartDisk = 70000;
    place.StartOffset = 10;
    place.EndDisk = 70001;
    place.EndOffset = 500;
    place.EntriesOnEndDisk = 0;
    const std::string records = manager.EndRecords(headers[0].size(), place);
    ASSERT_EQ(records.size(), 56u + 20u + 22u);
    EXPECT_EQ(archive_test::toHex(records.substr(0, 56)), "504b0606"
                                                          "2c00000000000000"
                                                          "2d00"
                                                          "2d00"
                                                          "71110100"
                                                          "70110100"
                                                          "0000000000000000"
                                                          "0100000000000000"
                                                          "3700000000000000"
                                                          "0a00000000000000");
    EXPECT_EQ(archive_test::toHex(records.substr(56, 20)), "504b0607"
                                                           "71110100"
                                                           "f401000000000000"
                                                           "72110100");
    EXPECT_EQ(archive_test::toHex(records.substr(76)), "504b0506"
                                                       "ffff"
                                                       "ffff"
                                                       "0000"
                                                       "0100"
                                                       "37000000"
                                                       "0a000000"
                                                       "0000");
    EXPECT_EQ(SpannedVolumeLabel(0), "pkback# 001");
    EXPECT_EQ(SpannedVolumeLabel(41), "pkback# 042");
}

TEST_F(SplitArchives, ADamagedDirectoryInVolumesFailsWithCode44) {
    const auto path = folder_ / "data.zip";
    writeSplit(path);
    std::string last = readBytes(path);
    const auto central = last.find(std::string("PK\x01\x02", 4));
    ASSERT_NE(central, std::string::npos);
    last[central] = 'X';
    writeBytes(path, last);
    TArkivo reader;
    reader.SetFileName(wide(path));
    EXPECT_EQ(nativeErrorOf([&] { reader.OpenArchiveFile(fmOpenRead); }), 44);
    EXPECT_FALSE(reader.Active());
}

TEST_F(SplitArchives, AnEndRecordThatDisagreesWithItsDirectoryIsRefused) {
    const auto path = folder_ / "data.zip";
    writeSplit(path);
    const std::string last = readBytes(path);
    const auto end = last.rfind(std::string("PK\x05\x06", 4));
    ASSERT_NE(end, std::string::npos);
    const auto field = [&](std::size_t at, std::size_t width) {
        std::uint32_t v = 0;
        for (std::size_t i = 0; i < width; ++i)
            v |= static_cast<std::uint32_t>(static_cast<unsigned char>(last[end + at + i])) << (8 * i);
        return v;
    };
    const std::uint32_t entries = field(10, 2);
    const std::uint32_t size = field(12, 4);
    const std::uint32_t offset = field(16, 4);
    ASSERT_EQ(entries, kParts.size() + 1);
    // Each case rewrites fields of the end record: (offset in the record, width, new value).
    const std::vector<
        std::pair<const char*, std::vector<std::tuple<std::size_t, std::size_t, std::uint32_t>>>>
        cases = {
            {"no entries", {{8, 2, 0}, {10, 2, 0}}},
            {"one entry fewer", {{8, 2, entries - 1}, {10, 2, entries - 1}}},
            {"a directory one byte longer", {{12, 4, size + 1}}},
            {"a directory one byte shorter", {{12, 4, size - 1}}},
            {"the directory one byte later", {{16, 4, offset + 1}}},
            {"no entries in an empty directory", {{8, 2, 0}, {10, 2, 0}, {12, 4, 0}}},
        };
    for (const auto& [what, fields] : cases) {
        SCOPED_TRACE(what);
        std::string patched = last;
        for (const auto& [at, width, value] : fields)
            for (std::size_t i = 0; i < width; ++i)
                patched[end + at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
        writeBytes(path, patched);
        TArkivo reader;
        reader.SetFileName(wide(path));
        EXPECT_EQ(nativeErrorOf([&] { reader.OpenArchiveFile(fmOpenRead); }), 44);
        EXPECT_FALSE(reader.Active());
    }
    writeBytes(path, last);
    TArkivo reader;
    reader.SetFileName(wide(path));
    reader.OpenArchiveFile(fmOpenRead);
    EXPECT_EQ(archive_test::entryNames(reader).size(), entries);
}

TEST(EndRecords, ASingleFileWhoseEndRecordCountsTooFewIsReadFromItsLocalHeaders) {
    TempFolder folder;
    const auto path = folder / "data.zip";
    archive_test::writeArchive(path, {{"a.txt", "alpha"}, {"b.txt", "beta"}, {"c.txt", "gamma"}});
    std::string bytes = readBytes(path);
    const auto end = bytes.rfind(std::string("PK\x05\x06", 4));
    ASSERT_NE(end, std::string::npos);
    for (const std::size_t at : {8, 10})
        bytes[end + at] = 0;
    writeBytes(path, bytes);
    TArkivo reader;
    reader.SetFileName(wide(path));
    reader.OpenArchiveFile(fmOpenRead);
    EXPECT_EQ(archive_test::entryNames(reader), (std::vector<WideString>{u"a.txt", u"b.txt", u"c.txt"}));
    EXPECT_EQ(archive_test::extract(reader, u"c.txt"), "gamma");
}

TEST_F(SplitArchives, ASpannedDiskWithoutRoomGoesThroughTheDiskFullEvent) {
    TArkivo archiver;
    archiver.SetFileName(wide(folder_ / "data.zip"));
    archiver.SetSpanningMode(TAKSpanningMode::smSpanning);
    // More than any disk here holds: every disk offered is too small.
    archiver.SpanningOptions.VolumeSize = TAKVolumeSize::vsCustom;
    archiver.SpanningOptions.SetCustomVolumeSize(std::int64_t{1} << 60);
    std::vector<std::string> events;
    archiver.Events.OnRequestBlankVolume = [&](TAKBaseArchiver&, int volumeNumber, WideString& name,
                                               bool& cancel) {
        events.push_back("blank" + std::to_string(volumeNumber));
        name = wide(folder_ / "disk1");
        cancel = false;
    };
    archiver.OpenArchiveFile(fmCreate);
    archiver.SetBaseDir(wide(folder_ / "in"));
    archiver.AddFiles(u"a.txt", 10431, u"");
    // Without a handler nobody is there to clean the disk: the volume is given up.
    EXPECT_EQ(nativeErrorOf([&] { archiver.CloseArchiveFile(); }), 45);
    EXPECT_EQ(events, std::vector<std::string>{"blank1"});
    events.clear();
    archiver.Events.OnDiskFull = [&](TAKBaseArchiver&, int volumeNumber, const WideString& name,
                                     bool& cancel) {
        events.push_back("full" + std::to_string(volumeNumber) + " " + Utf8Encode(UniNamePart(name)));
        cancel = events.size() > 2;
    };
    archiver.OpenArchiveFile(fmCreate);
    archiver.SetBaseDir(wide(folder_ / "in"));
    archiver.AddFiles(u"a.txt", 10431, u"");
    EXPECT_EQ(nativeErrorOf([&] { archiver.CloseArchiveFile(); }), 45);
    EXPECT_EQ(events, (std::vector<std::string>{"blank1", "full1 disk1", "blank1", "full1 disk1"}));
    EXPECT_EQ(filesIn(folder_.path()), std::vector<std::string>{"in"});
}

} // namespace
} // namespace archive
