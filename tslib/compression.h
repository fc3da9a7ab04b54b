#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

// zlib-format streams (RFC 1950) at the default compression level, processed in 64 KiB blocks.
namespace tslib {

// Compresses the rest of `source` into `dest`.
void CompressStream(std::istream& source, std::ostream& dest);
// The most that one decompression delivers: far above the record lines of any real series, and low
// enough that a few kilobytes of crafted data cannot fill the memory.
inline constexpr std::uint64_t kMaxDecompressedBytes = std::uint64_t{1} << 30;
// Real record lines and scenario documents deflate by at most about 170 to 1 (identical sections,
// level 9); data that inflates much further than that past the first mebibyte is a bomb.
inline constexpr std::uint64_t kMaxCompressionRatio = 500;
inline constexpr std::uint64_t kCompressionRatioFloor = std::uint64_t{1} << 20;

// Decompresses one zlib stream from the position of `source` into `dest`, reading until the end of the
// zlib stream and leaving `source` just after it. Corrupt or truncated data, output beyond
// `outputLimit` bytes, or output beyond the floor that outgrows its input by more than
// kMaxCompressionRatio raises EZlibError.
void DecompressStream(std::istream& source, std::ostream& dest,
                      std::uint64_t outputLimit = kMaxDecompressedBytes);

std::string CompressBytes(std::string_view data);
std::string DecompressBytes(std::string_view data, std::uint64_t outputLimit = kMaxDecompressedBytes);

} // namespace tslib
