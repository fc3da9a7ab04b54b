#include "tslib/recordPool.h"

#include "tslib/recordArena.h"

#include <algorithm>
#include <memory>
#include <type_traits>

namespace tslib {

namespace {
// Records hold no resources, so a block is freed without visiting them.
static_assert(std::is_trivially_destructible_v<TTsRecord>);
constexpr std::size_t kSmallestBlock = 16;
} // namespace

TRecordPool::~TRecordPool() {
    Clear();
}

void TRecordPool::AddBlock(std::size_t capacity) {
    TBlock block{static_cast<TTsRecord*>(recordArena::Allocate(capacity * sizeof(TTsRecord))), capacity};
    try {
        blocks_.push_back(block);
    } catch (...) {
        recordArena::Release(block.records, block.capacity * sizeof(TTsRecord));
        throw;
    }
    used_ = 0;
    allocated_ += capacity;
}

void TRecordPool::Reserve(std::size_t count) {
    if (count > 0 && (blocks_.empty() || blocks_.back().capacity - used_ < count))
        AddBlock(count);
}

TTsRecord* TRecordPool::Create(TTimeseries* owner, const TNewRecord& record) {
    if (!released_.empty()) {
        TTsRecord* place = released_.back();
        *place = TTsRecord(owner, record.Status, record.Flags, record.Value, record.IsNull, record.Date);
        released_.pop_back();
        return place;
    }
    // A pool that grows by half of what it holds wastes at most a third of it.
    if (blocks_.empty() || used_ == blocks_.back().capacity)
        AddBlock(std::max(kSmallestBlock, allocated_ / 2));
    TTsRecord* place = blocks_.back().records + used_;
    std::construct_at(place, owner, record.Status, record.Flags, record.Value, record.IsNull, record.Date);
    ++used_;
    return place;
}

void TRecordPool::Release(TTsRecord* record) {
    released_.push_back(record);
}

void TRecordPool::Clear() {
    for (const TBlock& block : blocks_)
        recordArena::Release(block.records, block.capacity * sizeof(TTsRecord));
    blocks_.clear();
    released_.clear();
    used_ = 0;
    allocated_ = 0;
}

} // namespace tslib
