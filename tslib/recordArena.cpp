#include "tslib/recordArena.h"

#include "tslib/recordBlockCache.h"
#include "tslib/recordPurger.h"
#include "tslib/recordRegion.h"
#include "tslib/recordReservation.h"

#include <atomic>
#include <new>
#include <pthread.h>

namespace tslib::recordArena {

namespace {

constexpr std::align_val_t kAlignment{TRegion::kAlignment};

thread_local int bulkScopes = 0;
std::atomic<bool> heapOnly{false};
// The region once it exists, and its purger. Neither is ever destroyed, so that a block released late at
// exit (by a static object, a plugin unloaded late) still finds them; and a released block that is not
// in the region goes to the heap without taking its lock.
std::atomic<TRegion*> region{nullptr};
TPurger* purger = nullptr;

TRegion& Region() {
    static TRegion* const created = [] {
        auto* made = new TRegion(ReservationBytes(ProcessMemoryLimits()));
        purger = new TPurger(*made);
        ::pthread_atfork([] { purger->BeforeFork(); }, [] { purger->AfterForkInParent(); },
                         [] { purger->AfterForkInChild(); });
        region.store(made, std::memory_order_release);
        return made;
    }();
    return *created;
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
    } else if (!blockCache::Keep(block, bytes, *made)) {
        made->Release(block, bytes);
        purger->Wake();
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
