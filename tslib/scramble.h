#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A keyed scrambler for texts kept in the settings (the last logon password). Not encryption.
namespace tslib {

// Texts of at most 255 bytes become two upper-case hexadecimal digits per byte; longer texts
// raise platform::ERangeError.
std::string ScrambleString(std::string_view text, std::uint16_t key);
// The inverse for the same key. An odd number of digits or more than 510 digits raises
// platform::ERangeError; a pair that is not hexadecimal raises platform::EConvertError.
std::string UnscrambleString(std::string_view hex, std::uint16_t key);

} // namespace tslib
