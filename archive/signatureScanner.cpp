#include "archive/signatureScanner.h"

#include <algorithm>

namespace archive {

TSignatureScanner::TSignatureScanner(TStream& stream, std::uint32_t signature, std::int64_t window)
    : stream_(stream), size_(stream.Size()),
      buffer_(static_cast<std::size_t>(std::max<std::int64_t>(window, 8)), '\0') {
    for (int i = 0; i < 4; ++i)
        pattern_[i] = static_cast<std::uint8_t>(signature >> (8 * i));
}

void TSignatureScanner::Load(std::int64_t start) {
    const std::int64_t count = std::min(static_cast<std::int64_t>(buffer_.size()), size_ - start);
    stream_.SetPosition(start);
    bufferStart_ = start;
    bufferLength_ = std::max<std::int64_t>(stream_.Read(buffer_.data(), count), 0);
}

std::int64_t TSignatureScanner::FindSignature(std::int64_t from) {
    from = std::max<std::int64_t>(from, 0);
    if (noneFrom_ >= 0 && from >= noneFrom_)
        return -1;
    if (lastFound_ >= from && lastFrom_ <= from)
        return lastFound_;
    std::int64_t position = from;
    while (position <= size_ - 4) {
        if (position < bufferStart_ || position + 4 > bufferStart_ + bufferLength_) {
            Load(position);
            if (bufferLength_ < 4)
                break;
        }
        const auto* begin = reinterpret_cast<const std::uint8_t*>(buffer_.data());
        const auto* end = begin + bufferLength_;
        const auto* found = std::search(begin + (position - bufferStart_), end, pattern_, pattern_ + 4);
        if (found != end) {
            lastFrom_ = from;
            lastFound_ = bufferStart_ + (found - begin);
            return lastFound_;
        }
        // The last 3 bytes may start a signature that the next window completes.
        position = bufferStart_ + bufferLength_ - 3;
        if (bufferStart_ + bufferLength_ >= size_)
            break;
    }
    noneFrom_ = noneFrom_ < 0 ? from : std::min(noneFrom_, from);
    return -1;
}

} // namespace archive
