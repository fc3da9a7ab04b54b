#pragma once

#include "tslib/recordRegion.h"

#include <cstddef>

// Small blocks of the region that a thread released, kept for its next blocks of their size: the
// region's lock, shared by every thread, is then taken only when a thread needs more of a size than it
// gave back, or gives back more than it keeps. A thread keeps at most kBlocksPerSize blocks of each size
// up to kLargest, and gives them back to the region when it ends.
namespace tslib::recordArena::blockCache {

inline constexpr std::size_t kLargest = 4096;
inline constexpr std::size_t kBlocksPerSize = 16;

// A block of `bytes` (a multiple of TRegion::kAlignment) that this thread keeps; null when it keeps none.
void* Take(std::size_t bytes) noexcept;
// Whether this thread keeps `block` of `region` (false when it is too large or enough of its size wait).
bool Keep(void* block, std::size_t bytes, TRegion& region) noexcept;
// Gives every block this thread keeps back to its region.
void GiveBack() noexcept;

} // namespace tslib::recordArena::blockCache
