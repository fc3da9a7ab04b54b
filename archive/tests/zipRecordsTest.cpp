#include "archive/zipRecords.h"

#include "archive/dosTime.h"

#include <gtest/gtest.h>

namespace archive {
namespace {

TEST(DosTime, PackingMatchesPythonZipInfo) {
    // (date_time, the date and time words Python writes, the day count from 1899-12-30).
    const struct {
        int y, mo, d, h, mi, s;
        std::uint16_t date, time;
        double dateTime;
    } cases[] = {
        {1980, 1, 1, 0, 0, 0, 0x0021, 0x0000, 29221.0},
        {2020, 9, 13, 12, 26, 40, 0x512D, 0x6354, 44087.51851851852},
        {2107, 12, 31, 23, 59, 59, 0xFF9F, 0xBF7D, 75971.99998842593},
        {2000, 2, 29, 13, 7, 31, 0x285D, 0x68EF, 36585.54688657408},
        {1999, 12, 31, 23, 59, 58, 0x279F, 0xBF7D, 36525.999976851854},
    };
    for (const auto& c : cases) {
        const std::uint32_t packed = PackDosDateTime(c.y, c.mo, c.d, c.h, c.mi, c.s);
        EXPECT_EQ(DosDateOf(packed), c.date) << c.y;
        EXPECT_EQ(DosTimeOf(packed), c.time) << c.y;
        EXPECT_EQ(DateTimeToDosDateTime(c.dateTime), packed) << c.y;
    }
}

TEST(DosTime, YearsOutsideTheFormatPackToZeroAndZeroIsNoDate) {
    EXPECT_EQ(PackDosDateTime(1979, 12, 31, 23, 59, 59), 0u);
    EXPECT_EQ(PackDosDateTime(2108, 1, 1, 0, 0, 0), 0u);
    EXPECT_EQ(DateTimeToDosDateTime(0), 0u);
    EXPECT_FALSE(DosDateTimeToUnixTime(0).has_value());
    // Milliseconds round to the nearest: 23:59:59.9996 is the next day.
    EXPECT_EQ(DateTimeToDosDateTime(44087.0 - 0.0004 / 86400), PackDosDateTime(2020, 9, 13, 0, 0, 0));
}

TEST(ZipRecords, HeadersPackToTheirByteLayoutAndBack) {
    TLocalFileHeader local;
    local.VersionNeeded = 20;
    local.Flags = kFlagUtf8Name;
    local.Method = kMethodDeflate;
    local.Time = 0x6354;
    local.Date = 0x512D;
    local.Crc = 0xCBF43926;
    local.CompressedSize = 11;
    local.UncompressedSize = 9;
    local.NameLength = 12;
    local.ExtraLength = 20;
    const auto bytes = local.Pack();
    const std::uint8_t expected[30] = {0x50, 0x4B, 0x03, 0x04, 20,   0,    0x00, 0x08, 8,  0,
                                       0x54, 0x63, 0x2D, 0x51, 0x26, 0x39, 0xF4, 0xCB, 11, 0,
                                       0,    0,    9,    0,    0,    0,    12,   0,    20, 0};
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), expected));
    const auto back = TLocalFileHeader::Unpack(bytes.data());
    EXPECT_EQ(back.Crc, local.Crc);
    EXPECT_EQ(back.ExtraLength, 20);

    TCentralHeader central;
    central.ExternalAttributes = 0x20;
    central.LocalHeaderOffset = 0x01020304;
    const auto c = central.Pack();
    EXPECT_EQ(c.size(), 46u);
    EXPECT_EQ(ReadU32(c.data()), kCentralHeaderSignature);
    EXPECT_EQ(ReadU32(c.data() + 38), 0x20u);
    EXPECT_EQ(ReadU32(c.data() + 42), 0x01020304u);

    TZip64EndOfCentralDir zip64;
    zip64.TotalEntries = 65536;
    zip64.DirectoryOffset = 0x100000000ULL;
    const auto z = zip64.Pack();
    EXPECT_EQ(ReadU64(z.data() + 4), 44u);
    EXPECT_EQ(ReadU16(z.data() + 12), 45);
    EXPECT_EQ(ReadU64(z.data() + 32), 65536u);
    EXPECT_EQ(TZip64EndOfCentralDir::Unpack(z.data()).DirectoryOffset, 0x100000000ULL);
    const auto locator = TZip64Locator{}.Pack();
    EXPECT_EQ(ReadU32(locator.data() + 16), 1u);
}

TEST(ZipRecords, ExtraFieldsAreCutToTheirAreaAndTheOwnFieldsParse) {
    std::string area = JoinExtraFields({{0x5455, "12345"},
                                        {0x9901, std::string("\x02\x00"
                                                             "AE\x03\x08\x00",
                                                             7)}});
    area += std::string("\x01\x00\x10\x00\xAA", 5);
    const auto fields = ParseExtraFields(area);
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].Data, "12345");
    const auto aes = ParseAesData(fields[1].Data);
    ASSERT_TRUE(aes);
    EXPECT_EQ(aes->VendorVersion, 2);
    EXPECT_EQ(aes->Strength, 3);
    EXPECT_EQ(aes->ActualMethod, 8);
    EXPECT_EQ(fields[2].Id, 1);
    EXPECT_EQ(fields[2].Data, "\xAA");

    const std::string unicode = BuildUnicodeNameData(u"a/\u03a9");
    EXPECT_EQ(unicode, std::string("NUCX\x03\x00\x00\x00"
                                   "a\x00/\x00\xA9\x03",
                                   14));
    EXPECT_EQ(ParseUnicodeNameData(unicode), WideString(u"a/\u03a9"));
    EXPECT_FALSE(ParseUnicodeNameData("NUCY\x01\x00\x00\x00"
                                      "a\x00"));
    EXPECT_FALSE(ParseUnicodeNameData(std::string("NUCX\x05\x00\x00\x00"
                                                  "a\x00",
                                                  10)));
}

} // namespace
} // namespace archive
