#pragma once

#include "tslib/recordRegionPart.h"
#include "tslib/recordReservation.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tslib::recordArena {

// One reserved range of address space, marked for huge pages, cut into parts with a lock each: a thread
// takes its blocks from a part of its own while that has room, so that threads reading series side by
// side do not wait for each other, and from the others when it has none. A block goes back to the part
// it came from, whichever thread releases it. A part is never smaller than kSmallestPart, so a small
// region is one part.
class TRegion {
public:
    using TClock = TRegionPart::TClock;
    // The bytes the process may still take before memory runs short.
    using TMemoryRoom = std::size_t (*)();
    static std::uint64_t SteadyMilliseconds() noexcept;

    // `bytes` of address space; where the system refuses that much, half of it, and so on down to
    // kSmallest; an empty region where it grants none of these. At most `parts` parts.
    explicit TRegion(std::size_t bytes, TClock clock = SteadyMilliseconds, std::size_t parts = 1,
                     TMemoryRoom room = MemoryRoom);
    TRegion(const TRegion&) = delete;
    TRegion& operator=(const TRegion&) = delete;

    // Without a lock: whether `block` lies in the region, and how much address space it holds.
    bool Contains(const void* block) const;
    std::size_t Bytes() const { return end_ - start_; }
    std::size_t Parts() const { return parts_.size(); }
    // `bytes` (a multiple of kAlignment) at an address aligned to kAlignment, from the calling thread's
    // part where it has room; null when no part has a free run long enough.
    void* Allocate(std::size_t bytes);
    // A block of the region, with the size it was allocated with.
    void Release(void* block, std::size_t bytes) noexcept;

    // Gives back the free pages beyond each part's budget, and leaves the others to the kernel to take back
    // where the memory left to the process is less than they are; returns the milliseconds until more
    // would be due while the region is not used, kNothingWaits when no free page is resident.
    std::uint64_t ReturnUnusedPages() noexcept;
    // Without a lock, the bytes of free pages held, as the parts last counted them.
    std::size_t HeldBytes() const noexcept;
    // Gives back every free page now.
    void ReturnFreePages() noexcept;
    // The bytes of the free pages not given back yet.
    std::size_t FreePageBytes() noexcept;

    // Every part's lock, for a fork, which must not copy one held by another thread.
    void lock();
    void unlock();

    static constexpr std::size_t kAlignment = TRegionPart::kAlignment;
    static constexpr std::size_t kHugePage = TRegionPart::kHugePage;
    static constexpr std::size_t kSmallest = std::size_t{64} << 20;
    static constexpr std::size_t kSmallestPart = std::size_t{1} << 30;
    static constexpr std::uint64_t kHold = TRegionPart::kHold;
    static constexpr std::uint64_t kDecay = TRegionPart::kDecay;
    static constexpr std::uint64_t kStep = TRegionPart::kStep;
    static constexpr std::uint64_t kNothingWaits = TRegionPart::kNothingWaits;

private:
    TRegionPart& PartOf(const void* block) const;

    // Set once, before any block is handed out, and read without a lock.
    std::uintptr_t start_ = 0;
    std::uintptr_t end_ = 0;
    std::size_t partBytes_ = 0;
    std::vector<std::unique_ptr<TRegionPart>> parts_;
    TMemoryRoom room_ = MemoryRoom;
};

} // namespace tslib::recordArena
