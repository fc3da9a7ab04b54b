#pragma once

#include <cstddef>

// Memory for the blocks of records. What a reader reserves at once for many records (TBulkScope) is
// taken from the system two mebibytes at a time and marked for huge pages: a scenario with millions of
// records otherwise costs a page fault for every 4 KiB it fills, which on some machines is most of the
// time an open takes. Small blocks share a slab that goes back to the system when the last of them is
// released; large ones get a mapping of their own. Everything else, above all series that grow a few
// records at a time and live beside large ones, comes from the ordinary heap, which uses freed space
// again: in a slab it would keep the large ones' slabs alive, and the holes it left be lost.
namespace tslib::recordArena {

// While a scope lives on a thread, its allocations come from the slabs.
class TBulkScope {
public:
    TBulkScope();
    ~TBulkScope();
    TBulkScope(const TBulkScope&) = delete;
    TBulkScope& operator=(const TBulkScope&) = delete;
};

// `bytes` of uninitialised memory aligned for any record; raises std::bad_alloc.
void* Allocate(std::size_t bytes);
// Gives back a block with the size it was allocated with, wherever it came from.
void Release(void* block, std::size_t bytes) noexcept;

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
