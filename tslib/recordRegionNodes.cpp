#include "tslib/recordRegionNodes.h"

namespace tslib::recordArena {

TNodePool::~TNodePool() {
    while (chunks_) {
        TLink* chunk = chunks_;
        chunks_ = chunk->next;
        ::operator delete(chunk);
    }
}

void* TNodePool::Take() {
    if (!free_) {
        auto* chunk = static_cast<unsigned char*>(::operator new(kSlot*(kSlotsPerChunk + 1)));
        chunks_ = ::new (chunk) TLink{chunks_};
        for (std::size_t k = kSlotsPerChunk; k > 0; --k)
            free_ = ::new (chunk + k * kSlot) TLink{free_};
    }
    TLink* slot = free_;
    free_ = slot->next;
    return slot;
}

void TNodePool::Give(void* slot) noexcept {
    free_ = ::new (slot) TLink{free_};
}

} // namespace tslib::recordArena
