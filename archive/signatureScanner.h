#pragma once

#include "archive/streams.h"

#include <cstdint>
#include <string>

namespace archive {

// Finds a 4-byte signature in a stream going forwards. The file is read in windows that overlap by
// 4 bytes and each window is kept, so a run of searches that moves forwards reads every byte about
// once however many signatures the file holds.
class TSignatureScanner {
public:
    TSignatureScanner(TStream& stream, std::uint32_t signature, std::int64_t window);

    // The first position at or after `from` that holds the signature, or -1. The stream position is
    // left where the last read put it.
    std::int64_t FindSignature(std::int64_t from);

private:
    void Load(std::int64_t start);

    TStream& stream_;
    std::int64_t size_;
    std::uint8_t pattern_[4];
    std::string buffer_;
    std::int64_t bufferStart_ = 0;
    std::int64_t bufferLength_ = 0;
    // The last answer and the search that gave it: a later search from between the two has the same.
    std::int64_t lastFrom_ = -1;
    std::int64_t lastFound_ = -1;
    // No signature at or after this position (-1: not known).
    std::int64_t noneFrom_ = -1;
};

} // namespace archive
