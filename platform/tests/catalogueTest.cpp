#include "platform/catalogue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/support/tempFolder.h"

namespace {

using testing_support::TempFolder;

// Compiles a two-entry Greek catalogue into <folder>/el/LC_MESSAGES/pelorin.mo.
void writeGreekCatalogue(const std::filesystem::path& localeFolder) {
    const auto messages = localeFolder / "el" / "LC_MESSAGES";
    std::filesystem::create_directories(messages);
    const auto po = localeFolder / "pelorin.po";
    std::ofstream(po) << "msgid \"\"\n"
                         "msgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                         "msgid \"Idle\"\n"
                         "msgstr \"Αδρανές\"\n\n"
                         "msgid \"Reservoir '%s'\"\n"
                         "msgstr \"Ταμιευτήρας '%s'\"\n";
    const std::string command =
        std::string(MSGFMT_EXECUTABLE) + " -o '" + (messages / "pelorin.mo").string() + "' '" + po.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("LC_ALL", "C.UTF-8", 1);
        ::setenv("LANGUAGE", "el", 1);
    }
    void TearDown() override {
        ::unsetenv("LANGUAGE");
        platform::initCatalogue(platform::defaultLocaleFolder());
    }
    TempFolder folder;
};

TEST_F(CatalogueTest, TranslatesFromTheGreekCatalogue) {
    writeGreekCatalogue(folder.path());
    platform::initCatalogue(folder.path());
    EXPECT_EQ(platform::tr("Idle"), "Αδρανές");
    EXPECT_EQ(platform::tr("Reservoir '%s'"), "Ταμιευτήρας '%s'");
    EXPECT_EQ(platform::tr("Simulating"), "Simulating");
    EXPECT_EQ(platform::tr(""), "");
}

TEST_F(CatalogueTest, WithoutACatalogueTheEnglishTextComesBack) {
    platform::initCatalogue(folder.path());
    EXPECT_EQ(platform::tr("Idle"), "Idle");
}

} // namespace
