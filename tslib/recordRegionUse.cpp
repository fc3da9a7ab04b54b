#include "tslib/recordRegionUse.h"

namespace tslib::recordArena {

TRegionUse::TRegionUse(std::size_t parts) : stamps_(std::make_unique<TStamp[]>(parts)), parts_(parts) {}

bool TRegionUse::OthersWithin(std::size_t part, std::uint64_t now, std::uint64_t within) const noexcept {
    for (std::size_t k = 0; k < parts_; ++k) {
        if (k == part)
            continue;
        const std::uint64_t at = stamps_[k].at.load(std::memory_order_relaxed);
        // A mark may be a little later than `now`, read from the clock before it.
        if (at != kNever && (at > now || now - at < within))
            return true;
    }
    return false;
}

} // namespace tslib::recordArena
