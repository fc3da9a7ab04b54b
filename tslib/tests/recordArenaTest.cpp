// Blocks of the record arena: aligned, apart from each other, given back in any order, from any thread,
// whatever their sizes, even at exit; free neighbours merge, a free run serves smaller blocks, and the
// pages of free runs go back to the system.
#include "tslib/recordArena.h"

#include "tslib/recordRegion.h"
#include "tslib/timeseries.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <random>
#include <sanitizer/asan_interface.h>
#include <set>
#include <string>
#include <sys/mman.h>
#include <thread>
#include <unistd.h>
#include <vector>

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
// a few of them kept: whatever the pattern, of the pages that only freed blocks covered no more than the
// arena's allowance of dirty free memory stays resident, as the kernel's page table tells (mincore).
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
        // A page no longer mapped (mincore fails) is not resident either.
        std::size_t resident = 0;
        for (const std::uintptr_t p : freedPages) {
            unsigned char inCore = 0;
            if (::mincore(reinterpret_cast<void*>(p), page, &inCore) == 0 && (inCore & 1) != 0)
                resident += page;
        }
        // Far more than the allowance was freed.
        EXPECT_GT(freedPages.size() * page, 3 * recordArena::TRegion::kDirtyLimit);
        EXPECT_LE(resident, recordArena::TRegion::kDirtyLimit);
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

} // namespace
