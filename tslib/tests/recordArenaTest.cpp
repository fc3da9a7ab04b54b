// Blocks of the record arena: aligned, apart from each other, given back in any order, from any thread,
// whatever their sizes, even at exit; free neighbours merge, a free run serves smaller blocks, the pages of
// free runs stay for reuse and then go back to the system, a thread's small blocks come and go without the
// region's locks, and the region leaves room for the heap under a limit of address space.
#include "tslib/recordArena.h"

#include "tests/support/refusedRights.h"
#include "tslib/recordBlockCache.h"
#include "tslib/recordRegion.h"
#include "tslib/recordReservation.h"
#include "tslib/timeseries.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <malloc.h>
#include <memory>
#include <new>
#include <optional>
#include <random>
#include <sanitizer/asan_interface.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

#if defined(__SANITIZE_THREAD__)
// A forked child uses the region as its parent did, its purger's thread started anew: ThreadSanitizer
// follows such a child only when told to.
extern "C" const char* __tsan_default_options() {
    return "die_after_fork=0";
}
#endif

namespace {

// While set, the heap refuses the calling thread room for single objects, as when memory runs short.
thread_local bool refuseHeap = false;

} // namespace

// The single objects' new and delete, on the C library's heap as by default, but for refuseHeap. The
// sanitizers' own, which would pair another delete with this new, are replaced with them.
void* operator new(std::size_t bytes) {
    if (!refuseHeap)
        if (void* memory = std::malloc(bytes == 0 ? 1 : bytes))
            return memory;
    throw std::bad_alloc();
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    return refuseHeap ? nullptr : std::malloc(bytes == 0 ? 1 : bytes);
}
// GCC takes the free of memory from this new for a mismatch once it inlines both.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
    std::free(memory);
}
// The aligned ones too, from which the region's bookkeeping takes its room.
void* operator new(std::size_t bytes, std::align_val_t alignment) {
    const auto step = static_cast<std::size_t>(alignment);
    if (!refuseHeap)
        if (void* memory =
                std::aligned_alloc(step, (bytes + step - 1) / step * step + (bytes == 0 ? step : 0)))
            return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}

namespace {

using namespace tslib;

struct TBlock {
    unsigned char* memory;
    std::size_t bytes;
    unsigned char mark;
};

// Allocates `count` blocks of mixed sizes, each filled with its own mark, most of them in the region and
// the others on the heap; releases a random half on the way. Returns what is left.
std::vector<TBlock> FillBlocks(std::mt19937& random, int count) {
    std::vector<TBlock> blocks;
    for (int i = 0; i < count; ++i) {
        // Mostly a section's few hundred records; now and then one or several mebibytes.
        const std::size_t bytes =
            random() % 50 == 0 ? (1u << 20) + random() % (5u << 20) : 1 + random() % 20000;
        std::optional<recordArena::TBulkScope> bulk;
        if (random() % 4 != 0)
            bulk.emplace();
        auto* memory = static_cast<unsigned char*>(recordArena::Allocate(bytes));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % 64, 0u);
        const auto mark = static_cast<unsigned char>(random());
        std::memset(memory, mark, bytes);
        blocks.push_back({memory, bytes, mark});
        if (random() % 2 == 0) {
            const std::size_t victim = random() % blocks.size();
            recordArena::Release(blocks[victim].memory, blocks[victim].bytes);
            blocks.erase(blocks.begin() + static_cast<std::ptrdiff_t>(victim));
        }
    }
    return blocks;
}

const std::size_t kPage = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));

// The whole pages in [from, to) that are resident, as the kernel's page table tells (mincore); a page no
// longer mapped is not.
std::size_t ResidentPages(std::uintptr_t from, std::uintptr_t to) {
    std::size_t resident = 0;
    for (std::uintptr_t p = (from + kPage - 1) / kPage * kPage; p + kPage <= to; p += kPage) {
        unsigned char inCore = 0;
        if (::mincore(reinterpret_cast<void*>(p), kPage, &inCore) == 0 && (inCore & 1) != 0)
            ++resident;
    }
    return resident;
}

// The whole pages covered by `blocks` together that are resident.
std::size_t ResidentPagesOf(std::vector<std::pair<void*, std::size_t>> blocks) {
    std::sort(blocks.begin(), blocks.end());
    std::size_t resident = 0;
    for (std::size_t k = 0; k < blocks.size();) {
        const auto from = reinterpret_cast<std::uintptr_t>(blocks[k].first);
        std::uintptr_t to = from + blocks[k].second;
        for (++k; k < blocks.size() && reinterpret_cast<std::uintptr_t>(blocks[k].first) == to; ++k)
            to += blocks[k].second;
        resident += ResidentPages(from, to);
    }
    return resident;
}

bool Intact(const TBlock& block) {
    return std::all_of(block.memory, block.memory + block.bytes,
                       [&](unsigned char c) { return c == block.mark; });
}

TEST(RecordArenaTest, BlocksStayApartAndCanBeReleasedInAnyOrder) {
    std::mt19937 random(62);
    for (int round = 0; round < 3; ++round) {
        std::vector<TBlock> blocks = FillBlocks(random, 3000);
        for (const TBlock& block : blocks)
            ASSERT_TRUE(Intact(block)) << block.bytes << " bytes";
        std::shuffle(blocks.begin(), blocks.end(), random);
        for (const TBlock& block : blocks)
            recordArena::Release(block.memory, block.bytes);
    }
}

// Released room between live blocks serves the next blocks of about its size: after nine in ten sections
// were dropped, as many sections again take no further huge page.
TEST(RecordArenaTest, FreedRoomBetweenLiveBlocksIsUsedAgain) {
    const auto slabOf = [](const void* block) { return reinterpret_cast<std::uintptr_t>(block) >> 21; };
    // Sections of 590 to 600 records of 32 bytes.
    const auto bytes = [](int i) { return 32 * (590 + static_cast<std::size_t>(i % 11)); };
    // Small blocks that this thread keeps from earlier tests would stand between free runs.
    recordArena::ReturnFreePages();
    const recordArena::TBulkScope bulk;
    std::vector<void*> first;
    std::set<std::uintptr_t> slabs;
    for (int i = 0; i < 1000; ++i) {
        first.push_back(recordArena::Allocate(bytes(i)));
        slabs.insert(slabOf(first.back()));
    }
    for (int i = 0; i < 1000; ++i)
        if (i % 10 != 0)
            recordArena::Release(first[static_cast<std::size_t>(i)], bytes(i));
    for (int round = 0; round < 3; ++round) {
        std::vector<void*> again;
        for (int i = 0; i < 900; ++i) {
            again.push_back(recordArena::Allocate(bytes(i)));
            EXPECT_TRUE(slabs.contains(slabOf(again.back()))) << round << " " << i;
            std::memset(again.back(), 0x5a, bytes(i));
        }
        for (int i = 0; i < 900; ++i)
            recordArena::Release(again[static_cast<std::size_t>(i)], bytes(i));
    }
    for (int i = 0; i < 1000; i += 10)
        recordArena::Release(first[static_cast<std::size_t>(i)], bytes(i));
}

// A region's free neighbours merge, and a free run serves a block shorter than itself: its start first,
// then the rest. A block longer than every free run is refused (the arena takes it from the heap).
TEST(RecordArenaTest, FreeNeighboursMergeAndServeShorterBlocks) {
    // Blocks are cut from the start of the region's one free run, one after the other.
    recordArena::TRegion region(std::size_t{8} << 20);
    const auto at = [](void* block) { return reinterpret_cast<std::uintptr_t>(block); };
    void* first = region.Allocate(100 * 1024);
    void* second = region.Allocate(100 * 1024);
    void* third = region.Allocate(64);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(at(second), at(first) + 100 * 1024);
    EXPECT_EQ(at(third), at(second) + 100 * 1024);
    region.Release(first, 100 * 1024);
    region.Release(second, 100 * 1024);
    // Only the two merged hold 150 KiB short of the region's end.
    void* merged = region.Allocate(150 * 1024);
    EXPECT_EQ(merged, first);
    // The 50 KiB left of them serve a block of 30 KiB, and the 20 KiB after it one of 20 KiB.
    void* shorter = region.Allocate(30 * 1024);
    EXPECT_EQ(at(shorter), at(first) + 150 * 1024);
    EXPECT_EQ(at(region.Allocate(20 * 1024)), at(first) + 180 * 1024);
    EXPECT_EQ(region.Allocate(std::size_t{8} << 20), nullptr);
    for (void* block : {merged, shorter})
        std::memset(block, 0x5a, 30 * 1024);
}

// Blocks of a round's one length (or of random lengths, released in random order), round after round,
// a few of them kept: whatever the pattern, the blocks come from the region, and once its free pages are
// given back none of the pages that only freed blocks covered stays resident, as the kernel's page table
// tells (mincore). A region sized within the process's limits passes this under a limit of address space
// too.
TEST(RecordArenaTest, PagesOfFreedBlocksGoBackWhateverThePattern) {
    struct TPattern {
        const char* name;
        int rounds;
        int blocks;
        std::size_t keepEvery;
        bool randomLengths;
    };
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    for (const TPattern& pattern : {TPattern{"a length a round", 12, 1000, 100, false},
                                    TPattern{"random lengths and order", 6, 1500, 10, true}}) {
        SCOPED_TRACE(pattern.name);
        std::mt19937 random(76);
        const recordArena::TBulkScope bulk;
        std::vector<std::pair<std::uintptr_t, std::size_t>> kept;
        std::set<std::uintptr_t> freedPages;
        for (int round = 0; round < pattern.rounds; ++round) {
            // Sections of 150 to 1,140 records of 40 bytes (a record and its place in the list).
            const std::size_t length = 40 * (150 + 90 * static_cast<std::size_t>(round * 7 % 12));
            std::vector<std::pair<void*, std::size_t>> blocks;
            for (int i = 0; i < pattern.blocks; ++i) {
                const std::size_t bytes = pattern.randomLengths ? 40 * (1 + random() % 1200) : length;
                blocks.emplace_back(recordArena::Allocate(bytes), bytes);
                std::memset(blocks.back().first, 0x5a, bytes);
            }
            if (pattern.randomLengths)
                std::shuffle(blocks.begin(), blocks.end(), random);
            for (std::size_t k = 0; k < blocks.size(); ++k) {
                const auto [block, bytes] = blocks[k];
                const auto from = reinterpret_cast<std::uintptr_t>(block);
                if (k % pattern.keepEvery == 0) {
                    kept.emplace_back(from, bytes);
                    continue;
                }
                for (std::uintptr_t p = (from + page - 1) / page * page; p + page <= from + bytes; p += page)
                    freedPages.insert(p);
                recordArena::Release(block, bytes);
            }
        }
        // Pages that a kept block touches stay in use.
        for (const auto& [from, bytes] : kept)
            for (std::uintptr_t p = from / page * page; p < from + bytes; p += page)
                freedPages.erase(p);
        recordArena::ReturnFreePages();
        std::size_t resident = 0;
        for (const std::uintptr_t p : freedPages)
            resident += ResidentPages(p, p + page);
        const recordArena::TRegion* region = recordArena::ProcessRegion();
        ASSERT_NE(region, nullptr);
        EXPECT_TRUE(region->Contains(reinterpret_cast<void*>(kept.front().first)));
        EXPECT_GT(freedPages.size() * page, std::size_t{24} << 20);
        EXPECT_EQ(resident, 0u);
        for (const auto& [from, bytes] : kept)
            recordArena::Release(reinterpret_cast<void*>(from), bytes);
    }
}

// A series that a static object holds, destroyed at exit after every static of the arena's own would
// have been: its records still go back to the arena, and the process ends normally.
std::unique_ptr<TTimeseries> seriesFreedAtExit;

TEST(RecordArenaDeathTest, ARecordReleasedAtExitGoesBack) {
    EXPECT_EXIT(
        {
            seriesFreedAtExit = std::make_unique<TTimeseries>();
            seriesFreedAtExit->LoadRecordsFromText("2000-01-01 00:00,1.5,\r\n2000-01-02 00:00,2.5,\r\n", 0,
                                                   {}, {}, {});
            std::exit(seriesFreedAtExit->Count() == 2 ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Children forked just as a freed block woke the region's purger, before it could run, read records and
// free them, as the parent's records, and again once their own purger sleeps, and end normally: the
// purger they wake is their own, not a copy whose condition variable still counts the parent's thread as
// woken. A child that hangs is ended by an alarm after a minute and fails.
TEST(RecordArenaDeathTest, ChildrenForkedAsThePurgerWakesFreeRecords) {
    constexpr std::size_t kBytes = std::size_t{64} << 10;
    for (int child = 0; child < 3; ++child) {
        // Time for the purger to find nothing due and sleep until it is woken.
        recordArena::ReturnFreePages();
        std::this_thread::sleep_for(std::chrono::milliseconds(recordArena::TRegion::kDecay + 200));
        {
            // Larger than the blocks a thread keeps: it goes back to the region and wakes the purger.
            const recordArena::TBulkScope bulk;
            recordArena::Release(recordArena::Allocate(kBytes), kBytes);
        }
        EXPECT_EXIT(
            {
                ::alarm(60);
                auto series = std::make_unique<TTimeseries>();
                series->ReserveRecords(4000);
                series->LoadRecordsFromText("2000-01-01 00:00,1.5,\r\n2000-01-02 00:00,2.5,\r\n", 0, {}, {},
                                            {});
                const bool read = series->Count() == 2;
                series.reset();
                recordArena::ReturnFreePages();
                std::this_thread::sleep_for(std::chrono::milliseconds(recordArena::TRegion::kDecay + 200));
                series = std::make_unique<TTimeseries>();
                series->ReserveRecords(4000);
                series.reset();
                std::exit(read ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

// Under AddressSanitizer a block of the region is open to use while it lives and poisoned once released, as
// memory of the ordinary heap is; other builds skip this.
TEST(RecordArenaTest, ReleasedRoomIsPoisonedUnderAddressSanitizer) {
#if defined(__SANITIZE_ADDRESS__) || (defined(__has_feature) && __has_feature(address_sanitizer))
    const recordArena::TBulkScope bulk;
    auto* kept = static_cast<char*>(recordArena::Allocate(3000));
    auto* block = static_cast<char*>(recordArena::Allocate(3000));
    for (const std::size_t at : {std::size_t{0}, std::size_t{2999}})
        EXPECT_FALSE(__asan_address_is_poisoned(block + at)) << at;
    recordArena::Release(block, 3000);
    for (const std::size_t at : {std::size_t{0}, std::size_t{8}, std::size_t{2999}})
        EXPECT_TRUE(__asan_address_is_poisoned(block + at)) << at;
    recordArena::Release(kept, 3000);
#else
    GTEST_SKIP() << "not an AddressSanitizer build";
#endif
}

TEST(RecordArenaTest, ThreadsAllocateAndReleaseAtTheSameTime) {
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &failures] {
            std::mt19937 random(static_cast<unsigned>(t));
            for (int round = 0; round < 5; ++round) {
                std::vector<TBlock> blocks = FillBlocks(random, 500);
                for (const TBlock& block : blocks) {
                    failures[static_cast<std::size_t>(t)] += Intact(block) ? 0 : 1;
                    recordArena::Release(block.memory, block.bytes);
                }
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

// A thread's small blocks come and go without the region's locks: while another thread holds them, a thread
// that made and released a block goes on making and releasing blocks of its size. Should it wait for the
// lock after all, the holder lets go after a minute and the test fails.
TEST(RecordArenaTest, SmallBlocksComeAndGoWhileTheRegionIsLocked) {
    constexpr std::size_t kBytes = 16 * 32;
    std::atomic<int> stage{0};
    std::thread worker([&] {
        const recordArena::TBulkScope bulk;
        recordArena::Release(recordArena::Allocate(kBytes), kBytes);
        stage = 1;
        while (stage != 2)
            std::this_thread::yield();
        for (int i = 0; i < 10000; ++i) {
            void* block = recordArena::Allocate(kBytes);
            std::memset(block, 0x5a, kBytes);
            recordArena::Release(block, kBytes);
        }
        stage = 3;
    });
    while (stage != 1)
        std::this_thread::yield();
    recordArena::TRegion* region = recordArena::ProcessRegion();
    ASSERT_NE(region, nullptr);
    {
        const std::lock_guard hold(*region);
        stage = 2;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (stage != 3 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_EQ(stage, 3);
    }
    worker.join();
}

// The small blocks a thread keeps go back to the region when the thread ends, or once it stopped using
// them for a while, and their pages with the region's other free pages, without the region being used
// again. Should they stay, the test gives up after a minute and fails.
TEST(RecordArenaTest, SmallBlocksAThreadKeepsGoBackWhenItEndsOrWaits) {
    using recordArena::blockCache::kLargest;
    for (const bool ends : {true, false}) {
        SCOPED_TRACE(ends ? "the thread ends" : "the thread waits");
        std::vector<std::pair<void*, std::size_t>> blocks(recordArena::blockCache::kBlocksPerSize);
        std::size_t touched = 0;
        std::atomic<int> stage{0};
        // Without small blocks this thread keeps between free runs, the thread's blocks lie side by side.
        recordArena::ReturnFreePages();
        std::thread thread([&] {
            const recordArena::TBulkScope bulk;
            for (auto& [block, bytes] : blocks) {
                bytes = kLargest;
                block = recordArena::Allocate(bytes);
                std::memset(block, 0x5a, bytes);
            }
            touched = ResidentPagesOf(blocks);
            for (const auto& [block, bytes] : blocks)
                recordArena::Release(block, bytes);
            stage = 1;
            while (!ends && stage != 2)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            // Blocks still come for a thread whose kept ones went.
            void* block = recordArena::Allocate(kLargest);
            std::memset(block, 0x5a, kLargest);
            recordArena::Release(block, kLargest);
        });
        if (ends)
            thread.join();
        while (stage != 1)
            std::this_thread::yield();
        EXPECT_GT(touched, 0u);
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (ResidentPagesOf(blocks) > 0 && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(ResidentPagesOf(blocks), 0u);
        stage = 2;
        if (!ends)
            thread.join();
    }
}

// The region's clock in the tests of its decay.
std::uint64_t fakeNow = 0;
std::uint64_t FakeClock() {
    return fakeNow;
}

// Blocks of `bytes` side by side from the start of `region`, written to.
std::vector<std::pair<void*, std::size_t>> WrittenBlocks(recordArena::TRegion& region, std::size_t count,
                                                         std::size_t bytes) {
    std::vector<std::pair<void*, std::size_t>> blocks;
    for (std::size_t i = 0; i < count; ++i) {
        blocks.emplace_back(region.Allocate(bytes), bytes);
        if (!blocks.back().first)
            break;
        std::memset(blocks.back().first, 0x5a, bytes);
    }
    return blocks;
}

void ReleaseAll(recordArena::TRegion& region, const std::vector<std::pair<void*, std::size_t>>& blocks) {
    for (const auto& [block, bytes] : blocks)
        region.Release(block, bytes);
}

// Freed pages stay whole while they are held, then go back a few at a time while their budget decays, not
// all at once: a decay after they were freed none is left, a quarter of the way from the hold to the
// decay more than half of them (a smooth step keeps 84 % then). The pages free for longest go first: of
// two halves freed apart, the later one loses none while the earlier one keeps some.
TEST(RecordRegionTest, FreePagesGoBackAsTheirBudgetDecaysTheLongestFreeFirst) {
    using recordArena::TRegion;
    fakeNow = 5000;
    TRegion region(std::size_t{64} << 20, FakeClock);
    const auto blocks = WrittenBlocks(region, 512, std::size_t{64} << 10);
    ASSERT_EQ(blocks.size(), 512u);
    const std::vector<std::pair<void*, std::size_t>> earlier(blocks.begin(), blocks.begin() + 256);
    const std::vector<std::pair<void*, std::size_t>> later(blocks.begin() + 256, blocks.end());
    const std::size_t half = ResidentPagesOf(earlier);
    ASSERT_EQ(half * kPage, std::size_t{16} << 20);
    ReleaseAll(region, earlier);
    fakeNow += TRegion::kHold;
    region.ReturnUnusedPages();
    EXPECT_EQ(ResidentPagesOf(earlier), half);
    fakeNow += (TRegion::kDecay - TRegion::kHold) / 4;
    region.ReturnUnusedPages();
    EXPECT_GT(ResidentPagesOf(earlier), half / 2);
    EXPECT_LT(ResidentPagesOf(earlier), half);
    ReleaseAll(region, later);
    std::size_t lastEarlier = ResidentPagesOf(earlier);
    std::size_t lastLater = half;
    for (std::uint64_t step = 0; step < 2 * TRegion::kDecay / TRegion::kStep; ++step) {
        SCOPED_TRACE(step);
        fakeNow += TRegion::kStep;
        region.ReturnUnusedPages();
        const std::size_t nowEarlier = ResidentPagesOf(earlier);
        const std::size_t nowLater = ResidentPagesOf(later);
        EXPECT_LE(nowEarlier, lastEarlier);
        EXPECT_LE(nowLater, lastLater);
        if (nowLater < half) {
            EXPECT_EQ(nowEarlier, 0u);
        }
        lastEarlier = nowEarlier;
        lastLater = nowLater;
    }
    EXPECT_EQ(region.ReturnUnusedPages(), TRegion::kNothingWaits);
    EXPECT_EQ(region.FreePageBytes(), 0u);
    EXPECT_EQ(ResidentPagesOf(blocks), 0u);
}

// A working set freed at the end of each round and made again during the next stays resident however
// slowly the rounds go, even ten times the decay, and when the round's thread waits for the processor
// now and then (the clock advances as each block is made): no block of a round finds a page given back.
// Once the rounds stop, a rest of two decays gives all back.
TEST(RecordRegionTest, AWorkingSetInUseStaysHoweverSlowTheRounds) {
    using recordArena::TRegion;
    constexpr std::size_t kBytes = std::size_t{64} << 10;
    constexpr int kBlocks = 512;
    struct TPace {
        std::uint64_t perBlock;
        // Every 64 blocks, milliseconds in which the round makes none.
        std::uint64_t wait;
    };
    for (const TPace pace : {TPace{1, 0}, TPace{4, 0}, TPace{20, 0}, TPace{4, 400}}) {
        SCOPED_TRACE(std::to_string(pace.perBlock * kBlocks) + " ms a round, waits of " +
                     std::to_string(pace.wait) + " ms");
        fakeNow = 5000;
        TRegion region(std::size_t{64} << 20, FakeClock);
        const auto first = WrittenBlocks(region, kBlocks, kBytes);
        ASSERT_EQ(first.size(), std::size_t{kBlocks});
        ReleaseAll(region, first);
        for (int round = 0; round < 3; ++round) {
            std::vector<std::pair<void*, std::size_t>> blocks;
            std::size_t faulting = 0;
            for (int i = 0; i < kBlocks; ++i) {
                fakeNow += pace.perBlock + (i % 64 == 63 ? pace.wait : 0);
                if (i % 64 == 63)
                    region.ReturnUnusedPages();
                blocks.emplace_back(region.Allocate(kBytes), kBytes);
                faulting += kBytes / kPage - ResidentPagesOf({blocks.back()});
                std::memset(blocks.back().first, 0x5a, kBytes);
            }
            EXPECT_EQ(faulting, 0u) << "round " << round;
            ReleaseAll(region, blocks);
        }
        fakeNow += 2 * TRegion::kDecay;
        EXPECT_EQ(region.ReturnUnusedPages(), TRegion::kNothingWaits);
        EXPECT_EQ(ResidentPagesOf(first), 0u);
    }
}

// Lets `ms` milliseconds go by without use, the free pages given back step by step as the purger does.
void Rest(recordArena::TRegion& region, std::uint64_t ms) {
    for (std::uint64_t rested = 0; rested < ms; rested += recordArena::TRegion::kStep) {
        fakeNow += recordArena::TRegion::kStep;
        region.ReturnUnusedPages();
    }
}

// Rounds that take their working set again after rests longer than the hold lose it in the first rest;
// from then on the region holds it through rests as long as that one, up to those the longest decay can
// cover. Once the rounds stop it goes back within the longest decay.
TEST(RecordRegionTest, AWorkingSetTakenAgainAfterRestsIsHeldThroughThem) {
    using recordArena::TRegion;
    using recordArena::TRegionPart;
    constexpr std::size_t kBytes = std::size_t{64} << 10;
    constexpr std::size_t kBlocks = 512;
    for (const auto& [rest, held] :
         {std::pair{std::uint64_t{1000}, true}, std::pair{std::uint64_t{3000}, true},
          std::pair{std::uint64_t{7000}, true}, std::pair{TRegionPart::kLongestDecay, false}}) {
        SCOPED_TRACE("rests of " + std::to_string(rest) + " ms");
        fakeNow = 5000;
        TRegion region(std::size_t{64} << 20, FakeClock);
        const auto first = WrittenBlocks(region, kBlocks, kBytes);
        ASSERT_EQ(first.size(), kBlocks);
        const std::size_t all = ResidentPagesOf(first);
        ReleaseAll(region, first);
        for (int round = 0; round < 4; ++round) {
            Rest(region, rest);
            const std::size_t resident = ResidentPagesOf(first);
            if (round == 0 || !held) {
                EXPECT_LT(resident, all) << "round " << round;
            } else {
                EXPECT_EQ(resident, all) << "round " << round;
            }
            const auto blocks = WrittenBlocks(region, kBlocks, kBytes);
            ASSERT_EQ(blocks, first);
            ReleaseAll(region, blocks);
        }
        Rest(region, TRegionPart::kLongestDecay);
        EXPECT_EQ(region.ReturnUnusedPages(), TRegion::kNothingWaits);
        EXPECT_EQ(ResidentPagesOf(first), 0u);
    }
}

// Rounds without rests, or with rests the hold covers, teach the region nothing: once they stop, their
// pages are back within the decay (and the gap a reusing round may leave).
TEST(RecordRegionTest, RoundsWithoutLongRestsGiveAllBackWithinTheDecay) {
    using recordArena::TRegion;
    using recordArena::TRegionPart;
    constexpr std::size_t kBytes = std::size_t{64} << 10;
    constexpr std::size_t kBlocks = 128;
    for (const std::uint64_t rest : {std::uint64_t{0}, std::uint64_t{100}, TRegion::kHold - TRegion::kStep}) {
        SCOPED_TRACE("rests of " + std::to_string(rest) + " ms");
        fakeNow = 5000;
        TRegion region(std::size_t{64} << 20, FakeClock);
        std::vector<std::pair<void*, std::size_t>> first;
        for (int round = 0; round < 10; ++round) {
            Rest(region, rest);
            fakeNow += TRegion::kStep;
            const auto blocks = WrittenBlocks(region, kBlocks, kBytes);
            ASSERT_EQ(blocks.size(), kBlocks);
            ReleaseAll(region, blocks);
            first = blocks;
        }
        Rest(region, TRegion::kDecay + TRegionPart::kReuseGap);
        EXPECT_EQ(region.ReturnUnusedPages(), TRegion::kNothingWaits);
        EXPECT_EQ(ResidentPagesOf(first), 0u);
    }
}

// What rests taught the region it forgets after rounds that took their working set again without such a
// rest for a while: once they stop, their pages are back within the decay again.
TEST(RecordRegionTest, AHeldRestIsForgottenAfterRoundsWithoutIt) {
    using recordArena::TRegion;
    using recordArena::TRegionPart;
    constexpr std::size_t kBytes = std::size_t{64} << 10;
    constexpr std::size_t kBlocks = 128;
    fakeNow = 5000;
    TRegion region(std::size_t{64} << 20, FakeClock);
    const auto first = WrittenBlocks(region, kBlocks, kBytes);
    ASSERT_EQ(first.size(), kBlocks);
    const std::size_t all = ResidentPagesOf(first);
    const auto round = [&] {
        const auto blocks = WrittenBlocks(region, kBlocks, kBytes);
        ASSERT_EQ(blocks, first);
        ReleaseAll(region, blocks);
    };
    ReleaseAll(region, first);
    for (int slow = 0; slow < 3; ++slow) {
        Rest(region, 3000);
        round();
    }
    Rest(region, TRegion::kDecay);
    EXPECT_EQ(ResidentPagesOf(first), all);
    for (std::uint64_t fast = 0; fast < TRegionPart::kForget; fast += TRegion::kHold / 2) {
        Rest(region, TRegion::kHold / 2);
        round();
    }
    Rest(region, TRegion::kDecay + TRegionPart::kReuseGap);
    EXPECT_EQ(region.ReturnUnusedPages(), TRegion::kNothingWaits);
    EXPECT_EQ(ResidentPagesOf(first), 0u);
}

// Free pages age from when they were freed, whatever joins them later: after 32 MiB were freed, a block
// made and freed again every tenth of the decay, beside them, keeps little more than its own pages
// resident.
TEST(RecordRegionTest, ABlockUsedAgainAndAgainKeepsOnlyItsOwnPages) {
    using recordArena::TRegion;
    constexpr std::size_t kBytes = std::size_t{64} << 10;
    fakeNow = 5000;
    TRegion region(std::size_t{64} << 20, FakeClock);
    const auto blocks = WrittenBlocks(region, 512, kBytes);
    ASSERT_EQ(blocks.size(), 512u);
    ReleaseAll(region, blocks);
    for (int i = 0; i < 30; ++i) {
        fakeNow += TRegion::kDecay / 10;
        void* block = region.Allocate(kBytes);
        std::memset(block, 0x5a, kBytes);
        region.Release(block, kBytes);
    }
    EXPECT_LE(ResidentPagesOf(blocks) * kPage, TRegion::kHugePage + kBytes);
}

// A page that two blocks share counts as free once both are, however long apart they were freed: it goes
// back with the others when free pages are given back, and as their budget decays.
TEST(RecordRegionTest, APageSharedByBlocksFreedApartGoesBack) {
    using recordArena::TRegion;
    for (const std::uint64_t apart : {std::uint64_t{0}, TRegion::kDecay / 2, 2 * TRegion::kDecay}) {
        for (const bool decay : {false, true}) {
            SCOPED_TRACE(std::to_string(apart) + " ms apart, " + (decay ? "decayed" : "given back"));
            fakeNow = 5000;
            TRegion region(std::size_t{64} << 20, FakeClock);
            // Three pages and a half each: the second block starts in the first one's last page.
            const std::size_t bytes = 3 * kPage + kPage / 2;
            const auto blocks = WrittenBlocks(region, 2, bytes);
            void* after = region.Allocate(64);
            ASSERT_EQ(blocks.size(), 2u);
            const auto shared = reinterpret_cast<std::uintptr_t>(blocks[1].first) / kPage * kPage;
            ASSERT_EQ(ResidentPages(shared, shared + kPage), 1u);
            region.Release(blocks[0].first, bytes);
            fakeNow += apart;
            region.ReturnUnusedPages();
            region.Release(blocks[1].first, bytes);
            if (decay) {
                fakeNow += 2 * TRegion::kDecay;
                region.ReturnUnusedPages();
            } else {
                region.ReturnFreePages();
            }
            EXPECT_EQ(ResidentPages(shared, shared + kPage), 0u);
            EXPECT_EQ(ResidentPagesOf(blocks), 0u);
            region.Release(after, 64);
        }
    }
}

// Whether this kernel makes a range of pages resident in one call (Linux 5.14 and later), and huge pages
// are not turned off.
bool PopulatesPages() {
    std::ifstream setting("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    if (std::getline(setting, text) && text.find("[never]") != std::string::npos)
        return false;
    void* page = ::mmap(nullptr, kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED)
        return false;
    const bool populates = ::madvise(page, kPage, 23 /* MADV_POPULATE_WRITE */) == 0;
    ::munmap(page, kPage);
    return populates;
}

// The bytes the kernel counts under `field` (smaps) in the mapping that holds `address`.
std::size_t MappingBytes(const void* address, const std::string& field) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t from = 0;
        std::uintptr_t to = 0;
        char dash = 0;
        if (std::istringstream(line) >> std::hex >> from >> dash >> to && dash == '-')
            inside = from <= at && at < to;
        else if (std::size_t kib = 0; inside && line.starts_with(field + ":") &&
                                      std::sscanf(line.c_str() + field.size() + 1, "%zu kB", &kib) == 1)
            return kib << 10;
    }
    return 0;
}

// A huge page whose free pages went back while a block stayed on it is made resident again in one call
// once a block is cut from the pages that went back, rather than faulting each small page in as the block
// is written: the whole huge page is resident before the block is written, its free pages count as free
// pages and go back as such. (Making it one huge page again is left to the kernel's background merging,
// which may do so at any time.)
TEST(RecordRegionTest, AHugePageSplitByGivingBackIsResidentAgainWhenUsed) {
    using recordArena::TRegion;
    if (!PopulatesPages())
        SKIP_OR_FAIL_UNDER_CI(
            "the kernel does not make pages resident on request, or huge pages are turned off");
    constexpr std::size_t kBytes = std::size_t{64} << 10;
    fakeNow = 5000;
    TRegion region(std::size_t{64} << 20, FakeClock);
    const auto blocks = WrittenBlocks(region, TRegion::kHugePage / kBytes, kBytes);
    const auto start = reinterpret_cast<std::uintptr_t>(blocks.front().first);
    ASSERT_EQ(start % TRegion::kHugePage, 0u);
    const std::size_t pages = TRegion::kHugePage / kPage;
    ReleaseAll(region, {blocks.begin() + 1, blocks.end()});
    region.ReturnFreePages();
    EXPECT_EQ(ResidentPages(start, start + TRegion::kHugePage), kBytes / kPage);
    void* again = region.Allocate(kBytes);
    EXPECT_EQ(again, blocks[1].first);
    EXPECT_EQ(ResidentPages(start, start + TRegion::kHugePage), pages);
    EXPECT_EQ(region.FreePageBytes(), TRegion::kHugePage - 2 * kBytes);
    region.ReturnFreePages();
    EXPECT_EQ(ResidentPages(start, start + TRegion::kHugePage), 2 * kBytes / kPage);
    region.Release(again, kBytes);
    region.Release(blocks.front().first, kBytes);
}

// The mappings of /proc/self/maps that overlap [from, to): a sanitizer's allocator beside the region may
// map of its own meanwhile.
int MappingsWithin(std::uintptr_t from, std::uintptr_t to) {
    std::ifstream maps("/proc/self/maps");
    int mappings = 0;
    for (std::string line; std::getline(maps, line);) {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        char dash = 0;
        if (std::istringstream(line) >> std::hex >> start >> dash >> end && dash == '-' && start < to &&
            from < end)
            ++mappings;
    }
    return mappings;
}

// Pages given back from huge pages that keep a live block each, between huge pages wholly free, leave
// the region one mapping: the process may hold only so many (65,530 by default), and a mapping for each
// such huge page would meet that limit at some 128 GiB.
TEST(RecordRegionTest, HugePagesPartlyInUseAddNoMappings) {
    constexpr std::size_t kBytes = std::size_t{64} << 10;
    constexpr std::size_t kPerHugePage = recordArena::TRegion::kHugePage / kBytes;
    fakeNow = 5000;
    recordArena::TRegion region(std::size_t{64} << 20, FakeClock);
    const auto blocks = WrittenBlocks(region, 32 * kPerHugePage, kBytes);
    ASSERT_EQ(blocks.size(), 32 * kPerHugePage);
    // A region of one part hands out its first block at its start.
    const auto start = reinterpret_cast<std::uintptr_t>(blocks.front().first);
    ASSERT_EQ(MappingsWithin(start, start + region.Bytes()), 1);
    std::vector<std::pair<void*, std::size_t>> freed;
    for (std::size_t i = 0; i < blocks.size(); ++i)
        if (i % (2 * kPerHugePage) != 0) {
            region.Release(blocks[i].first, kBytes);
            freed.push_back(blocks[i]);
        }
    region.ReturnFreePages();
    EXPECT_EQ(ResidentPagesOf(freed), 0u);
    EXPECT_EQ(MappingsWithin(start, start + region.Bytes()), 1);
}

// A part's first block faults in its whole huge page; once the free pages are given back, or the part
// was not used for the decay, each part keeps resident the pages of its live blocks and none of the room
// past them.
TEST(RecordRegionTest, EachPartKeepsOnlyThePagesItsBlocksNeed) {
    using recordArena::TRegion;
    constexpr std::size_t kBytes = std::size_t{64} << 10;
    constexpr std::size_t kParts = 4;
    for (const auto& [kept, rest] :
         {std::pair{false, false}, std::pair{true, false}, std::pair{true, true}}) {
        SCOPED_TRACE(std::string(kept ? "blocks kept" : "blocks freed") +
                     (rest ? ", a decay without use" : ", free pages given back"));
        fakeNow = 5000;
        TRegion region(kParts * TRegion::kSmallestPart, FakeClock, kParts);
        ASSERT_EQ(region.Parts(), kParts);
        // Threads take parts in turn: as many new threads take a part each, and its start.
        std::vector<void*> blocks(kParts);
        for (std::size_t k = 0; k < kParts; ++k)
            std::thread([&, k] {
                blocks[k] = region.Allocate(kBytes);
                std::memset(blocks[k], 0x5a, kBytes);
                if (!kept)
                    region.Release(blocks[k], kBytes);
            }).join();
        const std::set<void*> starts(blocks.begin(), blocks.end());
        ASSERT_EQ(starts.size(), kParts);
        if (rest)
            Rest(region, TRegion::kDecay);
        else
            region.ReturnFreePages();
        for (void* block : blocks) {
            const auto start = reinterpret_cast<std::uintptr_t>(block);
            ASSERT_EQ(start % TRegion::kHugePage, 0u);
            EXPECT_EQ(ResidentPages(start, start + TRegion::kHugePage), kept ? kBytes / kPage : 0u);
        }
        if (kept)
            for (void* block : blocks)
                region.Release(block, kBytes);
    }
}

// Blocks of `bytes` from the start of `region`, each huge page's worth of them kept or freed: the freed ones
// first, the kept ones second.
std::pair<std::vector<std::pair<void*, std::size_t>>, std::vector<std::pair<void*, std::size_t>>>
FreedAndKept(recordArena::TRegion& region, std::size_t hugePages, std::size_t bytes, bool keepOnEach) {
    const std::size_t perHugePage = recordArena::TRegion::kHugePage / bytes;
    const auto blocks = WrittenBlocks(region, hugePages * perHugePage, bytes);
    std::vector<std::pair<void*, std::size_t>> freed;
    std::vector<std::pair<void*, std::size_t>> kept;
    for (std::size_t i = 0; i < blocks.size(); ++i)
        (keepOnEach && i % perHugePage == 0 ? kept : freed).push_back(blocks[i]);
    return {freed, kept};
}

// Rounds of blocks of `bytes` over `hugePages` huge pages from the start of `region`, each taken again after
// a rest of 3 s: the region learns to hold such a working set through such rests.
void LearnRestsOf3s(recordArena::TRegion& region, std::size_t hugePages, std::size_t bytes) {
    for (int round = 0; round < 2; ++round) {
        ReleaseAll(region, WrittenBlocks(region, hugePages * recordArena::TRegion::kHugePage / bytes, bytes));
        Rest(region, 3000);
    }
}

// The memory the region's tests tell it is left to the process.
std::size_t fakeRoom = SIZE_MAX;
std::size_t FakeRoom() {
    return fakeRoom;
}

// Held pages stay resident as they are while memory is plentiful: the kernel is not told it may take them
// (nothing counts as LazyFree), so that blocks take them again without a trap or a flush. Once the memory
// left to the process is less than the pages held, a look leaves them all to the kernel to take back when
// it needs them, as it counts them (LazyFree): whole huge pages, and the free pages of huge pages that keep
// a block. They stay resident and counted until it does, and the blocks kept beside them keep their
// contents.
TEST(RecordRegionTest, HeldPagesAreLeftForTheKernelToTakeBackWhenMemoryRunsShort) {
    using recordArena::TRegion;
    constexpr std::size_t kBytes = std::size_t{64} << 10;
    for (const bool keepOnEach : {false, true}) {
        SCOPED_TRACE(keepOnEach ? "a block kept on each huge page" : "all freed");
        fakeNow = 5000;
        fakeRoom = SIZE_MAX;
        TRegion region(std::size_t{64} << 20, FakeClock, 1, FakeRoom);
        LearnRestsOf3s(region, 16, kBytes);
        const auto [freed, kept] = FreedAndKept(region, 16, kBytes, keepOnEach);
        ASSERT_FALSE(freed.empty());
        const void* start = freed.front().first;
        const std::size_t freedBytes = ResidentPagesOf(freed) * kPage;
        ReleaseAll(region, freed);
        Rest(region, TRegion::kDecay);
        EXPECT_EQ(ResidentPagesOf(freed) * kPage, freedBytes);
        EXPECT_EQ(region.FreePageBytes(), freedBytes);
        EXPECT_EQ(MappingBytes(start, "LazyFree"), 0u);
        fakeRoom = freedBytes - kPage;
        Rest(region, TRegion::kStep);
        EXPECT_EQ(ResidentPagesOf(freed) * kPage, freedBytes);
        EXPECT_EQ(region.FreePageBytes(), freedBytes);
        EXPECT_EQ(MappingBytes(start, "LazyFree"), freedBytes);
        for (const auto& [block, bytes] : kept)
            EXPECT_EQ(static_cast<const unsigned char*>(block)[bytes - 1], 0x5a);
        ReleaseAll(region, kept);
    }
    fakeRoom = SIZE_MAX;
}

// A memory control group of its own below the process's, for a child to join; where the system allows
// none, the reason.
class TMemoryGroup {
public:
    explicit TMemoryGroup(std::size_t limit) {
        std::ifstream groups("/proc/self/cgroup");
        for (std::string line; std::getline(groups, line);) {
            const std::size_t first = line.find(':');
            const std::size_t second = line.find(':', first + 1);
            if (first == std::string::npos || second == std::string::npos)
                continue;
            const std::string controllers = line.substr(first + 1, second - first - 1);
            const bool unified = line.compare(0, first, "0") == 0 && controllers.empty();
            if (!unified && controllers != "memory")
                continue;
            std::string path = line.substr(second + 1);
            if (path == "/")
                path.clear();
            path_ = (unified ? "/sys/fs/cgroup" : "/sys/fs/cgroup/memory") + path + "/region-test-" +
                    std::to_string(::getpid());
            limitFile_ = unified ? "memory.max" : "memory.limit_in_bytes";
            swapFile_ = unified ? "memory.swap.max" : "memory.memsw.limit_in_bytes";
            if (!unified)
                break;
        }
        if (path_.empty()) {
            reason_ = "no memory control group";
        } else if (::mkdir(path_.c_str(), 0755) != 0) {
            reason_ = "no control group of its own: " + std::string(std::strerror(errno));
            path_.clear();
        } else if (!Write(limitFile_, std::to_string(limit))) {
            reason_ = "the control group takes no memory limit";
        } else if (std::ifstream(path_ + "/" + swapFile_) && !Write(swapFile_, std::to_string(limit))) {
            // With swap, held pages could go there rather than have the kernel take them.
            reason_ = "the control group takes no limit of swap";
        }
    }
    TMemoryGroup(const TMemoryGroup&) = delete;
    TMemoryGroup& operator=(const TMemoryGroup&) = delete;

    const std::string& Unavailable() const { return reason_; }
    // Moves the calling process into the group.
    bool Join() const { return Write("cgroup.procs", "0"); }
    // Removes the group once no process is left in it.
    bool Remove() { return path_.empty() || ::rmdir(std::exchange(path_, {}).c_str()) == 0; }

private:
    bool Write(const std::string& file, const std::string& value) const {
        std::ofstream out(path_ + "/" + file);
        out << value << std::flush;
        return static_cast<bool>(out);
    }

    std::string path_;
    std::string limitFile_;
    std::string swapFile_;
    std::string reason_;
};

// In the memory control group `group`, a region that learned to hold pages through rests of 3 s holds
// 224 MiB of freed blocks (all of them, or all but a block on each huge page), and the process writes
// 192 MiB to the heap soon after. Exits with 0 when the kept blocks kept their contents.
[[noreturn]] void HoldThenFillTheHeap(const TMemoryGroup& group, bool keepOnEach) {
    using recordArena::TRegion;
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    constexpr std::size_t kBytes = std::size_t{64} << 10;
    constexpr std::size_t kHugePages = 112;
    ::alarm(120);
    if (!group.Join())
        std::exit(2);
    fakeNow = 5000;
    TRegion region(std::size_t{512} << 20, FakeClock);
    LearnRestsOf3s(region, kHugePages, kBytes);
    const auto [freed, kept] = FreedAndKept(region, kHugePages, kBytes, keepOnEach);
    ReleaseAll(region, freed);
    Rest(region, TRegion::kDecay + TRegion::kStep);
    if (region.FreePageBytes() < freed.size() * kBytes / 2)
        std::exit(3);
    std::vector<std::unique_ptr<char[]>> heap;
    for (std::size_t written = 0; written < 192 * kMiB; written += kMiB) {
        heap.push_back(std::make_unique<char[]>(kMiB));
        std::memset(heap.back().get(), 0x33, kMiB);
    }
    for (const auto& [block, bytes] : kept)
        if (static_cast<const unsigned char*>(block)[0] != 0x5a)
            std::exit(4);
    std::exit(0);
}

// Held pages never cost the process its memory: under a limit of memory that holds the freed blocks or
// the heap written after them, not both, the kernel takes the held pages back rather than end the process
// (the kernel's OOM killer would end it with SIGKILL).
TEST(RecordRegionDeathTest, HeldPagesNeverCostTheProcessItsMemory) {
#if defined(__SANITIZE_THREAD__) || (defined(__has_feature) && __has_feature(thread_sanitizer))
    GTEST_SKIP() << "ThreadSanitizer's shadow of every written page does not fit under the limit";
#else
    TMemoryGroup group(std::size_t{320} << 20);
    if (!group.Unavailable().empty())
        SKIP_OR_FAIL_UNDER_CI(group.Unavailable());
    for (const bool keepOnEach : {false, true}) {
        SCOPED_TRACE(keepOnEach ? "a block kept on each huge page" : "all freed");
        EXPECT_EXIT(HoldThenFillTheHeap(group, keepOnEach), testing::ExitedWithCode(0), "");
    }
    EXPECT_TRUE(group.Remove());
#endif
}

// A block released while the heap has no room for the nodes of a free run of its own is not lost: once the
// heap has room again, giving back the free pages (or the next block made) joins the blocks kept aside
// meanwhile to the free runs, their pages go back, and their room serves blocks again before any other.
TEST(RecordRegionTest, BlocksReleasedWithoutRoomForTheirNodesAreNotLost) {
    using recordArena::TRegion;
    constexpr std::size_t kBytes = std::size_t{64} << 10;
    fakeNow = 5000;
    TRegion region(std::size_t{64} << 20, FakeClock);
    const auto blocks = WrittenBlocks(region, 400, kBytes);
    ASSERT_EQ(blocks.size(), 400u);
    // Every other block, each a free run of its own between live blocks.
    std::vector<std::pair<void*, std::size_t>> freed;
    std::vector<std::pair<void*, std::size_t>> live;
    for (std::size_t i = 0; i < blocks.size(); ++i)
        (i % 2 == 0 ? freed : live).push_back(blocks[i]);
    refuseHeap = true;
    ReleaseAll(region, freed);
    refuseHeap = false;
    // Giving back the free pages takes them in first, though no block was made since.
    region.ReturnFreePages();
    EXPECT_EQ(ResidentPagesOf(freed), 0u);
    EXPECT_EQ(region.FreePageBytes(), 0u);
    std::set<void*> released;
    for (const auto& [block, bytes] : freed)
        released.insert(block);
    std::set<void*> again;
    for (std::size_t k = 0; k < freed.size(); ++k)
        again.insert(region.Allocate(kBytes));
    EXPECT_EQ(again, released);
    for (void* block : again)
        region.Release(block, kBytes);
    ReleaseAll(region, live);
}

// The heap's bytes in use, as the C library counts them.
std::size_t HeapBytesInUse() {
    return mallinfo2().uordblks;
}

// The bookkeeping of free runs follows the runs there are now: two million free runs of 64 B between live
// blocks take their nodes from the heap, and once every block is freed (one free run is left) and the free
// pages given back, no more than a few MiB of them stay, whatever the number of runs there once were.
TEST(RecordRegionTest, TheBookkeepingOfFreeRunsGoesBackWithThem) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) ||                                         \
    (defined(__has_feature) && (__has_feature(address_sanitizer) || __has_feature(thread_sanitizer)))
    GTEST_SKIP() << "a sanitizer's heap, which the C library does not count";
#else
    using recordArena::TRegion;
    constexpr std::size_t kBytes = 64;
    constexpr std::size_t kRuns = 2'000'000;
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    fakeNow = 5000;
    ::malloc_trim(0);
    const std::size_t before = HeapBytesInUse();
    {
        TRegion region(std::size_t{512} << 20, FakeClock);
        auto* const first = static_cast<unsigned char*>(region.Allocate(kBytes));
        ASSERT_NE(first, nullptr);
        // A region of one part cuts its blocks one after the other from its start.
        for (std::size_t k = 1; k < 2 * kRuns; ++k)
            ASSERT_EQ(region.Allocate(kBytes), first + k * kBytes);
        for (std::size_t k = 0; k < 2 * kRuns; k += 2)
            region.Release(first + k * kBytes, kBytes);
        // Each free run has its nodes: at least 64 B of bookkeeping for it.
        EXPECT_GT(HeapBytesInUse(), before + kRuns * kBytes);
        for (std::size_t k = 1; k < 2 * kRuns; k += 2)
            region.Release(first + k * kBytes, kBytes);
        region.ReturnFreePages();
        ::malloc_trim(0);
        EXPECT_LT(HeapBytesInUse(), before + 4 * kMiB);
        EXPECT_EQ(region.Allocate(2 * kRuns * kBytes), first);
        region.Release(first, 2 * kRuns * kBytes);
    }
#endif
}

// A region gets as many parts as asked for, each of at least kSmallestPart. Threads take their blocks
// from parts of their own in turn: two threads' first blocks lie a part apart. A block released by another
// thread goes back to its own part: a thread whose part is full takes from another part, and there finds
// that block's room first. A block larger than any part gets no room.
TEST(RecordRegionTest, ThreadsTakeBlocksFromPartsOfTheirOwn) {
    using recordArena::TRegion;
    constexpr std::size_t kPart = TRegion::kSmallestPart;
    for (const auto& [bytes, asked, parts] :
         {std::tuple{std::size_t{64} << 20, 8u, 1u}, std::tuple{2 * kPart + (kPart / 2), 8u, 2u},
          std::tuple{4 * kPart, 2u, 2u}, std::tuple{4 * kPart, 1u, 1u}}) {
        EXPECT_EQ(TRegion(bytes, FakeClock, asked).Parts(), parts)
            << bytes << " bytes, " << asked << " asked";
    }
    fakeNow = 5000;
    TRegion region(2 * kPart, FakeClock, 2);
    ASSERT_EQ(region.Parts(), 2u);
    const auto onThread = [](auto work) { std::thread(work).join(); };
    constexpr std::size_t kBytes = 64 << 10;
    void* first = nullptr;
    void* second = nullptr;
    onThread([&] { first = region.Allocate(kBytes); });
    onThread([&] { second = region.Allocate(kBytes); });
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    const auto a = reinterpret_cast<std::uintptr_t>(first);
    const auto b = reinterpret_cast<std::uintptr_t>(second);
    EXPECT_EQ(a > b ? a - b : b - a, kPart);
    region.Release(second, kBytes);
    // The third thread's part is the first one's.
    onThread([&] {
        void* rest = region.Allocate(kPart - kBytes);
        ASSERT_NE(rest, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(rest), a + kBytes);
        void* beyond = region.Allocate(kBytes);
        EXPECT_EQ(beyond, second);
        EXPECT_EQ(region.Allocate(kPart + kBytes), nullptr);
        region.Release(beyond, kBytes);
        region.Release(rest, kPart - kBytes);
    });
    region.Release(first, kBytes);
}

// Using the region is enough for pages unused for the decay to go back: a block released after it lets
// the pages of a run that waited that long go back, those of an old run it joins too, while its own stay
// until the region is used again a decay later.
TEST(RecordRegionTest, UsingTheRegionReturnsPagesUnusedForLong) {
    fakeNow = 5000;
    recordArena::TRegion region(std::size_t{16} << 20, FakeClock);
    constexpr std::size_t kBytes = 256 << 10;
    std::vector<void*> blocks;
    for (int i = 0; i < 5; ++i) {
        blocks.push_back(region.Allocate(kBytes));
        std::memset(blocks.back(), 0x5a, kBytes);
    }
    const auto resident = [&](std::size_t i) { return ResidentPagesOf({{blocks[i], kBytes}}); };
    const std::size_t whole = resident(0);
    ASSERT_EQ(whole * kPage, kBytes);
    region.Release(blocks[0], kBytes);
    region.Release(blocks[2], kBytes);
    fakeNow += recordArena::TRegion::kDecay;
    region.Release(blocks[3], kBytes);
    EXPECT_EQ(resident(0), 0u);
    EXPECT_EQ(resident(2), 0u);
    EXPECT_EQ(resident(3), whole);
    EXPECT_EQ(resident(4), whole);
    fakeNow += recordArena::TRegion::kDecay;
    void* small = region.Allocate(64);
    EXPECT_EQ(resident(3), 0u);
    EXPECT_EQ(resident(4), whole);
    for (void* block : {blocks[1], blocks[4]})
        region.Release(block, kBytes);
    region.Release(small, 64);
}

// The region reserves the least of the machine's memory, the control group's and half of the address
// space left under a limit; the figures are worked out by hand.
TEST(RecordRegionTest, ReservationStaysWithinTheProcessLimits) {
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    constexpr std::size_t kGiB = std::size_t{1} << 30;
    constexpr std::size_t kNone = SIZE_MAX;
    struct TCase {
        const char* name;
        recordArena::TMemoryLimits limits;
        std::size_t bytes;
    };
    for (const TCase& test : {
             TCase{"the machine's memory alone", {23 * kGiB, kNone, kNone, 0}, 23 * kGiB},
             TCase{"a control group's lower limit", {23 * kGiB, 4 * kGiB, kNone, 0}, 4 * kGiB},
             TCase{"a control group's higher limit", {23 * kGiB, 64 * kGiB, kNone, 0}, 23 * kGiB},
             TCase{"address space just above the memory",
                   {23 * kGiB, kNone, 23 * kGiB + 200 * kMiB, 1200 * kMiB},
                   11276 * kMiB},
             TCase{"address space of 8 GiB", {23 * kGiB, kNone, 8 * kGiB, 1 * kGiB}, 3584 * kMiB},
             TCase{"address space far above the memory", {23 * kGiB, kNone, 100 * kGiB, 1 * kGiB}, 23 * kGiB},
             TCase{"address space used up", {23 * kGiB, kNone, 1 * kGiB, 2 * kGiB}, 0},
             TCase{"data of 4 GiB", {23 * kGiB, kNone, kNone, 0, 4 * kGiB, 1 * kGiB}, 1536 * kMiB},
             TCase{"data below address space",
                   {23 * kGiB, kNone, 8 * kGiB, 1 * kGiB, 6 * kGiB, 2 * kGiB},
                   2 * kGiB},
             TCase{"address space below data",
                   {23 * kGiB, kNone, 8 * kGiB, 1 * kGiB, 16 * kGiB, 2 * kGiB},
                   3584 * kMiB},
             TCase{"data used up", {23 * kGiB, kNone, kNone, 0, 1 * kGiB, 2 * kGiB}, 0},
         }) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(recordArena::ReservationBytes(test.limits), test.bytes);
    }
}

// Under a limit of address space, or of data, a few gibibytes above what the process holds, the region
// takes its share and the heap still finds a gibibyte; a region asked for more than the limit allows
// takes less. A sanitizer's own reservations do not fit under such a limit.
TEST(RecordRegionDeathTest, UnderALimitOfAddressSpaceOrDataTheHeapKeepsItsShare) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) ||                                         \
    (defined(__has_feature) && (__has_feature(address_sanitizer) || __has_feature(thread_sanitizer)))
    GTEST_SKIP() << "a sanitizer build";
#else
    constexpr std::size_t kGiB = std::size_t{1} << 30;
    for (const int resource : {RLIMIT_AS, RLIMIT_DATA}) {
        SCOPED_TRACE(resource == RLIMIT_AS ? "address space" : "data");
        EXPECT_EXIT(
            {
                const recordArena::TMemoryLimits before = recordArena::ProcessMemoryLimits();
                rlimit limit{};
                ::getrlimit(resource, &limit);
                limit.rlim_cur = std::min<rlim_t>(
                    limit.rlim_max,
                    (resource == RLIMIT_AS ? before.addressSpaceInUse : before.dataInUse) + 4 * kGiB);
                ::setrlimit(resource, &limit);
                const recordArena::TRegion region(
                    recordArena::ReservationBytes(recordArena::ProcessMemoryLimits()));
                void* volatile heap = std::malloc(kGiB);
                std::free(heap);
                const recordArena::TRegion refused(64 * kGiB);
                // Which of the three failed, as bits of the exit code.
                std::exit((region.Bytes() >= recordArena::TRegion::kSmallest ? 0 : 1) | (heap ? 0 : 2) |
                          (refused.Bytes() >= recordArena::TRegion::kSmallest && refused.Bytes() < 4 * kGiB
                               ? 0
                               : 4));
            },
            testing::ExitedWithCode(0), "");
    }
#endif
}

} // namespace
