// Threads allocating and releasing blocks of records side by side, against new and delete: a block the
// size of a series' first records (16 of them), in the region (as a reader reserves) and on the heap (as
// a series grows), and in the region a block of a section's 600 records, larger than the blocks a thread
// keeps for itself. Each thread makes 2,000,000 pairs; the time printed is the wall time of the whole run
// divided by the pairs of all threads (8,000,000 on 4 threads).
#include "tslib/recordArena.h"

#include <benchmark/benchmark.h>
#include <new>

namespace {

using namespace tslib;

constexpr std::size_t kBlockBytes = 16 * 32;
constexpr std::align_val_t kAlignment{64};

void BM_RecordBlocksInTheRegion(benchmark::State& state) {
    const auto bytes = static_cast<std::size_t>(state.range(0)) * 32;
    const recordArena::TBulkScope bulk;
    for (auto _ : state) {
        void* block = recordArena::Allocate(bytes);
        benchmark::DoNotOptimize(block);
        recordArena::Release(block, bytes);
    }
}

void BM_RecordBlocksOnTheHeap(benchmark::State& state) {
    for (auto _ : state) {
        void* block = recordArena::Allocate(kBlockBytes);
        benchmark::DoNotOptimize(block);
        recordArena::Release(block, kBlockBytes);
    }
}

void BM_NewAndDelete(benchmark::State& state) {
    for (auto _ : state) {
        void* block = ::operator new(kBlockBytes, kAlignment);
        benchmark::DoNotOptimize(block);
        ::operator delete(block, kAlignment);
    }
}

} // namespace

BENCHMARK(BM_RecordBlocksInTheRegion)
    ->Arg(16)
    ->Arg(600)
    ->Threads(1)
    ->Threads(4)
    ->Iterations(2000000)
    ->UseRealTime();
BENCHMARK(BM_RecordBlocksOnTheHeap)->Threads(1)->Threads(4)->Iterations(2000000)->UseRealTime();
BENCHMARK(BM_NewAndDelete)->Threads(1)->Threads(4)->Iterations(2000000)->UseRealTime();
