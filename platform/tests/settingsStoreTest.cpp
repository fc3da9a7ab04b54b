#include "platform/settingsStore.h"

#include "platform/exception.h"
#include "tests/support/tempFolder.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using namespace platform;
using testing_support::TempFolder;

constexpr const char* kGeneral = "Software/Zelta/General";

TEST(SettingsStoreTest, TypedValuesAreStoredAsText) {
    MemorySettingsStore store;
    store.writeInteger(kGeneral, "LastLogonPort", 5432);
    store.writeBool(kGeneral, "AutoConnect", true);
    EXPECT_EQ(store.readString(kGeneral, "LastLogonPort"), "5432");
    EXPECT_EQ(store.readString(kGeneral, "AutoConnect"), "True");
    EXPECT_EQ(store.readInteger(kGeneral, "LastLogonPort"), 5432);
    EXPECT_EQ(store.readBool(kGeneral, "AutoConnect"), true);
    EXPECT_EQ(store.readInteger(kGeneral, "Missing"), std::nullopt);
    EXPECT_FALSE(store.keyExists("Software/Other"));
    EXPECT_TRUE(store.keyExists("/Software//Zelta/General/"));
}

TEST(SettingsStoreTest, UnconvertibleValuesRaiseConversionErrors) {
    MemorySettingsStore store;
    store.writeString(kGeneral, "LastLogonPort", "54x");
    store.writeString(kGeneral, "AutoConnect", "yes");
    EXPECT_THROW(store.readInteger(kGeneral, "LastLogonPort"), EConvertError);
    EXPECT_THROW(store.readBool(kGeneral, "AutoConnect"), EConvertError);
    EXPECT_THROW(store.writeString(kGeneral, "bad=name", "x"), EPlatformError);
}

TEST(SettingsStoreTest, FileStoreKeepsValuesAcrossInstances) {
    TempFolder folder;
    const auto file = folder / "Zelta" / "morvane.ini";
    {
        FileSettingsStore store(file);
        store.writeString(kGeneral, "LastLogonUser", "μηχανικός");
        store.writeString(kGeneral, "Odd", "two\nlines\\ and = sign\r");
        store.writeString(kGeneral, "Gone", "x");
        EXPECT_TRUE(store.deleteValue(kGeneral, "Gone"));
        EXPECT_FALSE(store.deleteValue(kGeneral, "Gone"));
    }
    FileSettingsStore reread(file);
    EXPECT_EQ(reread.readString(kGeneral, "LastLogonUser"), "μηχανικός");
    EXPECT_EQ(reread.readString(kGeneral, "Odd"), "two\nlines\\ and = sign\r");
    EXPECT_EQ(reread.readString(kGeneral, "Gone"), std::nullopt);
}

TEST(SettingsStoreTest, FileIsPrivateAndNoTemporaryFileStays) {
    TempFolder folder;
    const auto file = folder / "morvane.ini";
    FileSettingsStore store(file);
    store.writeString(kGeneral, "LastLogonPassword", "79C579");
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(SettingsStoreTest, ASaveRemovesTheStaleTemporaryOfAKilledSave) {
    TempFolder folder;
    const auto file = folder / "morvane.ini";
    const auto leftover = folder / ".morvane.ini.morvane-Q7x2Lk";
    std::ofstream(leftover) << "[General]\n";
    std::filesystem::last_write_time(leftover,
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    FileSettingsStore store(file);
    store.writeString(kGeneral, "Server", "db.example");
    EXPECT_FALSE(std::filesystem::exists(leftover));
    EXPECT_TRUE(std::filesystem::exists(file));
}

TEST(SettingsStoreTest, AFailedWriteChangesNothing) {
    TempFolder folder;
    std::ofstream(folder / "blocker") << "a file where the folder should be";
    FileSettingsStore store(folder / "blocker" / "morvane.ini");
    EXPECT_THROW(store.writeString(kGeneral, "LastLogonUser", "x"), EPlatformError);
    EXPECT_EQ(store.readString(kGeneral, "LastLogonUser"), std::nullopt);
}

TEST(SettingsStoreTest, DefaultFileFollowsXdgConfigHome) {
    const char* saved = std::getenv("XDG_CONFIG_HOME");
    const std::string previous = saved ? saved : "";
    ::setenv("XDG_CONFIG_HOME", "/tmp/config-here", 1);
    EXPECT_EQ(FileSettingsStore::defaultFile(), std::filesystem::path("/tmp/config-here/Zelta/morvane.ini"));
    if (saved)
        ::setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST(SettingsStoreTest, DamagedFileIsReportedWithItsLine) {
    TempFolder folder;
    std::ofstream(folder / "morvane.ini") << "[Software/Zelta/General]\nno equals sign here\n";
    try {
        FileSettingsStore store(folder / "morvane.ini");
        FAIL() << "no exception";
    } catch (const EPlatformError& e) {
        EXPECT_NE(std::string(e.what()).find("line 2"), std::string::npos) << e.what();
    }
}

} // namespace
