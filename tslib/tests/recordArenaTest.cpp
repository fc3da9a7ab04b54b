// Blocks of the record arena: aligned, apart from each other, and given back in any order, from any
// thread, whatever their sizes (shared slabs and mappings of their own alike).
#include "tslib/recordArena.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <sanitizer/asan_interface.h>
#include <set>
#include <thread>
#include <vector>

namespace {

using namespace tslib;

struct TBlock {
    unsigned char* memory;
    std::size_t bytes;
    unsigned char mark;
};

// Allocates `count` blocks of mixed sizes, each filled with its own mark, most of them in the slabs and
// the others on the heap; releases a random half on the way. Returns what is left.
std::vector<TBlock> FillBlocks(std::mt19937& random, int count) {
    std::vector<TBlock> blocks;
    for (int i = 0; i < count; ++i) {
        // Mostly a section's few hundred records; now and then more than half a slab or several slabs.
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

// Released room in a slab that still holds live blocks serves the next blocks of about its size: after
// nine in ten sections were dropped, as many sections again take no further slab.
TEST(RecordArenaTest, FreedRoomInASlabIsUsedAgain) {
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

// Under AddressSanitizer a block of a slab is open to use while it lives and poisoned once released, as
// memory of the ordinary heap is; other builds skip this.
TEST(RecordArenaTest, ReleasedRoomOfASlabIsPoisonedUnderAddressSanitizer) {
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
