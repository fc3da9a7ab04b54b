#include "tslib/recordArena.h"

#include "tslib/recordBlockCache.h"
#include "tslib/recordPurger.h"
#include "tslib/recordRegion.h"
#include "tslib/recordReservation.h"

#include <atomic>
#include <new>
#include <pthread.h>
#include <thread>

namespace tslib::recordArena {

namespace {

constexpr std::align_val_t kAlignment{TRegion::kAlignment};

thread_local int bulkScopes = 0;
std::atomic<bool> heapOnly{false};
// The region once it exists, and its purger. Neither is ever destroyed, so that a block released late at
// exit (by a static object, a plugin unloaded late) still finds them; and a released block that is not
// in the region goes to the heap without taking its lock. A forked child makes a purger of its own in the
// same place.
std::atomic<TRegion*> region{nullptr};
alignas(TPurger) unsigned char purgerPlace[sizeof(TPurger)];
TPurger* purger = nullptr;

// No thread may hold a lock of the region, or the kept blocks' registry, while the process is copied.
void BeforeFork() {
    blockCache::BeforeFork();
    region.load()->lock();
}
void AfterForkInParent() {
    region.load()->unlock();
    blockCache::AfterForkInParent();
}
void AfterForkInChild() {
    region.load()->unlock();
    blockCache::AfterForkInChild();
    purger = ::new (purgerPlace) TPurger(*region.load());
}

TRegion& Region() {
    static TRegion* const created = [] {
        // A part for each processor, as many threads may read series at once.
        auto* made = new TRegion(ReservationBytes(ProcessMemoryLimits()), TRegion::SteadyMilliseconds,
                                 std::thread::hardware_concurrency());
        purger = ::new (purgerPlace) TPurger(*made);
        region.store(made, std::memory_order_release);
        ::pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild);
        return made;
    }();
    return *created;
}

// A block back to the region, whose purger then gives back its pages in time.
void ToRegion(void* block, std::size_t bytes) noexcept {
    region.load(std::memory_order_relaxed)->Release(block, bytes);
    purger->Wake();
}

// Even an empty block takes room: its address must lie inside the region.
std::size_t BlockBytes(std::size_t bytes) {
    const std::size_t step = TRegion::kAlignment;
    return (bytes == 0 ? step : (bytes + step - 1) / step * step);
}

} // namespace

TBulkScope::TBulkScope() {
    ++bulkScopes;
}

TBulkScope::~TBulkScope() {
    --bulkScopes;
}

void* Allocate(std::size_t bytes) {
    bytes = BlockBytes(bytes);
    if (bulkScopes > 0 && !heapOnly.load(std::memory_order_relaxed)) {
        TRegion& made = Region();
        if (void* block = blockCache::Take(bytes))
            return block;
        if (void* block = made.Allocate(bytes))
            return block;
    }
    return ::operator new(bytes, kAlignment);
}

void Release(void* block, std::size_t bytes) noexcept {
    if (!block)
        return;
    bytes = BlockBytes(bytes);
    TRegion* made = region.load(std::memory_order_acquire);
    if (!made || !made->Contains(block)) {
        ::operator delete(block, kAlignment);
    } else {
        switch (blockCache::Keep(block, bytes, ToRegion)) {
        case blockCache::TKept::No:
            ToRegion(block, bytes);
            break;
        case blockCache::TKept::First:
            purger->Wake();
            break;
        case blockCache::TKept::Yes:
            break;
        }
    }
}

void ReturnFreePages() noexcept {
    if (TRegion* made = region.load(std::memory_order_acquire)) {
        blockCache::GiveBack();
        made->ReturnFreePages();
    }
}

TRegion* ProcessRegion() noexcept {
    return region.load(std::memory_order_acquire);
}

void KeepBlocksOnTheHeap() noexcept {
    heapOnly.store(true, std::memory_order_relaxed);
}

} // namespace tslib::recordArena
