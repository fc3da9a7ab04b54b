#pragma once

#include <cstddef>

// Small blocks of the region that a thread released, kept for its next blocks of their size: the lock of a
// region part, which other threads may share, is then taken only when a thread needs more of a size than it
// gave back, or gives back more than it keeps. A thread keeps at most kBlocksPerSize blocks of each size up
// to kLargest, and gives them back to the region when it ends; the blocks of a thread that neither took nor
// kept one between two trims go back too, so that a thread that waits holds none for long.
namespace tslib::recordArena::blockCache {

inline constexpr std::size_t kLargest = 4096;
inline constexpr std::size_t kBlocksPerSize = 16;

// Gives a block back to its region, and has its pages given back in time.
using TGiveBack = void (*)(void* block, std::size_t bytes) noexcept;

enum class TKept {
    No,
    Yes,
    // The first block this thread keeps since it kept none: trims are due.
    First,
};

// A block of `bytes` (a multiple of the region's alignment) that this thread keeps; null when it keeps
// none.
void* Take(std::size_t bytes) noexcept;
// Whether this thread keeps `block` (not when it is too large, enough of its size wait, or a trim holds
// its blocks); `giveBack` takes it when it goes back.
TKept Keep(void* block, std::size_t bytes, TGiveBack giveBack) noexcept;
// Gives every block this thread keeps back.
void GiveBack() noexcept;
// Gives back the blocks of every thread that neither took nor kept one since the last trim; returns
// whether some thread still keeps blocks.
bool TrimIdle() noexcept;

// Around a fork: no trim may run then, and the child's only thread is the one that forked.
void BeforeFork() noexcept;
void AfterForkInParent() noexcept;
void AfterForkInChild() noexcept;

} // namespace tslib::recordArena::blockCache
