#include "tslib/scramble.h"

#include "platform/exception.h"

namespace tslib {

namespace {

constexpr std::size_t kMaxTextBytes = 255;
constexpr unsigned kMultiplier = 37021;
constexpr unsigned kIncrement = 31647;

// The key always advances with the scrambled byte, in both directions.
std::uint16_t NextKey(std::uint16_t key, unsigned char scrambled) {
    return static_cast<std::uint16_t>((scrambled + key) * kMultiplier + kIncrement);
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::string ScrambleString(std::string_view text, std::uint16_t key) {
    if (text.size() > kMaxTextBytes)
        throw platform::ERangeError();
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string hex;
    hex.reserve(text.size() * 2);
    for (char c : text) {
        const auto scrambled = static_cast<unsigned char>(static_cast<unsigned char>(c) ^ (key >> 8));
        hex += kHex[scrambled >> 4];
        hex += kHex[scrambled & 15];
        key = NextKey(key, scrambled);
    }
    return hex;
}

std::string UnscrambleString(std::string_view hex, std::uint16_t key) {
    // Everything the scrambler writes can be read back.
    if (hex.size() % 2 != 0 || hex.size() > 2 * kMaxTextBytes)
        throw platform::ERangeError();
    std::string text;
    text.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]);
        const int low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0)
            throw platform::EConvertError("'$" + std::string(hex.substr(i, 2)) +
                                          "' is not a valid integer value");
        const auto scrambled = static_cast<unsigned char>(high * 16 + low);
        text += static_cast<char>(scrambled ^ (key >> 8));
        key = NextKey(key, scrambled);
    }
    return text;
}

} // namespace tslib
