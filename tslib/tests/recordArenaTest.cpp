// Blocks of the record arena: aligned, apart from each other, and given back in any order, from any
// thread, whatever their sizes (shared slabs and mappings of their own alike).
#include "tslib/recordArena.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <thread>
#include <vector>

namespace {

using namespace tslib;

struct TBlock {
    unsigned char* memory;
    std::size_t bytes;
    unsigned char mark;
};

// Allocates `count` blocks of mixed sizes, each filled with its own mark; releases a random half on
// the way. Returns what is left.
std::vector<TBlock> FillBlocks(std::mt19937& random, int count) {
    std::vector<TBlock> blocks;
    for (int i = 0; i < count; ++i) {
        // Mostly a section's few hundred records; now and then more than half a slab or several slabs.
        const std::size_t bytes =
            random() % 50 == 0 ? (1u << 20) + random() % (5u << 20) : 1 + random() % 20000;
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
