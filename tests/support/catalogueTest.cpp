#include "tests/support/catalogueTest.h"

#include "platform/catalogue.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace testing_support {

namespace {

std::string poQuoted(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

void writeCatalogue(const std::filesystem::path& localeFolder, const std::string& language,
                    const CatalogueEntries& entries) {
    const auto messages = localeFolder / language / "LC_MESSAGES";
    std::filesystem::create_directories(messages);
    const auto po = localeFolder / ("pelorin-" + language + ".po");
    {
        std::ofstream out(po);
        out << "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n";
        for (const auto& [english, translation] : entries)
            out << "\nmsgid " << poQuoted(english) << "\nmsgstr " << poQuoted(translation) << '\n';
    }
    const std::string command = std::string(MSGFMT_EXECUTABLE) + " -o '" +
                                (messages / "pelorin.mo").string() + "' '" + po.string() + "'";
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("msgfmt failed: " + command);
}

void GreekCatalogueTest::SetUp() {
    ::setenv("LC_ALL", "C.UTF-8", 1);
    ::setenv("LANGUAGE", "el", 1);
}

void GreekCatalogueTest::TearDown() {
    ::unsetenv("LANGUAGE");
    platform::initCatalogue(platform::defaultLocaleFolder());
}

void GreekCatalogueTest::useGreekCatalogue(const CatalogueEntries& entries) {
    writeCatalogue(folder.path(), "el", entries);
    platform::initCatalogue(folder.path());
}

} // namespace testing_support
