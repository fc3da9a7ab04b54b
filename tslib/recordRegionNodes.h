#pragma once

#include <cstddef>
#include <new>

namespace tslib::recordArena {

// Room for the nodes of a region part's trees of free runs and free pages, in chunks of kSlotsPerChunk
// nodes from the heap: cutting and releasing blocks under the part's lock calls into the heap only now and
// then. A chunk whose nodes are all free goes back to the heap (but one, kept for the next nodes, lest a
// count of nodes going up and down across a chunk's edge call the heap each time), so that the room held
// follows the free runs there are now, not the most there ever were.
class TNodePool {
public:
    TNodePool() = default;
    TNodePool(const TNodePool&) = delete;
    TNodePool& operator=(const TNodePool&) = delete;
    ~TNodePool();

    // Room for one node of at most kSlot bytes; throws std::bad_alloc when the heap has none to give.
    void* Take();
    void Give(void* slot) noexcept;

    static constexpr std::size_t kSlot = 64;
    static constexpr std::size_t kChunk = 4096;
    // The first slot of a chunk holds its header.
    static constexpr std::size_t kSlotsPerChunk = kChunk / kSlot - 1;

private:
    struct TLink {
        TLink* next;
    };
    // At the start of each chunk, which is aligned to its size so that a slot finds its chunk.
    struct TChunk {
        TChunk* previous;
        TChunk* next;
        TLink* free;
        std::size_t used;
    };
    static_assert(sizeof(TChunk) <= kSlot);

    void Unlink(TChunk* chunk) noexcept;
    void PushOpen(TChunk* chunk) noexcept;

    // The chunks with a free slot; those with none are known only by their nodes.
    TChunk* open_ = nullptr;
    // The one chunk kept though all its slots are free, if any.
    TChunk* spare_ = nullptr;
};

// Nodes from a pool, one at a time, for the maps and sets of a region part.
template <class T> class TNodeAllocator {
public:
    using value_type = T;

    explicit TNodeAllocator(TNodePool& pool) noexcept : pool_(&pool) {}
    template <class U> TNodeAllocator(const TNodeAllocator<U>& other) noexcept : pool_(other.pool_) {}

    T* allocate(std::size_t count) {
        static_assert(sizeof(T) <= TNodePool::kSlot && alignof(T) <= alignof(std::max_align_t));
        // Trees take their nodes one by one; nothing else takes room from a pool.
        if (count != 1)
            throw std::bad_alloc();
        return static_cast<T*>(pool_->Take());
    }
    void deallocate(T* node, std::size_t) noexcept { pool_->Give(node); }

    template <class U> bool operator==(const TNodeAllocator<U>& other) const noexcept {
        return pool_ == other.pool_;
    }

private:
    template <class U> friend class TNodeAllocator;
    TNodePool* pool_;
};

} // namespace tslib::recordArena
