#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace tslib::recordArena {

// When each part of a region last cut a block, so that a part can tell whether other threads take blocks
// beside its own. Each part marks a cache line of its own, and only when the clock moved on; the others
// look only now and then.
class TRegionUse {
public:
    explicit TRegionUse(std::size_t parts);
    TRegionUse(const TRegionUse&) = delete;
    TRegionUse& operator=(const TRegionUse&) = delete;

    void Mark(std::size_t part, std::uint64_t now) noexcept {
        std::atomic<std::uint64_t>& at = stamps_[part].at;
        if (at.load(std::memory_order_relaxed) != now)
            at.store(now, std::memory_order_relaxed);
    }
    // Whether a part other than `part` cut a block less than `within` milliseconds before `now`.
    bool OthersWithin(std::size_t part, std::uint64_t now, std::uint64_t within) const noexcept;

private:
    static constexpr std::uint64_t kNever = UINT64_MAX;
    struct alignas(64) TStamp {
        std::atomic<std::uint64_t> at{kNever};
    };
    std::unique_ptr<TStamp[]> stamps_;
    std::size_t parts_;
};

} // namespace tslib::recordArena
