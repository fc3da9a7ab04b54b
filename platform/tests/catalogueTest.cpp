#include "platform/catalogue.h"

#include "tests/support/catalogueTest.h"

#include <gtest/gtest.h>

namespace {

using CatalogueTest = testing_support::GreekCatalogueTest;

TEST_F(CatalogueTest, TranslatesFromTheGreekCatalogue) {
    useGreekCatalogue({{"Idle", "Αδρανές"}, {"Reservoir '%s'", "Ταμιευτήρας '%s'"}});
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
