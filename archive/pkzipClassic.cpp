#include "archive/pkzipClassic.h"

#include "archive/crc32.h"

namespace archive {

void TPkzipClassicKeys::InitKeys(std::string_view password) {
    keys_[0] = 0x12345678;
    keys_[1] = 0x23456789;
    keys_[2] = 0x34567890;
    for (const char c : password)
        UpdateKeys(static_cast<std::uint8_t>(c));
}

void TPkzipClassicKeys::UpdateKeys(std::uint8_t byte) {
    keys_[0] = CrcByte(byte, keys_[0]);
    keys_[1] = (keys_[1] + (keys_[0] & 0xFF)) * 134775813u + 1;
    keys_[2] = CrcByte(static_cast<std::uint8_t>(keys_[1] >> 24), keys_[2]);
}

std::uint8_t TPkzipClassicKeys::KeystreamByte() const {
    const std::uint32_t temp = (keys_[2] | 2) & 0xFFFF;
    return static_cast<std::uint8_t>((temp * (temp ^ 1)) >> 8);
}

void TPkzipClassicKeys::EncryptRange(std::size_t count, std::size_t start, std::uint8_t* buffer) {
    for (std::size_t i = start; i < start + count; ++i) {
        const std::uint8_t plain = buffer[i];
        buffer[i] = static_cast<std::uint8_t>(plain ^ KeystreamByte());
        UpdateKeys(plain);
    }
}

void TPkzipClassicKeys::DecryptBuffer(std::uint8_t* buffer, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        buffer[i] = static_cast<std::uint8_t>(buffer[i] ^ KeystreamByte());
        UpdateKeys(buffer[i]);
    }
}

void TPkzipClassicKeys::DecryptHeader(std::string_view password, std::uint8_t* header) {
    InitKeys(password);
    DecryptBuffer(header, kClassicHeaderSize);
}

} // namespace archive
