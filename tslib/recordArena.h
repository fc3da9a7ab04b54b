#pragma once

#include <cstddef>

// Memory for the blocks of records, taken from the system two mebibytes at a time and marked for huge
// pages. A scenario with millions of records otherwise costs a page fault for every 4 KiB it fills,
// which on some machines is most of the time an open takes. Small blocks share a slab that goes back
// to the system when the last of them is released; large ones get a mapping of their own.
namespace tslib::recordArena {

// `bytes` of uninitialised memory aligned for any record; raises std::bad_alloc.
void* Allocate(std::size_t bytes);
// Gives back a block with the size it was allocated with.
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
