#include "db/genOptions.h"

#include "db/dbModule.h"
#include "tests/support/tempFolder.h"
#include "tslib/scramble.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using db::TGenApplicationOptions;
using platform::MemorySettingsStore;

constexpr const char* kKey = "Software/Zelta/General";

TEST(GenApplicationOptionsTest, NothingStoredGivesTheDefaults) {
    MemorySettingsStore machine, user;
    TGenApplicationOptions options;
    EXPECT_TRUE(options.Load(machine, user).empty());
    EXPECT_EQ(options.User, "");
    EXPECT_EQ(options.Service, "");
    EXPECT_EQ(options.Server, "localhost");
    EXPECT_EQ(options.Password, "");
    EXPECT_EQ(options.Port, 5432);
    EXPECT_FALSE(options.AutoConnect);
    EXPECT_EQ(options.LocalCoordinateSystem, 0);
    EXPECT_EQ(options.DatabaseEncoding, 1);
}

TEST(GenApplicationOptionsTest, SavedValuesReadBackUnderTheirNames) {
    MemorySettingsStore machine, user;
    TGenApplicationOptions written;
    written.User = "hydro";
    written.Service = "olvine";
    written.Server = "db.example";
    written.Password = "Μόρνος s3cret";
    written.Port = 6543;
    written.AutoConnect = true;
    written.LocalCoordinateSystem = 3;
    written.DatabaseEncoding = 2;
    written.Save(user);

    EXPECT_EQ(user.readString(kKey, "LastLogonUser"), "hydro");
    EXPECT_EQ(user.readString(kKey, "LastLogonService"), "olvine");
    EXPECT_EQ(user.readString(kKey, "LastLogonServer"), "db.example");
    EXPECT_EQ(user.readString(kKey, "LastLogonPort"), "6543");
    EXPECT_EQ(user.readString(kKey, "AutoConnect"), "True");
    EXPECT_EQ(user.readString(kKey, "LocalCoordinateSystem"), "3");
    EXPECT_EQ(user.readString(kKey, "DatabaseEncoding"), "2");
    // The password is kept scrambled under the key 6238, never as typed.
    const auto stored = user.readString(kKey, "LastLogonPassword");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->find("s3cret"), std::string::npos);
    EXPECT_EQ(*stored, tslib::ScrambleString("Μόρνος s3cret", 6238));

    TGenApplicationOptions read;
    EXPECT_TRUE(read.Load(machine, user).empty());
    EXPECT_EQ(read.User, "hydro");
    EXPECT_EQ(read.Service, "olvine");
    EXPECT_EQ(read.Server, "db.example");
    EXPECT_EQ(read.Password, "Μόρνος s3cret");
    EXPECT_EQ(read.Port, 6543);
    EXPECT_TRUE(read.AutoConnect);
    EXPECT_EQ(read.LocalCoordinateSystem, 3);
    EXPECT_EQ(read.DatabaseEncoding, 2);
}

TEST(GenApplicationOptionsTest, PasswordsOfAnyLengthAreRememberedAndReadBack) {
    // Up to 255 bytes the stored text is the one scrambled piece other programs read; longer ones are
    // kept as pieces of at most 255 bytes.
    for (const std::size_t length :
         {std::size_t{0}, std::size_t{255}, std::size_t{256}, std::size_t{300}, std::size_t{1000}}) {
        std::string password;
        for (std::size_t i = 0; i < length; ++i)
            password += static_cast<char>('!' + i % 90);
        MemorySettingsStore machine, user;
        TGenApplicationOptions written;
        written.Password = password;
        written.AutoConnect = true;
        ASSERT_NO_THROW(written.Save(user)) << length;
        if (length <= 255) {
            EXPECT_EQ(user.readString(kKey, "LastLogonPassword"), tslib::ScrambleString(password, 6238));
        }
        TGenApplicationOptions read;
        EXPECT_TRUE(read.Load(machine, user).empty()) << length;
        EXPECT_EQ(read.Password, password) << length;
    }
}

TEST(GenApplicationOptionsTest, UserValuesOverrideMachineValues) {
    MemorySettingsStore machine, user;
    machine.writeString(kKey, "LastLogonServer", "central");
    machine.writeString(kKey, "LastLogonPassword", tslib::ScrambleString("site", 6238));
    user.writeString(kKey, "LastLogonServer", "mine");
    TGenApplicationOptions options;
    options.Load(machine, user);
    EXPECT_EQ(options.Server, "mine");
    // Until the user has a password of their own, the machine-wide one is used.
    EXPECT_EQ(options.Password, "site");
}

TEST(GenApplicationOptionsTest, AutoConnectReadsInAnyLetterCase) {
    MemorySettingsStore machine, user;
    user.writeString(kKey, "AutoConnect", "tRUE");
    TGenApplicationOptions options;
    options.Load(machine, user);
    EXPECT_TRUE(options.AutoConnect);
}

struct CorruptValue {
    const char* name;
    const char* text;
};

class CorruptOptionTest : public ::testing::TestWithParam<CorruptValue> {};

// A value that cannot be read is skipped and reported; the values after it still load.
TEST_P(CorruptOptionTest, IsSkippedAndTheRestLoads) {
    MemorySettingsStore machine, user;
    TGenApplicationOptions good;
    good.User = "hydro";
    good.Service = "olvine";
    good.Server = "db.example";
    good.Password = "pw";
    good.Port = 6000;
    good.AutoConnect = true;
    good.LocalCoordinateSystem = 4;
    good.DatabaseEncoding = 5;
    good.Save(user);
    user.writeString(kKey, GetParam().name, GetParam().text);

    TGenApplicationOptions defaults;
    TGenApplicationOptions read;
    const auto skipped = read.Load(machine, user);
    ASSERT_EQ(skipped, std::vector<std::string>{GetParam().name});

    const std::string name = GetParam().name;
    EXPECT_EQ(read.Password, name == "LastLogonPassword" ? defaults.Password : good.Password);
    EXPECT_EQ(read.Port, name == "LastLogonPort" ? defaults.Port : good.Port);
    EXPECT_EQ(read.AutoConnect, name == "AutoConnect" ? defaults.AutoConnect : good.AutoConnect);
    EXPECT_EQ(read.LocalCoordinateSystem,
              name == "LocalCoordinateSystem" ? defaults.LocalCoordinateSystem : good.LocalCoordinateSystem);
    EXPECT_EQ(read.DatabaseEncoding,
              name == "DatabaseEncoding" ? defaults.DatabaseEncoding : good.DatabaseEncoding);
    EXPECT_EQ(read.User, "hydro");
}

INSTANTIATE_TEST_SUITE_P(
    Values, CorruptOptionTest,
    ::testing::Values(CorruptValue{"LastLogonPort", "54x2"}, CorruptValue{"LastLogonPort", "99999999999"},
                      CorruptValue{"LastLogonPassword", "ABC"}, CorruptValue{"LastLogonPassword", "ZZ"},
                      CorruptValue{"AutoConnect", "yes"}, CorruptValue{"LocalCoordinateSystem", "70000"},
                      CorruptValue{"DatabaseEncoding", ""}));

TEST(GenApplicationOptionsTest, SettingsFileIsPrivateToTheUser) {
    testing_support::TempFolder folder;
    const auto file = folder / "Zelta" / "morvane.ini";
    {
        platform::FileSettingsStore user(file);
        TGenApplicationOptions options;
        options.Password = "secret";
        options.Save(user);
    }
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    platform::FileSettingsStore again(file);
    MemorySettingsStore machine;
    TGenApplicationOptions read;
    read.Load(machine, again);
    EXPECT_EQ(read.Password, "secret");
}

TEST(GenApplicationOptionsTest, UnreadableOptionsFileGivesTheDefaults) {
    testing_support::TempFolder folder;
    const auto file = folder / "morvane.ini";
    {
        std::ofstream out(file);
        out << "[Software/Zelta/General]\nLastLogonUser=hydro\nno value line here\n";
    }
    std::vector<std::string> problems;
    const auto user = db::OpenOptionsFile(file, problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("not a value line"), std::string::npos);
    MemorySettingsStore machine;
    TGenApplicationOptions options;
    EXPECT_TRUE(options.Load(machine, *user).empty());
    EXPECT_EQ(options.User, "");

    problems.clear();
    const auto missing = db::OpenOptionsFile(folder / "none.ini", problems);
    EXPECT_TRUE(problems.empty());
}

TEST(DBModuleTest, StartUpCopiesTheStoredLoginButNotThePort) {
    MemorySettingsStore machine, user;
    db::TDBModule module;
    EXPECT_EQ(module.ZConnectionMv.User, "postgres");
    EXPECT_EQ(module.ZConnectionMv.Database, "olvine");
    module.DataModuleCreate(machine, user);
    // The design values are always replaced, even by empty options.
    EXPECT_EQ(module.ZConnectionMv.User, "");
    EXPECT_EQ(module.ZConnectionMv.Database, "");
    EXPECT_EQ(module.ZConnectionMv.HostName, "localhost");
    EXPECT_EQ(module.ZConnectionMv.Port, 0);
    EXPECT_FALSE(module.Connected());

    user.writeString(kKey, "LastLogonUser", "hydro");
    user.writeString(kKey, "LastLogonPort", "6000");
    module.DataModuleCreate(machine, user);
    EXPECT_EQ(module.ZConnectionMv.User, "hydro");
    EXPECT_EQ(module.ZConnectionMv.Port, 0);
}

TEST(DBModuleTest, StoredLoginKeepsThePasswordOnlyWhenAsked) {
    MemorySettingsStore machine, user;
    db::TDBModule module;
    module.DataModuleCreate(machine, user);
    module.ZConnectionMv.User = "hydro";
    module.ZConnectionMv.Database = "water";
    module.ZConnectionMv.HostName = "db.example";
    module.ZConnectionMv.Password = "pw";
    module.StoreLogin(user);
    TGenApplicationOptions read;
    read.Load(machine, user);
    EXPECT_EQ(read.User, "hydro");
    EXPECT_EQ(read.Service, "water");
    EXPECT_EQ(read.Server, "db.example");
    EXPECT_EQ(read.Password, "");

    module.Options.AutoConnect = true;
    module.StoreLogin(user);
    read.Load(machine, user);
    EXPECT_EQ(read.Password, "pw");
}

} // namespace
