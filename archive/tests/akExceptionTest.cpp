#include "archive/akException.h"

#include <gtest/gtest.h>

namespace archive {
namespace {

TEST(EAKException, MessageIsTheTableTextWithTheFiveDigitNativeCode) {
    struct Case {
        int code;
        int messageNumber;
        const char* message;
    };
    const Case cases[] = {
        {0, 0, "Unknown error - Native error: 00000"},
        {5, 2, "Invalid compression mode. Mode must be in [0-9] range - Native error: 00005"},
        {24, 1, "Index out of bounds - Native error: 00024"},
        {37, 20,
         "Archive is open. You should close it beore performing this operation. - Native error: 00037"},
        {55, 32, "Deflate64 compression method is not supported - Native error: 00055"},
        {66, 39, "Disk is full. There is not enough free space on disk. - Native error: 00066"},
        // Outside the table: message 0 with the code as given.
        {67, 0, "Unknown error - Native error: 00067"},
        {123456, 0, "Unknown error - Native error: 123456"},
        // Create leaves a "%s" in the text.
        {15, 6, "File \"%s\" not found - Native error: 00015"},
    };
    for (const auto& c : cases) {
        const EAKException error(c.code);
        EXPECT_EQ(error.NativeError(), c.code);
        EXPECT_EQ(error.ErrorCode(), c.messageNumber) << c.code;
        EXPECT_STREQ(error.what(), c.message);
    }
}

TEST(EAKException, EveryCodeOfTheTableMapsToItsMessageNumber) {
    // Message numbers of codes 0-66, read off the code table.
    const int expected[67] = {0,  1,  1,  1,  1,  2,  3,  1,  4,  5,  5,  6,  6,  7,  7,  6,  1,
                              8,  6,  9,  10, 1,  11, 9,  1,  11, 13, 14, 15, 5,  6,  6,  16, 12,
                              17, 18, 19, 20, 6,  21, 22, 23, 6,  23, 24, 24, 25, 26, 27, 28, 29,
                              30, 31, 6,  6,  32, 33, 27, 34, 34, 35, 36, 37, 38, 38, 39, 39};
    for (int code = 0; code < 67; ++code)
        EXPECT_EQ(EAKException::MessageNumberOf(code), expected[code]) << code;
}

TEST(EAKException, CreateFmtFillsTheTextAndTheComponentNamePrefixesIt) {
    const auto named = EAKException::CreateFmt(41, "Arkivo1", "a.dat");
    EXPECT_STREQ(named.what(),
                 "Arkivo1: Cannot compress file 'a.dat'. Zip64 mode is not enabled - Native error: 00041");
    EXPECT_EQ(named.ErrorCode(), 23);

    const auto sizes = EAKException::CreateFmt(34, "", 10, 7);
    EXPECT_STREQ(sizes.what(), "Invalid compressed size, rfs.size = 10, count = 7 - Native error: 00034");

    const auto tooLong = EAKException::CreateFmt(61, "", "x");
    EXPECT_STREQ(tooLong.what(), "File name is too long: \r\n\"x\" - Native error: 00061");
}

TEST(EAKException, IsAPlatformException) {
    try {
        throw EAKException(13);
    } catch (const platform::Exception& e) {
        EXPECT_STREQ(e.message(), "Archive is not open - Native error: 00013");
    }
}

} // namespace
} // namespace archive
