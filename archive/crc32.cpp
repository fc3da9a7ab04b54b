#include "archive/crc32.h"

#include <zlib.h>

namespace archive {

std::uint32_t Crc32Update(std::uint32_t crc, const void* data, std::int64_t size) {
    if (!data || size <= 0)
        return crc;
    // zlib complements the register on the way in and out; undo both to keep the raw register.
    return ~static_cast<std::uint32_t>(
        ::crc32_z(~crc & 0xFFFFFFFFu, static_cast<const Bytef*>(data), static_cast<z_size_t>(size)));
}

std::uint32_t CrcByte(std::uint8_t byte, std::uint32_t crc) {
    static const z_crc_t* table = ::get_crc_table();
    return static_cast<std::uint32_t>(table[(crc ^ byte) & 0xFF]) ^ (crc >> 8);
}

} // namespace archive
