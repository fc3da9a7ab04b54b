#pragma once

#include <cstdint>

namespace archive {

// How entries added with a password are encrypted: the traditional PKWARE scheme, or AES in the
// WinZip AE-2 layout with a 128, 192 or 256-bit key.
enum class TAKCryptoAlgorithm : std::uint8_t { caPkzipClassic, caAES_128, caAES_192, caAES_256 };

} // namespace archive
