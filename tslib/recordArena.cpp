#include "tslib/recordArena.h"

#include <cstdint>
#include <mutex>
#include <new>
#include <sys/mman.h>

namespace tslib::recordArena {

namespace {

constexpr std::size_t kSlabBytes = std::size_t{2} << 20;
// Blocks above this share no slab: a slab holds at least two of them.
constexpr std::size_t kLargestShared = kSlabBytes / 2;
constexpr std::size_t kAlignment = 64;

#if defined(__SANITIZE_ADDRESS__)
// The address sanitizer watches only the ordinary heap: its builds keep records there.
constexpr bool kOwnMemory = false;
#else
constexpr bool kOwnMemory = true;
#endif

constexpr std::size_t RoundUp(std::size_t value, std::size_t step) {
    return (value + step - 1) / step * step;
}

// A slab's bookkeeping sits at its aligned start, so a block finds it from its own address.
struct TSlab {
    std::size_t used;
    std::size_t live;
};
constexpr std::size_t kSlabHeader = RoundUp(sizeof(TSlab), kAlignment);

void* Map(std::size_t bytes) {
    void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    return memory;
}

// Huge pages where the system offers them on request; where it does not, ordinary pages.
void AdviseHugePages(void* memory, std::size_t bytes) {
    ::madvise(memory, bytes, MADV_HUGEPAGE);
}

TSlab* MapSlab() {
    // Twice the size, then the ends cut off: only an aligned slab can be one huge page.
    auto* raw = static_cast<char*>(Map(2 * kSlabBytes));
    const auto address = reinterpret_cast<std::uintptr_t>(raw);
    auto* start = reinterpret_cast<char*>(RoundUp(address, kSlabBytes));
    if (start > raw)
        ::munmap(raw, static_cast<std::size_t>(start - raw));
    char* end = start + kSlabBytes;
    if (end < raw + 2 * kSlabBytes)
        ::munmap(end, static_cast<std::size_t>(raw + 2 * kSlabBytes - end));
    AdviseHugePages(start, kSlabBytes);
    return new (start) TSlab{kSlabHeader, 0};
}

TSlab* SlabOf(void* block) {
    return reinterpret_cast<TSlab*>(reinterpret_cast<std::uintptr_t>(block) & ~(kSlabBytes - 1));
}

std::mutex& Lock() {
    static std::mutex lock;
    return lock;
}
// The slab new blocks are cut from; nothing before the first block.
TSlab* current = nullptr;

// Even an empty block takes room: its address must lie inside its slab.
std::size_t BlockBytes(std::size_t bytes) {
    return RoundUp(bytes == 0 ? 1 : bytes, kAlignment);
}

} // namespace

void* Allocate(std::size_t bytes) {
    bytes = BlockBytes(bytes);
    if (!kOwnMemory)
        return ::operator new (bytes, std::align_val_t{kAlignment});
    if (bytes > kLargestShared) {
        void* memory = Map(bytes);
        AdviseHugePages(memory, bytes);
        return memory;
    }
    const std::lock_guard guard(Lock());
    if (!current || current->used + bytes > kSlabBytes) {
        TSlab* slab = MapSlab();
        // A full slab goes when its last block does; one already empty goes now.
        if (current && current->live == 0)
            ::munmap(current, kSlabBytes);
        current = slab;
    }
    void* block = reinterpret_cast<char*>(current) + current->used;
    current->used += bytes;
    current->live += bytes;
    return block;
}

void Release(void* block, std::size_t bytes) noexcept {
    if (!block)
        return;
    bytes = BlockBytes(bytes);
    if (!kOwnMemory) {
        ::operator delete (block, std::align_val_t{kAlignment});
        return;
    }
    if (bytes > kLargestShared) {
        ::munmap(block, bytes);
        return;
    }
    const std::lock_guard guard(Lock());
    TSlab* slab = SlabOf(block);
    slab->live -= bytes;
    if (slab->live > 0)
        return;
    if (slab == current)
        slab->used = kSlabHeader;
    else
        ::munmap(slab, kSlabBytes);
}

} // namespace tslib::recordArena
