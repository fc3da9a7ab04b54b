#include "tslib/recordBlockCache.h"

#include "tslib/recordRegion.h"

#include <array>
#include <atomic>
#include <linux/membarrier.h>
#include <mutex>
#include <sanitizer/asan_interface.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace tslib::recordArena::blockCache {

namespace {

constexpr std::size_t kSizes = kLargest / TRegion::kAlignment;

enum class TState { Unused, InUse, Ended };

struct TSize {
    std::array<void*, kBlocksPerSize> blocks;
    std::size_t count;
};

// Plain data that needs no constructor: reaching it costs no check of whether it was made yet. The
// blocks, `held` and `used` belong to the thread while it has `busy` set and sees no `trim`, and to a trim
// while it has `trim` set and sees no `busy`: each side sets its flag, then looks at the other's.
struct TCache {
    std::array<TSize, kSizes> sizes;
    std::atomic<bool> busy;
    std::atomic<bool> trim;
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
// Whether a trim makes every thread of the process pass a full fence (membarrier, Linux 4.14) after it
// set its flags, so that a thread need not fence between setting its own flag and looking at the trim's:
// that fence would cost a thread more than the rest of taking or keeping a block. Chosen as the first
// cache is registered, before any thread looks at it.
bool asymmetricFences = false;
bool fencesChosen = false;

bool RegisterForFences() noexcept {
    return ::syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
}

// The thread's side: whether it may use its blocks; when it may, `Leave` ends the use.
bool Enter() noexcept {
    if (asymmetricFences) {
        cache.busy.store(true, std::memory_order_relaxed);
        std::atomic_signal_fence(std::memory_order_seq_cst);
    } else {
        cache.busy.store(true, std::memory_order_seq_cst);
    }
    if (!cache.trim.load(std::memory_order_seq_cst))
        return true;
    cache.busy.store(false, std::memory_order_release);
    return false;
}

void Leave() noexcept {
    cache.busy.store(false, std::memory_order_release);
}

void Register() {
    const std::lock_guard guard(registryLock);
    if (!fencesChosen) {
        asymmetricFences = RegisterForFences();
        fencesChosen = true;
    }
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

// Owned by the caller.
void Empty(TCache& owner) noexcept {
    for (std::size_t index = 0; index < kSizes; ++index)
        for (TSize& size = owner.sizes[index]; size.count > 0;)
            owner.giveBack(size.blocks[--size.count], (index + 1) * TRegion::kAlignment);
    owner.held = 0;
}

} // namespace

void* Take(std::size_t bytes) noexcept {
    if (bytes > kLargest || cache.state != TState::InUse || !Enter())
        return nullptr;
    cache.used = true;
    TSize& size = cache.sizes[SizeIndex(bytes)];
    void* block = nullptr;
    if (size.count > 0) {
        block = size.blocks[--size.count];
        --cache.held;
        ASAN_UNPOISON_MEMORY_REGION(block, bytes);
    }
    Leave();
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
    if (!Enter())
        return TKept::No;
    cache.used = true;
    TKept kept = TKept::No;
    if (TSize& size = cache.sizes[SizeIndex(bytes)]; size.count < kBlocksPerSize) {
        // A record read after its block went is reported under AddressSanitizer, as after the region's own.
        ASAN_POISON_MEMORY_REGION(block, bytes);
        size.blocks[size.count++] = block;
        kept = cache.held++ == 0 ? TKept::First : TKept::Yes;
    }
    Leave();
    return kept;
}

void GiveBack() noexcept {
    if (cache.state != TState::InUse)
        return;
    // A trim holds the blocks only for as long as it gives them back.
    while (!Enter())
        std::this_thread::yield();
    Empty(cache);
    Leave();
}

bool TrimIdle() noexcept {
    const std::lock_guard guard(registryLock);
    for (TCache* owner = registry; owner; owner = owner->next)
        owner->trim.store(true, std::memory_order_seq_cst);
    const bool fenced =
        !asymmetricFences || ::syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) == 0;
    bool keeps = false;
    for (TCache* owner = registry; owner; owner = owner->next) {
        // Without the fence no thread's blocks may be touched: they wait for the next trim.
        if (!fenced || owner->busy.load(std::memory_order_seq_cst)) {
            keeps = true;
        } else if (owner->used) {
            owner->used = false;
            keeps = keeps || owner->held > 0;
        } else {
            Empty(*owner);
        }
        owner->trim.store(false, std::memory_order_release);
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
    // The child is a process of its own, which may need registering again; it has no other thread to
    // disagree on the fences meanwhile.
    if (asymmetricFences)
        asymmetricFences = RegisterForFences();
    registryLock.unlock();
}

} // namespace tslib::recordArena::blockCache
