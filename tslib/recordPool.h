#pragma once

#include "tslib/tsRecord.h"
#include "tslib/tsTypes.h"

#include <cstddef>
#include <vector>

namespace tslib {

// The records of one series, allocated a block at a time rather than one by one. A record stays where
// it is until the pool is cleared, so that a reference to it holds while other records come and go; the
// place of a released record is taken by the next new one.
class TRecordPool {
public:
    TRecordPool() = default;
    ~TRecordPool();
    TRecordPool(const TRecordPool&) = delete;
    TRecordPool& operator=(const TRecordPool&) = delete;

    // Room for `count` more records in one block.
    void Reserve(std::size_t count);
    // A new record of `owner`; one that its constructor refuses leaves the pool as it was.
    TTsRecord* Create(TTimeseries* owner, const TNewRecord& record);
    void Release(TTsRecord* record);
    // Frees every block; the records are gone.
    void Clear();

private:
    struct TBlock {
        TTsRecord* records = nullptr;
        std::size_t capacity = 0;
    };

    void AddBlock(std::size_t capacity);

    std::vector<TBlock> blocks_;
    std::size_t used_ = 0;      // records placed in the last block
    std::size_t allocated_ = 0; // the capacity of all blocks
    std::vector<TTsRecord*> released_;
};

} // namespace tslib
