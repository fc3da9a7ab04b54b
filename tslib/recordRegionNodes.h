#pragma once

#include <cstddef>
#include <new>

namespace tslib::recordArena {

// Room for the nodes of a region part's trees of free runs and free pages. A node freed stays for the
// part's next nodes, so that cutting and releasing blocks under the part's lock calls into the heap only
// now and then, for kSlotsPerChunk nodes at a time; the room goes back with the part. As the heap keeps
// what it once held, it holds the most nodes the part ever needed at once.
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
    static constexpr std::size_t kSlotsPerChunk = 63;

private:
    struct TLink {
        TLink* next;
    };
    // Free slots, and the chunks from the heap, each with its link in its first slot.
    TLink* free_ = nullptr;
    TLink* chunks_ = nullptr;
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
