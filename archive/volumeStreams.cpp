#include "archive/volumeStreams.h"

#include <algorithm>

namespace archive {

TVolumeChain::TVolumeChain(std::vector<std::unique_ptr<TStream>> volumes) : volumes_(std::move(volumes)) {
    starts_.push_back(0);
    for (const auto& volume : volumes_)
        starts_.push_back(starts_.back() + volume->Size());
}

std::int64_t TVolumeChain::Read(void* buffer, std::int64_t count) {
    auto* out = static_cast<char*>(buffer);
    std::int64_t done = 0;
    while (done < count && position_ >= 0 && position_ < Size()) {
        const auto next = std::upper_bound(starts_.begin(), starts_.end(), position_);
        const auto volume = static_cast<std::size_t>(next - starts_.begin() - 1);
        TStream& stream = *volumes_[volume];
        stream.SetPosition(position_ - starts_[volume]);
        const std::int64_t piece = std::min(count - done, *next - position_);
        const std::int64_t got = stream.Read(out + done, piece);
        if (got <= 0)
            break;
        done += got;
        position_ += got;
    }
    return done;
}

std::int64_t TVolumeChain::Seek(std::int64_t offset, SeekOrigin origin) {
    position_ = SeekTarget(position_, Size(), offset, origin);
    return position_;
}

} // namespace archive
