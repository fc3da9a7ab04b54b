#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The traditional PKWARE encryption of ZIP entries: three 32-bit keys driven by the password and by
// every plain byte.
namespace archive {

inline constexpr std::size_t kClassicHeaderSize = 12;

class TPkzipClassicKeys {
public:
    void InitKeys(std::string_view password);
    void UpdateKeys(std::uint8_t byte);
    std::uint8_t KeystreamByte() const;
    // Encrypts `count` bytes of `buffer` in place from `start`.
    void EncryptRange(std::size_t count, std::size_t start, std::uint8_t* buffer);
    void DecryptBuffer(std::uint8_t* buffer, std::size_t count);
    // Starts the keys from `password` and decrypts the 12-byte encryption header in place.
    void DecryptHeader(std::string_view password, std::uint8_t* header);

private:
    std::uint32_t keys_[3] = {};
};

} // namespace archive
