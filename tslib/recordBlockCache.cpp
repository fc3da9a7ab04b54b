#include "tslib/recordBlockCache.h"

#include "tslib/recordRegion.h"

#include <array>
#include <atomic>
#include <mutex>
#include <sanitizer/asan_interface.h>
#include <thread>

namespace tslib::recordArena::blockCache {

namespace {

constexpr std::size_t kSizes = kLargest / TRegion::kAlignment;

enum class TState { Unused, InUse, Ended };

struct TSize {
    std::array<void*, kBlocksPerSize> blocks;
    std::size_t count;
};

// Plain data that needs no constructor: reaching it costs no check of whether it was made yet. The
// blocks, `held` and `used` belong to whoever set `busy`: the thread itself, or a trim.
struct TCache {
    std::array<TSize, kSizes> sizes;
    std::atomic<bool> busy;
    std::size_t held;
    // Whether the thread took or kept a block since the last trim.
    bool used;
    TGiveBack giveBack;
    TState state;
    // The caches in use, under `registryLock`.
    TCache* previous;
    TCache* next;
};

thread_local constinit TCache cache{};
std::mutex registryLock;
TCache* registry = nullptr;

void Register() {
    const std::lock_guard guard(registryLock);
    cache.next = registry;
    if (registry)
        registry->previous = &cache;
    registry = &cache;
}

void Unregister() {
    const std::lock_guard guard(registryLock);
    (cache.previous ? cache.previous->next : registry) = cache.next;
    if (cache.next)
        cache.next->previous = cache.previous;
    cache.previous = cache.next = nullptr;
}

// Made when the thread first keeps a block; its end gives the blocks back.
struct TGiveBackAtEnd {
    bool armed = false;
    ~TGiveBackAtEnd() {
        Unregister();
        GiveBack();
        cache.state = TState::Ended;
    }
};
thread_local TGiveBackAtEnd giveBackAtEnd;

std::size_t SizeIndex(std::size_t bytes) {
    return bytes / TRegion::kAlignment - 1;
}

// With `busy` set.
void Empty(TCache& owner) noexcept {
    for (std::size_t index = 0; index < kSizes; ++index)
        for (TSize& size = owner.sizes[index]; size.count > 0;)
            owner.giveBack(size.blocks[--size.count], (index + 1) * TRegion::kAlignment);
    owner.held = 0;
}

} // namespace

void* Take(std::size_t bytes) noexcept {
    if (bytes > kLargest || cache.state != TState::InUse ||
        cache.busy.exchange(true, std::memory_order_acquire))
        return nullptr;
    cache.used = true;
    TSize& size = cache.sizes[SizeIndex(bytes)];
    void* block = nullptr;
    if (size.count > 0) {
        block = size.blocks[--size.count];
        --cache.held;
        ASAN_UNPOISON_MEMORY_REGION(block, bytes);
    }
    cache.busy.store(false, std::memory_order_release);
    return block;
}

TKept Keep(void* block, std::size_t bytes, TGiveBack giveBack) noexcept {
    if (bytes > kLargest || cache.state == TState::Ended)
        return TKept::No;
    if (cache.state == TState::Unused) {
        giveBackAtEnd.armed = true;
        cache.giveBack = giveBack;
        cache.state = TState::InUse;
        Register();
    }
    if (cache.busy.exchange(true, std::memory_order_acquire))
        return TKept::No;
    cache.used = true;
    TKept kept = TKept::No;
    if (TSize& size = cache.sizes[SizeIndex(bytes)]; size.count < kBlocksPerSize) {
        // A record read after its block went is reported under AddressSanitizer, as after the region's own.
        ASAN_POISON_MEMORY_REGION(block, bytes);
        size.blocks[size.count++] = block;
        kept = cache.held++ == 0 ? TKept::First : TKept::Yes;
    }
    cache.busy.store(false, std::memory_order_release);
    return kept;
}

void GiveBack() noexcept {
    if (cache.state != TState::InUse)
        return;
    // A trim holds the blocks only for as long as it gives them back.
    while (cache.busy.exchange(true, std::memory_order_acquire))
        std::this_thread::yield();
    Empty(cache);
    cache.busy.store(false, std::memory_order_release);
}

bool TrimIdle() noexcept {
    const std::lock_guard guard(registryLock);
    bool keeps = false;
    for (TCache* owner = registry; owner; owner = owner->next) {
        if (owner->busy.exchange(true, std::memory_order_acquire)) {
            keeps = true;
            continue;
        }
        if (owner->used) {
            owner->used = false;
            keeps = keeps || owner->held > 0;
        } else {
            Empty(*owner);
        }
        owner->busy.store(false, std::memory_order_release);
    }
    return keeps;
}

void BeforeFork() noexcept {
    registryLock.lock();
}

void AfterForkInParent() noexcept {
    registryLock.unlock();
}

void AfterForkInChild() noexcept {
    // The other threads' caches are gone with their threads (and their blocks stay out of use).
    cache.previous = cache.next = nullptr;
    registry = cache.state == TState::InUse ? &cache : nullptr;
    registryLock.unlock();
}

} // namespace tslib::recordArena::blockCache
