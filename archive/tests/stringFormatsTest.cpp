#include "archive/stringFormats.h"

#include "archive/tests/archiveTestSupport.h"

#include <functional>
#include <gtest/gtest.h>

namespace archive {
namespace {

using namespace std::string_literals;
using archive_test::fromHex;

std::string toFormat(const std::string& data, int id) {
    return BinaryToFormat(data.data(), static_cast<std::int64_t>(data.size()), id);
}

std::string fromFormat(const std::string& text, int id) {
    return FormatToBinary(text.data(), static_cast<std::int64_t>(text.size()), id);
}

std::string messageOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EStringFormat& e) {
        return e.what();
    }
    return "<no exception>";
}

// head -c 100 /dev/urandom
const std::string kData100 =
    fromHex("bed71b00df9e6b9971ced9e2f25544642860a2f89fe94be4478ac6bf49ff51a65f7ff8d2e26999a4328d20b9e1ace8a5"
            "71f0bd60fb7c6"
            "852b863570868058599807b10ea88bc9babc33681b5564bd245c04e522e704cc76cbf5536d555e24914797e4fa9");

struct Vector {
    int id;
    std::string data, text;
};

TEST(StringFormats, EncodeAsTheStandardToolsDo) {
    const std::vector<Vector> cases = {
        // base64 -w0, and python3 base64.b64encode, give the same
        {fmtMIME64, kData100,
         "vtcbAN+ea5lxztni8lVEZChgovif6UvkR4rGv0n/UaZff/"
         "jS4mmZpDKNILnhrOilcfC9YPt8aFK4Y1cIaAWFmYB7EOqIvJurwzaB"
         "tVZL0kXATlIucEzHbL9VNtVV4kkUeX5PqQ=="},
        // printf 'A' | base64; printf '\0\0\0' | base64
        {fmtMIME64, "A", "QQ=="},
        {fmtMIME64, std::string(3, '\0'), "AAAA"},
        // uuencode x < data: the body lines, joined
        {fmtUU, kData100,
         R"uu(MOM<;`-^>:YEQSMGB\E5$9"A@HOB?Z4OD1XK&OTG_4:9??_C2XFF9I#*-(+GAMK.BE<?"]8/M\:%*X8U<(:`6%F8![$.J(O)NKPS:!M59+TD7`3E(N<$S';+]5*-M55XDD4>7Y/J0``)uu"},
        // printf 'Cat' | uuencode x
        {fmtUU, "Cat", "#0V%T"},
        // by hand: C a t = 010000 110110 000101 110100 = 16 54 5 52, count 3, in the xxencode table
        {fmtXX, "Cat", "1Eq3o"},
        {fmtHEX, "\x1f\xab\x00\x7f"s, "1FAB007F"},
        {fmtHEXL, "\x1f\xab\x00\x7f"s, "1fab007f"},
        {fmtCOPY, "as is", "as is"},
    };
    for (const Vector& v : cases) {
        EXPECT_EQ(toFormat(v.data, v.id), v.text) << v.id;
        EXPECT_EQ(fromFormat(v.text, v.id), v.data) << v.id;
    }
}

TEST(StringFormats, DecodeWhatTheToolsWriteWithItsLineBreaks) {
    // uuencode x < data, without its begin and end lines
    const std::string uu = R"uu(MOM<;`-^>:YEQSMGB\E5$9"A@HOB?Z4OD1XK&OTG_4:9??_C2XFF9I#*-(+GA
MK.BE<?"]8/M\:%*X8U<(:`6%F8![$.J(O)NKPS:!M59+TD7`3E(N<$S';+]5
*-M55XDD4>7Y/J0``
`
)uu";
    EXPECT_EQ(fromFormat(uu, fmtUU), kData100);
    // uuencode -m x < data (Base64 in lines of 76)
    const std::string base64 = "vtcbAN+ea5lxztni8lVEZChgovif6UvkR4rGv0n/UaZff/jS4mmZpDKNILnh\n"
                               "rOilcfC9YPt8aFK4Y1cIaAWFmYB7EOqIvJurwzaBtVZL0kXATlIucEzHbL9V\n"
                               "NtVV4kkUeX5PqQ==\n";
    EXPECT_EQ(fromFormat(base64, fmtMIME64), kData100);
    // Padding may be left out.
    EXPECT_EQ(fromFormat("QQ", fmtMIME64), "A");
}

TEST(StringFormats, UuLinesHoldAtMost45Bytes) {
    const std::string text = toFormat(std::string(46, 'x'), fmtUU);
    EXPECT_EQ(text[0], 'M');
    EXPECT_EQ(text.size(), 1 + 60 + 1 + 4u);
    EXPECT_EQ(text[61], '!');
    EXPECT_EQ(fromFormat(text, fmtUU), std::string(46, 'x'));
    EXPECT_EQ(fromFormat(toFormat(kData100, fmtXX), fmtXX), kData100);
}

TEST(StringFormats, HexadecimalSkipsSeparatorsAndPrefixes) {
    EXPECT_EQ(fromFormat("0x1F", fmtHEX), "\x1f");
    EXPECT_EQ(fromFormat("$1F", fmtHEX), "\x1f");
    EXPECT_EQ(fromFormat("1f 2E", fmtHEX), "\x1f\x2e");
    EXPECT_EQ(fromFormat("1F2", fmtHEX), "\x1f");
    EXPECT_EQ(fromFormat("(1F, 2E)h", fmtHEX), "\x1f\x2e");
    // The lower-case format reads upper-case digits too, and its own output.
    EXPECT_EQ(fromFormat("1F2e", fmtHEXL), "\x1f\x2e");
}

TEST(StringFormats, EmptyInputAndLengthsUpToTheFirstZeroByte) {
    EXPECT_EQ(BinaryToFormat("", 0, fmtMIME64), "");
    EXPECT_EQ(FormatToBinary("", 0, fmtUU), "");
    EXPECT_EQ(BinaryToFormat("ab\0cd", -1, fmtHEX), "6162");
    EXPECT_EQ(FormatToBinary("6162\0"
                             "6364",
                             -1, fmtHEX),
              "ab");
}

TEST(StringFormats, RegistryFindsFormatsByIdWithBase64AsDefault) {
    struct Row {
        int id;
        std::string name;
    };
    for (const Row& row : std::vector<Row>{{fmtCOPY, "copy Input to Output"},
                                           {fmtHEX, "Hexadecimal"},
                                           {fmtHEXL, "Hexadecimal lowercase"},
                                           {fmtMIME64, "MIME Base 64"},
                                           {fmtUU, "UU Coding"},
                                           {fmtXX, "XX Coding"},
                                           {fmtDEFAULT, "MIME Base 64"}}) {
        const TStringFormat* format = FindStringFormat(row.id);
        ASSERT_NE(format, nullptr) << row.id;
        EXPECT_EQ(format->DisplayName(), row.name);
    }
    EXPECT_EQ(FindStringFormat(12345), nullptr);

    struct Reversed : TStringFormat {
        std::string BinaryToText(std::string_view data) const override {
            return {data.rbegin(), data.rend()};
        }
        int FormatId() const override { return 7; }
    };
    static const Reversed reversed;
    RegisterStringFormat(reversed);
    EXPECT_EQ(toFormat("abc", 7), "cba");
}

TEST(StringFormats, FailuresNameTheFormat) {
    EXPECT_EQ(messageOf([] { toFormat("x", 12345); }), "String Format \"12345\" not exists.");
    EXPECT_EQ(messageOf([] { fromFormat("x", 12345); }), "String Format \"12345\" not exists.");
    EXPECT_EQ(messageOf([] { fromFormat("QQ#=", fmtMIME64); }), "Input is not an valid MIME Base 64 Format.");
    EXPECT_EQ(messageOf([] { fromFormat("1G", fmtHEX); }), "Input is not an valid Hexadecimal Format.");
    // A count above 45, and a line whose groups end early.
    EXPECT_EQ(messageOf([] { fromFormat("N0V%T", fmtUU); }), "Input is not an valid UU Coding Format.");
    EXPECT_EQ(messageOf([] { fromFormat("#0V", fmtUU); }), "Input is not an valid UU Coding Format.");
    EXPECT_EQ(messageOf([] { fromFormat("1Eq3o!", fmtXX); }), "Input is not an valid XX Coding Format.");
    EXPECT_FALSE(FindStringFormat(fmtUU)->IsValidText("#0V", true));
    EXPECT_TRUE(FindStringFormat(fmtUU)->IsValidText("\xff\x00", false));
}

} // namespace
} // namespace archive
