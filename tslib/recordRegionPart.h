#pragma once

#include "tslib/recordRegionNodes.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <utility>

namespace tslib::recordArena {

// A part of the record region with a lock of its own, from which blocks are cut. Free memory is kept as
// runs: a released block merges with the free runs beside it, and a block is cut from the start of the
// shortest run it fits in. A page all of whose blocks are free stays resident for a while, so that blocks
// freed and made again soon after (a round of series read and dropped) cost no page faults. How many such
// pages stay is a budget: the pages freed recently, each for kHold, then fewer and fewer until none are
// left kDecay after they were freed; the pages beyond it go back to the system, the longest free first
// (their addresses stay reserved). While blocks go on taking free pages fast enough to use them all within
// kReuseHorizon, the working set is in use however slow its rounds are, and the budget does not decay.
// Where blocks take again, soon after a rest the hold did not cover, pages used before it (the working set
// came back after a pause), the part holds freed pages longer, to cover that rest with a margin, up to a
// decay of kLongestDecay; without such a return for kForget it holds them for kHold again.
// Held pages stay resident as they are, whole huge pages whole, so that blocks take them again without a
// call into the kernel or a fault (a page the kernel was allowed to take costs a trap to mark it written
// again, and a call to allow it a flush of every processor's address cache). Once the memory left to the
// process is less than the part's held pages, they are left to the kernel to take back when it needs them
// (freed lazily), so that a hold costs the process or its neighbours no memory they need; the decay still
// gives them back for good. The room past
// the highest block, on its huge page, is resident too, and goes back once the part was not used for kDecay.
// Giving back the free pages of a huge page that still holds blocks splits it into small pages, each of
// which would fault alone when used again; a block cut from such pages makes its huge page resident first,
// page by page in one call. Making it whole again copies it, and is left to the kernel's background merging
// rather than done while the part's other threads wait for its lock.
class alignas(64) TRegionPart {
public:
    // Milliseconds of a steady clock.
    using TClock = std::uint64_t (*)();

    // The addresses from `start` to `end`, reserved and aligned to kHugePage.
    TRegionPart(std::uintptr_t start, std::uintptr_t end, TClock clock);
    TRegionPart(const TRegionPart&) = delete;
    TRegionPart& operator=(const TRegionPart&) = delete;

    // `bytes` (a multiple of kAlignment) at an address aligned to kAlignment; null when no free run is
    // long enough.
    void* Allocate(std::size_t bytes);
    // A block of this part, with the size it was allocated with.
    void Release(void* block, std::size_t bytes) noexcept;

    // Gives back the free pages beyond the budget, and where `memoryShort` leaves the others to the kernel
    // to take back; returns the milliseconds until more would be due while the part is not used,
    // kNothingWaits when no free page is resident.
    std::uint64_t ReturnUnusedPages(bool memoryShort = false) noexcept;
    // Gives back every free page now.
    void ReturnFreePages() noexcept;
    // The bytes of the free pages not given back yet.
    std::size_t FreePageBytes() noexcept;
    // The same without the lock, as the part last counted them.
    std::size_t HeldBytes() const noexcept { return held_.load(std::memory_order_relaxed); }

    // The part's lock, for a fork, which must not copy it held by another thread.
    void lock() { lock_.lock(); }
    void unlock() { lock_.unlock(); }

    static constexpr std::size_t kAlignment = 64;
    static constexpr std::size_t kHugePage = std::size_t{2} << 20;
    // Milliseconds for which freed pages stay in the budget whole, and after which none of them do,
    // while the part is not used: a rest of a second between rounds costs no page faults, and the
    // pages of a program that stopped are back within two seconds. After rests that blocks returned from,
    // the hold is longer, the decay always kDecay - kHold after it, at most kLongestDecay, until no such
    // return came for kForget.
    static constexpr std::uint64_t kHold = 900;
    static constexpr std::uint64_t kDecay = 1500;
    static constexpr std::uint64_t kLongestDecay = 10000;
    static constexpr std::uint64_t kForget = 60000;
    // The budget decays in steps of this many milliseconds.
    static constexpr std::uint64_t kStep = 50;
    static constexpr std::uint64_t kReuseHorizon = 60000;
    static constexpr std::uint64_t kReuseGap = 500;
    static constexpr std::uint64_t kNothingWaits = UINT64_MAX;

private:
    using Address = std::uintptr_t;
    static constexpr std::size_t kSteps = kLongestDecay / kStep;
    static constexpr std::uint64_t kLongestHold = kLongestDecay - (kDecay - kHold);
    // Whole free pages from a key to `to`, resident (or never touched), free since `since`.
    struct TFreePages {
        Address to;
        std::uint64_t since;
    };
    using Runs = std::map<Address, std::size_t, std::less<Address>,
                          TNodeAllocator<std::pair<const Address, std::size_t>>>;
    using RunsBySize = std::set<std::pair<std::size_t, Address>, std::less<std::pair<std::size_t, Address>>,
                                TNodeAllocator<std::pair<std::size_t, Address>>>;
    using Pages = std::map<Address, TFreePages, std::less<Address>,
                           TNodeAllocator<std::pair<const Address, TFreePages>>>;
    using PagesByAge =
        std::set<std::pair<std::uint64_t, Address>, std::less<std::pair<std::uint64_t, Address>>,
                 TNodeAllocator<std::pair<std::uint64_t, Address>>>;
    // A block released while no node could be had for its run keeps these at its start until one can.
    struct TOrphan {
        Address next;
        std::size_t bytes;
    };

    void Insert(Runs::node_type run, RunsBySize::node_type bySize);
    // Joins the block to the free runs; false when no node can be had for a run of its own.
    bool Free(Address block, std::size_t bytes, std::uint64_t now) noexcept;
    void Orphan(Address block, std::size_t bytes) noexcept;
    // Joins the orphaned blocks to the free runs while nodes can be had.
    void AdoptOrphans(std::uint64_t now) noexcept;
    void AddPages(Address from, Address to, std::uint64_t now) noexcept;
    // Returns the bytes of free resident pages taken.
    std::size_t TakePages(Address from, Address to) noexcept;
    // Makes the huge pages from `from` to `to` resident again, their free pages among the free pages.
    void MakeResident(Address from, Address to, std::uint64_t now) noexcept;
    // Gives back the free pages of `at` up to `to` (all of them when `to` is its end).
    void GiveBack(Pages::iterator at, Address to) noexcept;
    // Lets the kernel take every free page back when it needs memory, while they stay resident for blocks
    // as long as it does not.
    void HoldLazily() noexcept;
    void GiveBackTail() noexcept;
    // ReturnUnusedPages under the lock.
    std::uint64_t DueAfter(bool memoryShort, std::uint64_t now) noexcept;
    // After the part changed under its lock: what a look without the lock reads.
    void Changed() noexcept;
    // Ends the steps up to `now` and gives back what goes beyond the budget.
    void Decay(std::uint64_t now) noexcept;
    // The budget after `later` more steps without use.
    double Budget(std::size_t later) const noexcept;
    // Milliseconds after which no freed page is left in the budget: always kDecay - kHold after the hold.
    std::uint64_t DecayTime() const noexcept { return hold_ + (kDecay - kHold); }
    // After blocks took `bytes` of pages handed out before a rest: holds freed pages long enough to cover
    // that rest once they are enough to be the working set coming back.
    void Returned(std::size_t bytes, std::uint64_t now) noexcept;

    Address end_;
    std::size_t page_;
    TClock clock_;
    std::mutex lock_;
    TNodePool nodes_;
    Runs runs_{Runs::allocator_type(nodes_)};
    RunsBySize bySize_{RunsBySize::allocator_type(nodes_)};
    Pages pages_{Pages::allocator_type(nodes_)};
    PagesByAge pagesByAge_{PagesByAge::allocator_type(nodes_)};
    // The last block orphaned, each with the one before; none at 0.
    Address orphans_ = 0;
    std::size_t pageBytes_ = 0;
    std::atomic<std::size_t> held_{0};
    // When pages are next due to go back while the part is not used, as last reckoned: a look before it
    // (while memory is not short) needs not the lock, which the part's threads would wait for. 0 where a
    // change may make them due sooner.
    std::atomic<std::uint64_t> dueAt_{0};
    // Bytes of pages freed in each of the last steps, the newest at `newest_`, and in the current step;
    // bytes of free pages taken by blocks in the current step.
    std::array<std::size_t, kSteps> freed_{};
    std::size_t newest_ = 0;
    std::size_t freedNow_ = 0;
    std::size_t takenNow_ = 0;
    std::uint64_t stepStart_;
    // The start of the last step that reused free pages.
    std::uint64_t reusedAt_;
    // How long freed pages stay whole, and when a rest last ended with blocks taking pages used before it.
    std::uint64_t hold_ = kHold;
    std::uint64_t returnedAt_ = 0;
    // When a block was last cut (releases include a trim of idle threads' blocks, no use); the rest that
    // ended since, and the bytes of room handed out before it (below `restHandedOutTo_`) that blocks took
    // after it, until they are enough to count as a return.
    std::uint64_t usedAt_;
    std::uint64_t rest_ = 0;
    std::size_t returned_ = 0;
    Address restHandedOutTo_ = 0;
    // The end of the huge page of the highest block handed out so far: free pages below it that are not
    // among the free pages, nor in the tail, went back.
    Address handedOutTo_;
    // From here to handedOutTo_ the room no block touched yet, resident with the huge page of the highest
    // block; it goes back once the part was not used for kDecay.
    Address tailFrom_;
    // Below this the poisoning of free room is kept for AddressSanitizer; above it nothing was handed out.
    Address poisonedTo_;
};

} // namespace tslib::recordArena
