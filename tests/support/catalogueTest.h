#pragma once

#include "tests/support/tempFolder.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

using CatalogueEntries = std::vector<std::pair<std::string, std::string>>;

// Compiles `entries` (English text, translation) with msgfmt into
// <localeFolder>/<language>/LC_MESSAGES/pelorin.mo.
void writeCatalogue(const std::filesystem::path& localeFolder, const std::string& language,
                    const CatalogueEntries& entries);

// Tests that look texts up in Greek: the environment asks for Greek, and the catalogue binding goes
// back to the program's own folder afterwards.
class GreekCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a Greek catalogue of `entries` into the test's folder and binds the text domain to it.
    void useGreekCatalogue(const CatalogueEntries& entries);

    TempFolder folder;
};

} // namespace testing_support
