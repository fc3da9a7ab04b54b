#pragma once

#include "archive/streams.h"

#include <cstdint>
#include <memory>
#include <vector>

// The volumes of a spanned or split archive read as one stream: volume after volume, so that a
// position is the sizes of the volumes before it plus the offset within its own.
namespace archive {

class TVolumeChain : public TStream {
public:
    explicit TVolumeChain(std::vector<std::unique_ptr<TStream>> volumes);

    std::int64_t Read(void* buffer, std::int64_t count) override;
    // Volumes are only read: nothing is written.
    std::int64_t Write(const void*, std::int64_t) override { return 0; }
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;
    void SetSize(std::int64_t) override {}
    std::int64_t Size() override { return starts_.back(); }

    int VolumeCount() const { return static_cast<int>(volumes_.size()); }
    // Where a volume starts in the chain.
    std::int64_t VolumeStart(int volume) const { return starts_[static_cast<std::size_t>(volume)]; }

private:
    std::vector<std::unique_ptr<TStream>> volumes_;
    // The start of every volume and, last, the end of the chain.
    std::vector<std::int64_t> starts_;
    std::int64_t position_ = 0;
};

} // namespace archive
