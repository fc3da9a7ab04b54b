#include "tslib/scramble.h"

#include "platform/exception.h"

#include <gtest/gtest.h>
#include <random>

namespace {

using namespace tslib;

TEST(ScrambleTest, MatchesTheKeyedAlgorithm) {
    // Computed by hand from the recurrence: c = b xor (k >> 8); k = ((c + k) * 37021 + 31647) mod 65536.
    EXPECT_EQ(ScrambleString("abc", 6238), "79C579");
    EXPECT_EQ(UnscrambleString("79C579", 6238), "abc");
    EXPECT_EQ(UnscrambleString("79c579", 6238), "abc");
    EXPECT_EQ(ScrambleString("", 6238), "");
    EXPECT_EQ(UnscrambleString("", 6238), "");
}

TEST(ScrambleTest, UnscrambleInvertsScrambleUpTo255Bytes) {
    std::mt19937 generator(11);
    for (std::size_t length = 0; length <= 255; ++length) {
        std::string text(length, '\0');
        for (char& c : text)
            c = static_cast<char>(generator() & 0xFF);
        const auto key = static_cast<std::uint16_t>(generator());
        const std::string hex = ScrambleString(text, key);
        ASSERT_EQ(hex.size(), 2 * length);
        ASSERT_EQ(UnscrambleString(hex, key), text) << "length " << length;
    }
}

TEST(ScrambleTest, RefusesWhatTheScramblerCannotHaveWritten) {
    EXPECT_THROW(ScrambleString(std::string(256, 'a'), 1), platform::ERangeError);
    EXPECT_THROW(UnscrambleString("ABC", 1), platform::ERangeError);
    EXPECT_THROW(UnscrambleString(std::string(512, 'A'), 1), platform::ERangeError);
    EXPECT_THROW(UnscrambleString("7G", 1), platform::EConvertError);
}

} // namespace
