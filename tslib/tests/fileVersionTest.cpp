#include "tslib/fileVersion.h"

#include "tslib/errors.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using namespace tslib;

TEST(FileVersionTest, FormatsByDetail) {
    const TFileVersion version{1, 2, 3, 4};
    EXPECT_EQ(FormatFileVersion(version, 0), "1.2");
    EXPECT_EQ(FormatFileVersion(version, 1), "1.2.3");
    EXPECT_EQ(FormatFileVersion(version, 2), "1.2.3.4");
    EXPECT_EQ(FormatFileVersion(version, 3), "1.2.3 (.4)");
    EXPECT_THROW(FormatFileVersion(version, 4), EAssertionFailed);
}

TEST(FileVersionTest, ProgramFilesCarryTheProjectVersion) {
    EXPECT_EQ(GetFileVersionString("/proc/self/exe", 1), MORVANE_PROJECT_VERSION);
    try {
        GetFileVersionString("/no/such/file", 0);
        FAIL();
    } catch (const platform::Exception& e) {
        EXPECT_STREQ(e.what(), "System error in function GetFileVersionInfoSize. Error code: 2");
    }
}

} // namespace
