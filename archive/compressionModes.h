#pragma once

#include <array>
#include <cstdint>

// The archiver's compression settings: a mode 0-9 (the Deflate level, 0 stores) and the coarse level
// that goes with it.
namespace archive {

enum class TAKCompressionLevel : std::uint8_t { clNone = 0, clFastest = 1, clNormal = 2, clMax = 3 };

// The input block of one compression step: 512 KiB for modes 1-3, 1.5 MiB for 7-9, else 1 MiB.
std::int64_t BufferSizeForMode(int mode);
TAKCompressionLevel LevelOfMode(int mode);
int ModeOfLevel(TAKCompressionLevel level);
// The two header bytes of a zlib stream at that mode; both 0 for modes outside 0-9.
std::array<std::uint8_t, 2> ZlibHeaderForMode(int mode);

} // namespace archive
