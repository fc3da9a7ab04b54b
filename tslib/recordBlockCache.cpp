#include "tslib/recordBlockCache.h"

#include <array>
#include <sanitizer/asan_interface.h>

namespace tslib::recordArena::blockCache {

namespace {

constexpr std::size_t kSizes = kLargest / TRegion::kAlignment;

enum class TState { Unused, InUse, Ended };

struct TSize {
    std::array<void*, kBlocksPerSize> blocks;
    std::size_t count;
};

// Plain data that needs no constructor: reaching it costs no check of whether it was made yet.
struct TCache {
    std::array<TSize, kSizes> sizes;
    TRegion* region;
    TState state;
};

thread_local constinit TCache cache{};

// Made when the thread first keeps a block; its end gives the blocks back.
struct TGiveBackAtEnd {
    bool armed = false;
    ~TGiveBackAtEnd() {
        GiveBack();
        cache.state = TState::Ended;
    }
};
thread_local TGiveBackAtEnd giveBackAtEnd;

std::size_t SizeIndex(std::size_t bytes) {
    return bytes / TRegion::kAlignment - 1;
}

} // namespace

void* Take(std::size_t bytes) noexcept {
    if (bytes > kLargest)
        return nullptr;
    TSize& size = cache.sizes[SizeIndex(bytes)];
    if (size.count == 0)
        return nullptr;
    void* block = size.blocks[--size.count];
    ASAN_UNPOISON_MEMORY_REGION(block, bytes);
    return block;
}

bool Keep(void* block, std::size_t bytes, TRegion& region) noexcept {
    if (bytes > kLargest || cache.state == TState::Ended)
        return false;
    if (cache.state == TState::Unused) {
        giveBackAtEnd.armed = true;
        cache.region = &region;
        cache.state = TState::InUse;
    }
    TSize& size = cache.sizes[SizeIndex(bytes)];
    if (size.count == kBlocksPerSize)
        return false;
    // A record read after its block went is reported under AddressSanitizer, as after the region's own.
    ASAN_POISON_MEMORY_REGION(block, bytes);
    size.blocks[size.count++] = block;
    return true;
}

void GiveBack() noexcept {
    for (std::size_t index = 0; index < kSizes; ++index)
        for (TSize& size = cache.sizes[index]; size.count > 0;)
            cache.region->Release(size.blocks[--size.count], (index + 1) * TRegion::kAlignment);
}

} // namespace tslib::recordArena::blockCache
