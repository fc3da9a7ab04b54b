#pragma once

#include <cstdint>

// The CRC-32 of ZIP (reflected polynomial 0xEDB88320). The register is neither preset nor
// complemented here: callers start it at 0xFFFFFFFF and store its complement.
namespace archive {

std::uint32_t Crc32Update(std::uint32_t crc, const void* data, std::int64_t size);
inline void UpdateCrc(const void* data, std::int64_t size, std::uint32_t& crc) {
    crc = Crc32Update(crc, data, size);
}
// One byte step of the table, for the traditional cipher.
std::uint32_t CrcByte(std::uint8_t byte, std::uint32_t crc);

} // namespace archive
