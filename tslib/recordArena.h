#pragma once

#include <cstddef>

// Memory for the blocks of records. What a reader reserves at once for many records (TBulkScope) comes from
// one region of address space marked for huge pages: a scenario with millions of records otherwise costs a
// page fault for every 4 KiB it fills, which on some machines is most of the time an open takes. The region
// has a part with a lock of its own for each processor, so that threads reading series side by side take
// their blocks without waiting for each other; released blocks merge with free neighbours, and a free run
// serves any block that fits in it. Freed pages stay for the series read next (rounds of reads, copies and
// grids would otherwise fault every page in again): as many as were freed lately, fewer and fewer over about
// a second without use, and none fewer while rounds keep using them, even rounds of several seconds. The rest
// go back to the system, the longest free first, also while the program does nothing else, so that the memory
// a program no longer uses comes back whatever the order and sizes of its sections. Each thread keeps a few
// small blocks it released for its next ones, without the region's locks, and gives them back when it ends or
// stops using them. The region reserves at most the memory the process may have, and under a limit of address
// space or of data half of what is left; where the system grants no region, these blocks too come from the
// heap, which may keep freed memory for the process. A forked child uses the region as its parent did.
// Everything else, above all series that grow a few records at a time, comes from the ordinary heap.
namespace tslib::recordArena {

class TRegion;

// While a scope lives on a thread, its allocations come from the region.
class TBulkScope {
public:
    TBulkScope();
    ~TBulkScope();
    TBulkScope(const TBulkScope&) = delete;
    TBulkScope& operator=(const TBulkScope&) = delete;
};

// `bytes` of uninitialised memory aligned for any record; raises std::bad_alloc.
void* Allocate(std::size_t bytes);
// Gives back a block with the size it was allocated with, wherever it came from, at any time until the
// process ends (the region's bookkeeping is never destroyed).
void Release(void* block, std::size_t bytes) noexcept;

// Gives back at once the pages of every free block of the region, the calling thread's kept ones too.
void ReturnFreePages() noexcept;
// The region, null before the first block of a scope.
TRegion* ProcessRegion() noexcept;

// From now on every block comes from the ordinary heap: the benchmarks measure the region against it.
void KeepBlocksOnTheHeap() noexcept;

// For containers whose elements stand beside the records, as a series' list of them.
template <typename T> struct TAllocator {
    using value_type = T;
    TAllocator() = default;
    template <typename U> TAllocator(const TAllocator<U>&) noexcept {}
    T* allocate(std::size_t count) { return static_cast<T*>(Allocate(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) noexcept { Release(block, count * sizeof(T)); }
    template <typename U> bool operator==(const TAllocator<U>&) const noexcept { return true; }
};

} // namespace tslib::recordArena
