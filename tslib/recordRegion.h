#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace tslib::recordArena {

// One reserved range of address space, marked for huge pages, from which blocks are cut. Free memory is
// kept as runs: a released block merges with the free runs beside it, and a block is cut from the start
// of the shortest run it fits in. The pages of a free run stay resident for kDecay after its last
// release, so that blocks freed and made again soon after (a round of series read and dropped) cost no
// page faults; then they go back to the system (their addresses stay reserved).
class TRegion {
public:
    // Milliseconds of a steady clock.
    using TClock = std::uint64_t (*)();
    static std::uint64_t SteadyMilliseconds() noexcept;

    // `bytes` of address space; where the system refuses that much, half of it, and so on down to
    // kSmallest; an empty region where it grants none of these.
    explicit TRegion(std::size_t bytes, TClock clock = SteadyMilliseconds);
    TRegion(const TRegion&) = delete;
    TRegion& operator=(const TRegion&) = delete;

    // Without a lock: whether `block` lies in the region, and how much address space it holds.
    bool Contains(const void* block) const;
    std::size_t Bytes() const { return end_ - start_; }
    // `bytes` (a multiple of kAlignment) at an address aligned to kAlignment; null when no free run is
    // long enough.
    void* Allocate(std::size_t bytes);
    // A block of the region, with the size it was allocated with.
    void Release(void* block, std::size_t bytes) noexcept;

    // Gives back the pages of the free runs unused for kDecay; returns the milliseconds until more would
    // be due, kNothingWaits when no free page is resident.
    std::uint64_t ReturnUnusedPages() noexcept;
    // Gives back the pages of every free run now.
    void ReturnFreePages() noexcept;

    // The region's lock, for a fork, which must not copy it held by another thread.
    void lock() { lock_.lock(); }
    void unlock() { lock_.unlock(); }

    static constexpr std::size_t kAlignment = 64;
    static constexpr std::size_t kHugePage = std::size_t{2} << 20;
    static constexpr std::size_t kSmallest = std::size_t{64} << 20;
    // Milliseconds a free page stays resident unused.
    static constexpr std::uint64_t kDecay = 1000;
    static constexpr std::uint64_t kNothingWaits = UINT64_MAX;

private:
    using Address = std::uintptr_t;
    static constexpr std::uint64_t kNever = UINT64_MAX;
    // A free run: its length, the part of it that may still be resident (from == to when none) and when
    // a block last joined it.
    struct TRun {
        std::size_t bytes;
        Address dirtyFrom;
        Address dirtyTo;
        std::uint64_t releasedAt;
    };
    using Runs = std::map<Address, TRun>;
    using RunsBySize = std::set<std::pair<std::size_t, Address>>;

    void Insert(Runs::node_type run, RunsBySize::node_type bySize);
    void ReturnPages(Address at, TRun& free) noexcept;
    // Returns what is due at `now` and sets when to look again.
    void Decay(std::uint64_t now) noexcept;

    // Set once, before any block is handed out, and read without the lock.
    Address start_ = 0;
    Address end_ = 0;
    std::size_t page_;
    TClock clock_;
    std::mutex lock_;
    Runs runs_;
    RunsBySize bySize_;
    // The dirty parts of all runs, added up.
    std::size_t dirty_ = 0;
    // When the oldest dirty run (or one near it) is due; kNever while none is dirty.
    std::uint64_t nextDecay_;
    // Below this the poisoning of free room is kept for AddressSanitizer; above it nothing was handed out.
    Address poisonedTo_ = 0;
};

} // namespace tslib::recordArena
