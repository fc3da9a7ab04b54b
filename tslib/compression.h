#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

// zlib-format streams (RFC 1950) at the default compression level, processed in 64 KiB blocks.
namespace tslib {

// Compresses the rest of `source` into `dest`.
void CompressStream(std::istream& source, std::ostream& dest);
// Decompresses one zlib stream from the position of `source` into `dest`, reading until the end of the
// zlib stream and leaving `source` just after it. Corrupt or truncated data raises EZlibError.
void DecompressStream(std::istream& source, std::ostream& dest);

std::string CompressBytes(std::string_view data);
std::string DecompressBytes(std::string_view data);

} // namespace tslib
