#include "tslib/compression.h"

#include "tslib/errors.h"
#include "tslib/timeseries.h"

#include <gtest/gtest.h>
#include <random>
#include <sstream>

namespace {

using namespace tslib;

std::string FromHex(std::string_view hex) {
    std::string bytes;
    for (std::size_t i = 0; i < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    return bytes;
}

std::unique_ptr<TTimeseries> ThreeMonths() {
    auto owned = std::make_unique<TTimeseries>();
    TTimeseries& series = *owned;
    series.SetFlagDefinitions("QUALITY=2 SUSPECT=1");
    series.SetTimeStep(TTimeStep::Monthly);
    series.Add({.Date = EncodeDate(2000, 1, 1), .Value = 1.5});
    series.Add({.Date = EncodeDate(2000, 2, 1), .IsNull = true, .Flags = 2});
    series.Add({.Date = EncodeDate(2000, 3, 1), .Value = -3.25, .Flags = 4});
    return owned;
}

TEST(CompressionTest, EmptyBlockIsTheStandardEmptyZlibStream) {
    EXPECT_EQ(CompressBytes(""), FromHex("789c030000000001"));
    EXPECT_EQ(DecompressBytes(FromHex("789c030000000001")), "");
}

TEST(CompressionTest, RecordBlockMatchesPythonZlibCompress) {
    // zlib.compress(b"2000-01-01 00:00,1.50,\r\n2000-02-01 00:00,,QUALITY=2\r\n2000-03-01
    // 00:00,-3.25,SUSPECT\r\n")
    const std::string expected =
        FromHex("789c33323030d0353004220503032b03031d433d53031d5e2e23b0b811425c2730d4d1c7332"
                "4d2d60826698c90d435d63332d5090e0d0e70750ee1e50200b3dc10b1");
    const auto owned = ThreeMonths();
    const TTimeseries& series = *owned;
    std::ostringstream block;
    series.WriteCompressedRecords(block, 0, series.Count() - 1);
    EXPECT_EQ(block.str(), expected);

    TTimeseries copy;
    copy.SetFlagDefinitions("QUALITY=2 SUSPECT=1");
    copy.SetTimeStep(TTimeStep::Monthly);
    std::istringstream in(expected);
    copy.LoadFromCompressedStream(in, 0);
    ASSERT_EQ(copy.Count(), 3);
    EXPECT_EQ(copy.Items(2).AsFloat(), -3.25);
    EXPECT_EQ(copy.Items(1).Flags(), 2u);
}

// Texts in memory and streams go through zlib alike: the same bytes whatever the size, around the block
// size of 64 KiB too, so that stored blocks stay as they were.
TEST(CompressionTest, TextsInMemoryAndStreamsGiveTheSameBytes) {
    std::mt19937 generator(5);
    for (const std::size_t size : {std::size_t{0}, std::size_t{65535}, std::size_t{65536}, std::size_t{65537},
                                   std::size_t{3 * 65536}, std::size_t{250001}}) {
        std::string data(size, ' ');
        for (char& c : data)
            c = static_cast<char>('0' + generator() % 12);
        std::istringstream source(data);
        std::ostringstream streamed;
        CompressStream(source, streamed);
        const std::string block = CompressBytes(data);
        EXPECT_TRUE(block == streamed.str()) << size;
        EXPECT_TRUE(DecompressBytes(block) == data) << size;
    }
}

TEST(CompressionTest, LargeDataSpansManyBlocks) {
    std::mt19937 generator(3);
    std::string data(300000, ' ');
    for (char& c : data)
        c = static_cast<char>('a' + generator() % 7);
    const std::string block = CompressBytes(data);
    std::istringstream in(block + "tail");
    std::ostringstream out;
    DecompressStream(in, out);
    EXPECT_EQ(out.str(), data);
    // The source is left right after the zlib stream.
    std::string rest;
    in >> rest;
    EXPECT_EQ(rest, "tail");
}

TEST(CompressionTest, TruncatedOrCorruptDataIsAnError) {
    const std::string block = CompressBytes(std::string(100000, 'x') + "end");
    for (std::size_t cut : {block.size() - 1, block.size() - 4, block.size() / 2, std::size_t{2}})
        EXPECT_THROW(DecompressBytes(block.substr(0, cut)), EZlibError) << "cut at " << cut;
    std::string corrupt = block;
    corrupt[1] = 0;
    EXPECT_THROW(DecompressBytes(corrupt), EZlibError);

    const auto owned = ThreeMonths();
    TTimeseries& series = *owned;
    std::istringstream notZlib("2000-01-01 00:00,1,\r\n");
    EXPECT_THROW(series.LoadFromCompressedStream(notZlib, 0), EZlibError);
    EXPECT_EQ(series.Count(), 3);
}

TEST(CompressionTest, OutputBeyondItsLimitOrItsRatioIsRefusedEarly) {
    const std::string text = "2000-01-01 00:00,1.5,\r\n";
    const std::string block = CompressBytes(text);
    EXPECT_EQ(DecompressBytes(block, text.size()), text);
    EXPECT_THROW(DecompressBytes(block, text.size() - 1), EZlibError);
    // 64 MiB of zeros deflate about 1000 to 1: refused after a few mebibytes, whatever the limit.
    const std::string bomb = CompressBytes(std::string(std::size_t{64} << 20, '\0'));
    try {
        DecompressBytes(bomb);
        FAIL();
    } catch (const EZlibError& error) {
        EXPECT_EQ(std::string(error.what()), "Compressed data error: the data inflates more than 500 times");
    }
    // Below the floor a high ratio is harmless and delivered.
    const std::string zeros(std::size_t{1} << 20, '\0');
    EXPECT_EQ(DecompressBytes(CompressBytes(zeros)), zeros);
}

TEST(CompressionTest, EmptyRangeIsAValidBlockOfNoRecords) {
    const auto owned = ThreeMonths();
    const TTimeseries& series = *owned;
    std::ostringstream block;
    series.WriteCompressedRecords(block, 1, 0);
    EXPECT_EQ(block.str(), FromHex("789c030000000001"));
    TTimeseries copy;
    std::istringstream in(block.str());
    copy.LoadFromCompressedStream(in, 0);
    EXPECT_EQ(copy.Count(), 0);
}

// The compressor and decompressor are kept from one stream to the next: one that ended half-way (a
// failed write, corrupt input) must leave nothing behind for the next.
TEST(CompressionTest, AStreamThatEndedHalfWayLeavesNothingForTheNext) {
    const std::string records = "2000-01-01 00:00,1.50,\r\n2000-02-01 00:00,,QUALITY=2\r\n2000-03-01 "
                                "00:00,-3.25,SUSPECT\r\n";
    const std::string expected =
        FromHex("789c33323030d0353004220503032b03031d433d53031d5e2e23b0b811425c2730d4d1c7332"
                "4d2d60826698c90d435d63332d5090e0d0e70750ee1e50200b3dc10b1");
    std::mt19937 generator(5);
    std::string noise(200000, ' ');
    for (char& c : noise)
        c = static_cast<char>(generator());
    std::istringstream source(noise);
    std::ostringstream failing;
    failing.setstate(std::ios::badbit);
    EXPECT_ANY_THROW(CompressStream(source, failing));
    EXPECT_EQ(CompressBytes(records), expected);

    const std::string block = CompressBytes(noise);
    EXPECT_THROW(DecompressBytes(block.substr(0, block.size() / 2)), EZlibError);
    EXPECT_EQ(DecompressBytes(expected), records);
    EXPECT_EQ(DecompressBytes(block), noise);
}

} // namespace
