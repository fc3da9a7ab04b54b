#include "tslib/recordArena.h"

#include <bit>
#include <cstdint>
#include <mutex>
#include <new>
#include <sanitizer/asan_interface.h>
#include <sys/mman.h>
#include <unordered_map>
#include <unordered_set>

namespace tslib::recordArena {

namespace {

constexpr std::size_t kSlabBytes = std::size_t{2} << 20;
// Blocks above this share no slab: a slab holds at least two of them.
constexpr std::size_t kLargestShared = kSlabBytes / 2;
constexpr std::size_t kAlignment = 64;

constexpr std::size_t RoundUp(std::size_t value, std::size_t step) {
    return (value + step - 1) / step * step;
}

// Under AddressSanitizer the parts of a slab that hold no live block are poisoned, so that a record read
// after its block went, or beyond its block, is reported as on the ordinary heap; elsewhere these do
// nothing. The sanitizer's header tells both GCC's and clang's sanitized builds (the fuzzers') apart.
void Poison(void* memory, std::size_t bytes) {
    ASAN_POISON_MEMORY_REGION(memory, bytes);
}
void Unpoison(void* memory, std::size_t bytes) {
    ASAN_UNPOISON_MEMORY_REGION(memory, bytes);
}

// A released block of a slab that still holds live ones waits, with the bookkeeping below written into
// it, for the next block of its size: in the list of its size, and in its slab's list, which is emptied
// when the slab goes.
struct TFreeBlock {
    TFreeBlock* prev;
    TFreeBlock* next;
    TFreeBlock* slabPrev;
    TFreeBlock* slabNext;
    std::size_t bytes;
};

// A slab's bookkeeping sits at its aligned start, so a block finds it from its own address.
struct TSlab {
    std::size_t used;
    std::size_t live;
    TFreeBlock* free;
};
constexpr std::size_t kSlabHeader = RoundUp(sizeof(TSlab), kAlignment);

void* Map(std::size_t bytes) {
    void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
    return memory;
}

void Unmap(void* memory, std::size_t bytes) {
    // The sanitizer's marks would outlive the mapping and stain whatever is mapped there next.
    Unpoison(memory, bytes);
    ::munmap(memory, bytes);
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
    Poison(start + kSlabHeader, kSlabBytes - kSlabHeader);
    return new (start) TSlab{kSlabHeader, 0, nullptr};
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
// The slabs and the large blocks' own mappings, by address: a block released goes back where it came
// from. Apart, since the heap may map memory within two mebibytes after a large block.
std::unordered_set<std::uintptr_t>& Slabs() {
    static std::unordered_set<std::uintptr_t> slabs;
    return slabs;
}
std::unordered_set<std::uintptr_t>& LargeBlocks() {
    static std::unordered_set<std::uintptr_t> blocks;
    return blocks;
}

thread_local int bulkScopes = 0;

// Even an empty block takes room: its address must lie inside its slab.
std::size_t BlockBytes(std::size_t bytes) {
    return RoundUp(bytes == 0 ? 1 : bytes, kAlignment);
}

// The sizes blocks of a slab take: sixteen to every doubling, so that a freed block serves the many
// blocks of about its size (a section of 600 records and one of 590) for at most a sixteenth more.
std::size_t SlabBlockBytes(std::size_t bytes) {
    constexpr std::size_t kExactUpTo = 1024;
    if (bytes <= kExactUpTo)
        return bytes;
    const std::size_t step = std::size_t{1} << (std::bit_width(bytes - 1) - 5);
    return RoundUp(bytes, step);
}

// The free blocks of each size.
std::unordered_map<std::size_t, TFreeBlock*>& FreeLists() {
    static std::unordered_map<std::size_t, TFreeBlock*> lists;
    return lists;
}

// A free block's bookkeeping is read and written through these, so that the block stays poisoned.
TFreeBlock Read(TFreeBlock* block) {
    Unpoison(block, sizeof *block);
    const TFreeBlock copy = *block;
    Poison(block, sizeof *block);
    return copy;
}
template <typename Change> void Update(TFreeBlock* block, Change change) {
    Unpoison(block, sizeof *block);
    change(*block);
    Poison(block, sizeof *block);
}

void Unlink(TFreeBlock* block) {
    const TFreeBlock node = Read(block);
    if (node.prev) {
        Update(node.prev, [&](TFreeBlock& b) { b.next = node.next; });
    } else if (node.next) {
        FreeLists()[node.bytes] = node.next;
    } else {
        FreeLists().erase(node.bytes);
    }
    if (node.next)
        Update(node.next, [&](TFreeBlock& b) { b.prev = node.prev; });
    if (node.slabPrev)
        Update(node.slabPrev, [&](TFreeBlock& b) { b.slabNext = node.slabNext; });
    else
        SlabOf(block)->free = node.slabNext;
    if (node.slabNext)
        Update(node.slabNext, [&](TFreeBlock& b) { b.slabPrev = node.slabPrev; });
}

void LinkFree(void* memory, std::size_t bytes) noexcept {
    auto* block = static_cast<TFreeBlock*>(memory);
    TSlab* slab = SlabOf(memory);
    TFreeBlock** head = nullptr;
    try {
        head = &FreeLists()[bytes];
    } catch (...) {
        return; // without room for the list, the block waits for its slab to go
    }
    Update(block, [&](TFreeBlock& b) { b = TFreeBlock{nullptr, *head, nullptr, slab->free, bytes}; });
    if (*head)
        Update(*head, [&](TFreeBlock& b) { b.prev = block; });
    *head = block;
    if (slab->free)
        Update(slab->free, [&](TFreeBlock& b) { b.slabPrev = block; });
    slab->free = block;
}

// A slab about to go, or to start afresh, leaves the lists.
void ForgetFreeBlocks(TSlab* slab) {
    while (slab->free)
        Unlink(slab->free);
}

void* AllocateInSlab(std::size_t bytes) {
    if (bytes > kLargestShared) {
        void* memory = Map(bytes);
        AdviseHugePages(memory, bytes);
        const std::lock_guard guard(Lock());
        try {
            LargeBlocks().insert(reinterpret_cast<std::uintptr_t>(memory));
        } catch (...) {
            ::munmap(memory, bytes);
            throw;
        }
        return memory;
    }
    bytes = SlabBlockBytes(bytes);
    const std::lock_guard guard(Lock());
    if (const auto found = FreeLists().find(bytes); found != FreeLists().end()) {
        TFreeBlock* block = found->second;
        Unlink(block);
        SlabOf(block)->live += bytes;
        Unpoison(block, bytes);
        return block;
    }
    if (!current || current->used + bytes > kSlabBytes) {
        TSlab* slab = MapSlab();
        try {
            Slabs().insert(reinterpret_cast<std::uintptr_t>(slab));
        } catch (...) {
            Unmap(slab, kSlabBytes);
            throw;
        }
        // A full slab goes when its last block does; one already empty goes now.
        if (current && current->live == 0) {
            ForgetFreeBlocks(current);
            Slabs().erase(reinterpret_cast<std::uintptr_t>(current));
            Unmap(current, kSlabBytes);
        }
        current = slab;
    }
    void* block = reinterpret_cast<char*>(current) + current->used;
    current->used += bytes;
    current->live += bytes;
    Unpoison(block, bytes);
    return block;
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
    if (bulkScopes > 0)
        return AllocateInSlab(bytes);
    return ::operator new (bytes, std::align_val_t{kAlignment});
}

void Release(void* block, std::size_t bytes) noexcept {
    if (!block)
        return;
    bytes = BlockBytes(bytes);
    {
        const std::lock_guard guard(Lock());
        if (bytes > kLargestShared) {
            if (LargeBlocks().erase(reinterpret_cast<std::uintptr_t>(block)) > 0) {
                ::munmap(block, bytes);
                return;
            }
        } else if (TSlab* slab = SlabOf(block); Slabs().contains(reinterpret_cast<std::uintptr_t>(slab))) {
            bytes = SlabBlockBytes(bytes);
            Poison(block, bytes);
            slab->live -= bytes;
            if (slab->live > 0) {
                LinkFree(block, bytes);
                return;
            }
            ForgetFreeBlocks(slab);
            if (slab == current) {
                slab->used = kSlabHeader;
            } else {
                Slabs().erase(reinterpret_cast<std::uintptr_t>(slab));
                Unmap(slab, kSlabBytes);
            }
            return;
        }
    }
    ::operator delete (block, std::align_val_t{kAlignment});
}

} // namespace tslib::recordArena
