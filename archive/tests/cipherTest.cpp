#include "archive/cipherRijndael.h"
#include "archive/stringFormats.h"
#include "archive/tests/archiveTestSupport.h"
#include "tests/support/tempFolder.h"

#include <gtest/gtest.h>
#include <numeric>

namespace archive {
namespace {

using archive_test::fromHex;
using archive_test::toHex;

const std::uint8_t* bytesOf(const std::string& s) {
    return reinterpret_cast<const std::uint8_t*>(s.data());
}

std::string encrypt(TCipher& cipher, const std::string& plain) {
    std::string out(plain.size(), '\0');
    cipher.EncryptData(plain.data(), out.data(), plain.size());
    return out;
}

std::string decrypt(TCipher& cipher, const std::string& coded) {
    std::string out(coded.size(), '\0');
    cipher.DecryptData(coded.data(), out.data(), coded.size());
    return out;
}

// A Rijndael keyed with `keyHex`, starting vector `ivHex` (none: the encryption of a zero block).
std::unique_ptr<TCipher_Rijndael> rijndael(const std::string& keyHex, TCipherMode mode,
                                           const std::string& ivHex = "") {
    auto cipher = std::make_unique<TCipher_Rijndael>();
    cipher->SetMode(mode);
    std::string key = fromHex(keyHex);
    const std::string iv = fromHex(ivHex);
    cipher->InitKey(key, iv.empty() ? nullptr : bytesOf(iv));
    return cipher;
}

const std::string kKey128 = "2b7e151628aed2a6abf7158809cf4f3c";
const std::string kKey192 = "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b";
const std::string kKey256 = "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4";
const std::string kIv = "000102030405060708090a0b0c0d0e0f";
// head -c 50 /dev/urandom; head -c 48 /dev/urandom
const std::string kData50 =
    "1d7c902a29d6b065371dcfe7b7d3315e3e126a8636e8b66f4bbe14fad67e00141f9bf7896d599f30a6f5c7fdb727530223a1";
const std::string kData48 =
    "4d1fe54a894cfda78f1fcc2a1ab044681e38d9669edacf7a335142219eb198814d45877112ef8880b5591a25258b98b4";

struct BlockVector {
    std::string key, cipherText;
};

TEST(Rijndael, EncryptsAndDecryptsTheExampleVectorsOfTheStandard) {
    // FIPS-197 appendix C.1, C.2 and C.3.
    const std::string plain = fromHex("00112233445566778899aabbccddeeff");
    for (const BlockVector& v : std::vector<BlockVector>{
             {"000102030405060708090a0b0c0d0e0f", "69c4e0d86a7b0430d8cdb78070b4c55a"},
             {"000102030405060708090a0b0c0d0e0f1011121314151617", "dda97ca4864cdfe06eaf70a0ec0d7191"},
             {"000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
              "8ea2b7ca516745bfeafc49904b496089"}}) {
        auto cipher = rijndael(v.key, TCipherMode::cmECB);
        std::string block = plain;
        cipher->EncryptBlock(reinterpret_cast<std::uint8_t*>(block.data()));
        EXPECT_EQ(toHex(block), v.cipherText) << v.key;
        cipher->DecryptBlock(reinterpret_cast<std::uint8_t*>(block.data()));
        EXPECT_EQ(block, plain) << v.key;
    }
}

TEST(Rijndael, RoundsFollowTheKeyLengthAndShortKeysArePaddedWithZeros) {
    EXPECT_EQ(rijndael("00", TCipherMode::cmECB)->Rounds(), 10);
    EXPECT_EQ(rijndael(kKey128, TCipherMode::cmECB)->Rounds(), 10);
    EXPECT_EQ(rijndael(kKey192, TCipherMode::cmECB)->Rounds(), 12);
    EXPECT_EQ(rijndael(kKey256, TCipherMode::cmECB)->Rounds(), 14);
    const std::string key20 = "000102030405060708090a0b0c0d0e0f10111213";
    auto padded = rijndael(key20 + "00000000", TCipherMode::cmECB);
    auto short20 = rijndael(key20, TCipherMode::cmECB);
    EXPECT_EQ(short20->Rounds(), 12);
    const std::string plain = fromHex(kIv);
    EXPECT_EQ(encrypt(*short20, plain), encrypt(*padded, plain));
}

struct ModeVector {
    TCipherMode mode;
    std::string key, plain, coded;
};

TEST(Rijndael, ModesThatOpensslAlsoHasGiveItsBytes) {
    // openssl enc -aes-{128,192,256}-cbc -nopad -K <key> -iv <iv> < data48
    // openssl enc -aes-{128,192,256}-cfb8 -K <key> -iv <iv> < data50
    // openssl enc -aes-{128,192,256}-ecb -nopad -K <key> < data48
    const std::vector<ModeVector> cases = {
        {TCipherMode::cmCBC, kKey128, kData48,
         "bca7464a89bbfeb6ef4a67d7fe906607fc4368b928709d032336a913b225e8aa85c7c53e4ed481af6b0fd5e0e6ce699d"},
        {TCipherMode::cmCBC, kKey192, kData48,
         "4d0df6aefb71453b2103a0c6682f24374da0a1a64c8face2a3dd1e4dd38440807f55f4c3700e7ad1dec9a695f7601ac3"},
        {TCipherMode::cmCBC, kKey256, kData48,
         "33306bee571c720fcbec329a614d103b5e3f6cf444be16fbd8afb51901417c4f7dc34a0eccfa16082bf02bb07b726473"},
        {TCipherMode::cmCFB, kKey128, kData50,
         "4d8f6291200e5a66a999c974e9b768ae7a9565771712684337b599c47474c8c6be9fd6f55aa86fb6cab45e400f7c1f052d0"
         "3"},
        {TCipherMode::cmCFB, kKey192, kData50,
         "bb0af12959d20d04c88c999e4074c9848736aa1a6497880685164ada8a3cabc939cbd15e46e6b35a0ecd6f01beb7a274bbe"
         "f"},
        {TCipherMode::cmCFB, kKey256, kData50,
         "aaf5acfa96c8b54a61efdecca3a8e5a40683ccbc256688f54eee11684cc43ef3bcac2115bc9c1fec1dfe8c872206f1a59f2"
         "3"},
        {TCipherMode::cmECB, kKey128, kData48,
         "bd17d7ff7230d5a75c2e5a371b58a5a89f9912f6801f29219e39656e18f032734ea8ccb65ec3f5d2fb36ba97b7636072"},
        {TCipherMode::cmECB, kKey192, kData48,
         "f732268efbe91a3e9056a6241f99bc9dcc5e0ce3642cb14bc3aa88834d01b8dc116b7313b451223c2bbdf5821d64b94c"},
        {TCipherMode::cmECB, kKey256, kData48,
         "dcc5c2ae709ebf1faeed66111cc38c19b4dae473ca50e19f7bd6848ac6d322f700bb96c2d81fb29d3e666df44cb39d84"},
    };
    for (const ModeVector& c : cases) {
        auto cipher = rijndael(c.key, c.mode, kIv);
        EXPECT_EQ(toHex(encrypt(*cipher, fromHex(c.plain))), c.coded) << static_cast<int>(c.mode) << c.key;
        cipher->ResetFeedback();
        EXPECT_EQ(toHex(decrypt(*cipher, fromHex(c.coded))), c.plain) << static_cast<int>(c.mode) << c.key;
    }
}

TEST(Rijndael, CounterModeXorsTheEncryptedLittleEndianCounter) {
    // The counter blocks 1..4 (64-bit little-endian, then eight zero bytes) through
    //   openssl enc -aes-<bits>-ecb -nopad -K <key>
    // XORed with data50 in python3.
    const std::vector<ModeVector> cases = {
        {TCipherMode::cmCTR, kKey128, kData50,
         "6325a7b17be526f812b862cb54e6fa6021a2a8bde4e11afe555dbf70fbfbebd9ddd00920d839517661722e109ec0450dee0"
         "5"},
        {TCipherMode::cmCTR, kKey192, kData50,
         "c476aace52325429b3cdca79965054e2068f5dc88360ebc16659e20092190eb0899c58e9a1061988da586c47b892af6fbf7"
         "0"},
        {TCipherMode::cmCTR, kKey256, kData50,
         "7ec3dfc4efcf7ff8e65dbe97e08d1412347d861b2004f7049ee8858afb7cfbc919303dd1f88f7e21f8b0e249277a43fb0b3"
         "c"},
    };
    // The first block also through openssl's own counter mode, which starts at its vector:
    //   head -c 16 data50 | openssl enc -aes-<bits>-ctr -K <key> -iv 01000000000000000000000000000000
    const std::vector<std::string> firstBlocks = {"6325a7b17be526f812b862cb54e6fa60",
                                                  "c476aace52325429b3cdca79965054e2",
                                                  "7ec3dfc4efcf7ff8e65dbe97e08d1412"};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const ModeVector& c = cases[i];
        auto cipher = rijndael(c.key, c.mode);
        const std::string coded = encrypt(*cipher, fromHex(c.plain));
        EXPECT_EQ(toHex(coded), c.coded) << c.key;
        EXPECT_EQ(toHex(coded.substr(0, 16)), firstBlocks[i]) << c.key;
        cipher->ResetFeedback();
        EXPECT_EQ(toHex(decrypt(*cipher, coded)), c.plain) << c.key;
    }
}

TEST(Rijndael, CounterModeContinuesOneStreamAcrossCalls) {
    const std::string plain = fromHex(kData50).substr(0, 20);
    auto whole = rijndael(kKey256, TCipherMode::cmCTR);
    auto pieces = rijndael(kKey256, TCipherMode::cmCTR);
    std::string inPieces = encrypt(*pieces, plain.substr(0, 7));
    inPieces += encrypt(*pieces, plain.substr(7));
    EXPECT_EQ(inPieces, encrypt(*whole, plain));
}

TEST(Rijndael, EveryModeDecryptsWhatItEncrypts) {
    std::string data(50, '\0');
    std::iota(data.begin(), data.end(), 'A');
    for (int mode = 0; mode <= 8; ++mode) {
        for (const std::size_t length : {0, 1, 15, 16, 17, 32, 50}) {
            auto cipher = rijndael(kKey192, static_cast<TCipherMode>(mode), kIv);
            const std::string plain = data.substr(0, length);
            const std::string coded = encrypt(*cipher, plain);
            const auto feedbackAfterEncryption = cipher->Feedback();
            cipher->ResetFeedback();
            EXPECT_EQ(decrypt(*cipher, coded), plain) << "mode " << mode << " length " << length;
            if (mode >= 6) {
                // The authentication modes leave the data and agree on the feedback.
                EXPECT_EQ(coded, plain) << "mode " << mode;
                EXPECT_EQ(cipher->Feedback(), feedbackAfterEncryption) << "mode " << mode;
                if (length >= 16) {
                    EXPECT_NE(cipher->Feedback(), cipher->Vector()) << "mode " << mode;
                }
            } else if (length > 0) {
                EXPECT_NE(coded, plain) << "mode " << mode << " length " << length;
            }
        }
    }
}

TEST(Rijndael, InitKeyReplacesTheCallersKeyByItsEncryption) {
    TCipher_Rijndael cipher;
    std::string key = fromHex(kKey128);
    cipher.InitKey(key);
    EXPECT_EQ(key.size(), 16u);
    EXPECT_NE(key, fromHex(kKey128));
    EXPECT_TRUE(cipher.HasKey());
    EXPECT_TRUE(cipher.Initialized());
    // Without a vector the starting vector is the encryption of the zero block.
    std::string zero(16, '\0');
    cipher.EncryptBlock(reinterpret_cast<std::uint8_t*>(zero.data()));
    EXPECT_EQ(std::string(cipher.Vector().begin(), cipher.Vector().end()), zero);
}

TEST(Rijndael, CodingBeforeKeyingOrAfterBurnRaisesCode3) {
    TCipher_Rijndael fresh;
    auto burnt = rijndael(kKey128, TCipherMode::cmCTR);
    burnt->Burn();
    EXPECT_FALSE(burnt->Initialized());
    for (TCipher* cipher : {static_cast<TCipher*>(&fresh), static_cast<TCipher*>(burnt.get())}) {
        try {
            encrypt(*cipher, "abc");
            ADD_FAILURE() << "no exception";
        } catch (const ECipherException& e) {
            EXPECT_EQ(e.ErrorCode(), 3);
            EXPECT_STREQ(e.what(), "TCipher_Rijndael is not initialized call Init() or InitKey() before.");
        }
    }
}

TEST(Rijndael, LongKeysAreCutUnlessTheKeySizeCheckIsOn) {
    const std::string longKey = kKey256 + "ff";
    EXPECT_EQ(encrypt(*rijndael(longKey, TCipherMode::cmECB), fromHex(kIv)),
              encrypt(*rijndael(kKey256, TCipherMode::cmECB), fromHex(kIv)));
    struct CheckOn {
        CheckOn() { TCipher::CheckCipherKeySize = true; }
        ~CheckOn() { TCipher::CheckCipherKeySize = false; }
    } checkOn;
    try {
        rijndael(longKey, TCipherMode::cmECB);
        ADD_FAILURE() << "no exception";
    } catch (const ECipherException& e) {
        EXPECT_EQ(e.ErrorCode(), 2);
        EXPECT_STREQ(
            e.what(),
            "Length from Encryptionkey is invalid.\r\nKeysize for TCipher_Rijndael must be to 0-32 bytes");
    }
}

TEST(Protection, RefusesACircularChain) {
    auto a = std::make_shared<TCipher_Rijndael>();
    auto b = std::make_shared<TCipher_Rijndael>();
    b->SetProtection(a);
    try {
        a->SetProtection(b);
        ADD_FAILURE() << "no exception";
    } catch (const EProtection& e) {
        EXPECT_STREQ(e.what(), "Circular Protection detected, Protection Object is invalid.");
    }
    EXPECT_THROW(a->SetProtection(a), EProtection);
    EXPECT_EQ(a->Protection(), nullptr);
}

TEST(Protection, TextsStreamsAndFilesComeBackThroughTheChain) {
    std::shared_ptr<TCipher_Rijndael> outer = rijndael(kKey128, TCipherMode::cmCBC, kIv);
    std::shared_ptr<TCipher_Rijndael> inner = rijndael(kKey256, TCipherMode::cmCTR);
    outer->SetProtection(inner);
    const std::string text = "Reservoir inflows, 1960-2020, monthly.";
    const std::string coded = outer->CodeText(text, TPAction::paEncode, fmtMIME64);
    EXPECT_NE(coded, text);
    EXPECT_EQ(outer->CodeText(coded, TPAction::paDecode, fmtMIME64), text);
    EXPECT_EQ(outer->CodeText("", TPAction::paEncode, fmtHEX), "");

    // 10,000 bytes: more than two chunks, coded in place and back.
    const std::string data = archive_test::binaryContent(10000);
    TMemoryStream stream;
    stream.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
    std::vector<std::pair<std::int64_t, std::int64_t>> progress;
    TProtection::Progress = [&](TProtection&, std::int64_t done, std::int64_t total) {
        progress.emplace_back(done, total);
    };
    outer->CodeStream(stream, nullptr, TPAction::paEncode);
    TProtection::Progress = nullptr;
    EXPECT_NE(stream.Text(), data);
    EXPECT_EQ(progress.front(), std::make_pair(std::int64_t{0}, std::int64_t{10000}));
    EXPECT_EQ(progress[1], std::make_pair(std::int64_t{4096}, std::int64_t{10000}));
    EXPECT_EQ(progress.back(), std::make_pair(std::int64_t{0}, std::int64_t{0}));

    testing_support::TempFolder folder;
    const auto codedFile = folder.path() / "coded.bin";
    const auto plainFile = folder.path() / "plain.bin";
    archive_test::writeBytes(codedFile, stream.Text());
    outer->CodeFileByName(archive_test::wide(codedFile), archive_test::wide(plainFile), TPAction::paDecode);
    EXPECT_EQ(archive_test::readBytes(plainFile), data);
    outer->CodeFileByName(archive_test::wide(plainFile), u"", TPAction::paEncode);
    EXPECT_EQ(archive_test::readBytes(plainFile), stream.Text());
}

TEST(Protection, ActionsOutsideTheSetPassUnchanged) {
    auto cipher = rijndael(kKey128, TCipherMode::cmCTR);
    cipher->Actions.reset(static_cast<std::size_t>(TPAction::paEncode));
    std::string data = "unchanged";
    cipher->CodeMemory(reinterpret_cast<std::uint8_t*>(data.data()), data.size(), TPAction::paEncode);
    EXPECT_EQ(data, "unchanged");
    cipher->CodeMemory(reinterpret_cast<std::uint8_t*>(data.data()), data.size(), TPAction::paScramble);
    EXPECT_NE(data, "unchanged");
}

} // namespace
} // namespace archive
