#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace tslib::recordArena {

// One reserved range of address space, marked for huge pages, from which blocks are cut. Free memory is
// kept as runs: a released block merges with the free runs beside it, a block is cut from the start of
// the shortest run it fits in, and the whole pages of free runs are given back to the system (their
// addresses stay reserved) once more than kDirtyLimit bytes of them may be resident.
class TRegion {
public:
    // Up to `bytes` of address space; an empty region where the system grants none.
    explicit TRegion(std::size_t bytes);
    TRegion(const TRegion&) = delete;
    TRegion& operator=(const TRegion&) = delete;

    // Without a lock: whether `block` lies in the region.
    bool Contains(const void* block) const;
    // `bytes` (a multiple of kAlignment) at an address aligned to kAlignment; null when no free run is
    // long enough.
    void* Allocate(std::size_t bytes);
    // A block of the region, with the size it was allocated with.
    void Release(void* block, std::size_t bytes) noexcept;

    static constexpr std::size_t kAlignment = 64;
    static constexpr std::size_t kHugePage = std::size_t{2} << 20;
    // Giving every freed block's pages back at once would cost a system call for each section freed, and
    // page faults (without huge pages) for each read again into its place.
    static constexpr std::size_t kDirtyLimit = std::size_t{8} << 20;

private:
    using Address = std::uintptr_t;
    // A free run: its length and the part of it that may still be resident (from == to when none).
    struct TRun {
        std::size_t bytes;
        Address dirtyFrom;
        Address dirtyTo;
    };
    using Runs = std::map<Address, TRun>;
    using RunsBySize = std::set<std::pair<std::size_t, Address>>;

    void Insert(Runs::node_type run, RunsBySize::node_type bySize);
    void ReturnDirtyPages() noexcept;

    // Set once, before any block is handed out, and read without the lock.
    Address start_ = 0;
    Address end_ = 0;
    std::size_t page_;
    std::mutex lock_;
    Runs runs_;
    RunsBySize bySize_;
    // The dirty parts of all runs, added up.
    std::size_t dirty_ = 0;
    // Below this the poisoning of free room is kept for AddressSanitizer; above it nothing was handed out.
    Address poisonedTo_ = 0;
};

} // namespace tslib::recordArena
