#include "tslib/recordArena.h"

#include "tslib/recordRegion.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <new>
#include <unistd.h>

namespace tslib::recordArena {

namespace {

constexpr std::align_val_t kAlignment{TRegion::kAlignment};

thread_local int bulkScopes = 0;
std::atomic<bool> heapOnly{false};
// The region once it exists. It is never destroyed, so that a block released late at exit (by a static
// object, a plugin unloaded late) still finds it; and a released block that is not in it goes to the
// heap without taking its lock.
std::atomic<TRegion*> region{nullptr};

TRegion& Region() {
    // Records never need more than the machine's memory; beyond the region they come from the heap.
    static TRegion* const created = [] {
        const long pages = std::max(::sysconf(_SC_PHYS_PAGES), 0L);
        auto* made =
            new TRegion(static_cast<std::size_t>(pages) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)));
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
    if (bulkScopes > 0 && !heapOnly.load(std::memory_order_relaxed))
        if (void* block = Region().Allocate(bytes))
            return block;
    return ::operator new(bytes, kAlignment);
}

void Release(void* block, std::size_t bytes) noexcept {
    if (!block)
        return;
    bytes = BlockBytes(bytes);
    if (TRegion* made = region.load(std::memory_order_acquire); made && made->Contains(block))
        made->Release(block, bytes);
    else
        ::operator delete(block, kAlignment);
}

void KeepBlocksOnTheHeap() noexcept {
    heapOnly.store(true, std::memory_order_relaxed);
}

} // namespace tslib::recordArena
