#include "tslib/recordPool.h"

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
    std::allocator<TTsRecord> allocator;
    TBlock block{allocator.allocate(capacity), capacity};
    try {
        blocks_.push_back(block);
    } catch (...) {
        allocator.deallocate(block.records, block.capacity);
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
    std::allocator<TTsRecord> allocator;
    for (const TBlock& block : blocks_)
        allocator.deallocate(block.records, block.capacity);
    blocks_.clear();
    released_.clear();
    used_ = 0;
    allocated_ = 0;
}

} // namespace tslib
