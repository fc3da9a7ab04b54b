#include "tslib/recordRegionNodes.h"

#include <cstdint>

namespace tslib::recordArena {

namespace {

constexpr std::align_val_t kChunkAlignment{TNodePool::kChunk};

} // namespace

TNodePool::~TNodePool() {
    // The trees, destroyed before their pool, gave every node back: only empty chunks are left, and of
    // those only the spare.
    while (open_) {
        TChunk* chunk = open_;
        open_ = chunk->next;
        ::operator delete(chunk, kChunkAlignment);
    }
}

void TNodePool::Unlink(TChunk* chunk) noexcept {
    (chunk->previous ? chunk->previous->next : open_) = chunk->next;
    if (chunk->next)
        chunk->next->previous = chunk->previous;
}

void TNodePool::PushOpen(TChunk* chunk) noexcept {
    chunk->previous = nullptr;
    chunk->next = open_;
    if (open_)
        open_->previous = chunk;
    open_ = chunk;
}

void* TNodePool::Take() {
    if (!open_) {
        auto* room = static_cast<unsigned char*>(::operator new(kChunk, kChunkAlignment));
        auto* chunk = ::new (room) TChunk{nullptr, nullptr, nullptr, 0};
        for (std::size_t k = kSlotsPerChunk; k > 0; --k)
            chunk->free = ::new (room + k * kSlot) TLink{chunk->free};
        PushOpen(chunk);
    }
    TChunk* chunk = open_;
    if (chunk == spare_)
        spare_ = nullptr;
    TLink* slot = chunk->free;
    chunk->free = slot->next;
    if (++chunk->used == kSlotsPerChunk)
        Unlink(chunk);
    return slot;
}

void TNodePool::Give(void* slot) noexcept {
    auto* chunk = reinterpret_cast<TChunk*>(reinterpret_cast<std::uintptr_t>(slot) / kChunk * kChunk);
    if (chunk->used == kSlotsPerChunk)
        PushOpen(chunk);
    chunk->free = ::new (slot) TLink{chunk->free};
    if (--chunk->used > 0)
        return;
    if (!spare_) {
        spare_ = chunk;
        return;
    }
    Unlink(chunk);
    ::operator delete(chunk, kChunkAlignment);
}

} // namespace tslib::recordArena
