#include "archive/akException.h"
#include "archive/entryEncryption.h"
#include "archive/keyDerivation.h"
#include "archive/pkzipClassic.h"
#include "archive/tests/archiveTestSupport.h"
#include "tests/support/tempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace archive {
namespace {

using archive_test::fixture;
using archive_test::fromHex;
using archive_test::quoted;
using archive_test::readBytes;
using archive_test::runCommand;
using archive_test::toHex;
using archive_test::wide;
using testing_support::TempFolder;

using Entries = std::vector<std::pair<std::string, std::string>>;

const Entries kEntries = {
    {"a.txt", archive_test::textContent()}, {"sub/b.bin", archive_test::binaryContent()}, {"empty.txt", ""}};

void writeEncrypted(const std::filesystem::path& path, const Entries& entries, const std::string& password,
                    TAKCryptoAlgorithm method, int compressionMode = 1) {
    TArkivo archiver;
    archiver.SetFileName(wide(path));
    archiver.OpenArchiveFile(fmCreate);
    archiver.Password = password;
    archiver.EncryptionMethod = method;
    archiver.SetCompressionMode(compressionMode);
    for (const auto& [name, data] : entries) {
        TMemoryStream stream;
        stream.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
        archiver.AddEntryFromStream(wide(name), stream, 0, faArchive, 0, 0, true);
    }
    archiver.CloseArchiveFile();
}

class OpenArchive {
public:
    OpenArchive(const std::filesystem::path& path, const std::string& password) {
        archiver.SetFileName(wide(path));
        archiver.OpenArchiveFile(fmOpenRead);
        archiver.Password = password;
    }
    TArkivo archiver;
};

int nativeErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const EAKException& e) {
        return e.NativeError();
    }
    return -1;
}

// Where an entry's data starts in the file: behind its local header, name and extra fields.
std::size_t dataStartOf(const std::string& file, const TDirItem& item) {
    const auto* local = reinterpret_cast<const std::uint8_t*>(file.data()) + item.HeaderOffset();
    return item.HeaderOffset() + TLocalFileHeader::kSize + ReadU16(local + 26) + ReadU16(local + 28);
}

// Wrong passwords that fail the password check of every entry: a traditional header lets one
// wrong password in 256 pass its check byte, and would make the tests flaky.
std::vector<std::string> wrongPasswords(const std::filesystem::path& path, std::size_t count) {
    const std::string file = readBytes(path);
    std::vector<std::string> found;
    for (int i = 0; found.size() < count; ++i) {
        const std::string candidate = "Wrong" + std::to_string(i);
        bool failsEverywhere = true;
        for (const TDirItem& item : archive_test::readDirectory(path)) {
            TMemoryStream header;
            header.WriteBuffer(file.data() + dataStartOf(file, item), 18);
            header.SetPosition(0);
            failsEverywhere = failsEverywhere && TEntryDecryption(item).ReadHeader(header, candidate) ==
                                                     TEntryDecryption::THeaderCheck::WrongPassword;
        }
        if (failsEverywhere)
            found.push_back(candidate);
    }
    return found;
}

struct Scheme {
    const char* name;
    TAKCryptoAlgorithm method;
};

const std::vector<Scheme> kSchemes = {{"traditional", TAKCryptoAlgorithm::caPkzipClassic},
                                      {"AES-128", TAKCryptoAlgorithm::caAES_128},
                                      {"AES-192", TAKCryptoAlgorithm::caAES_192},
                                      {"AES-256", TAKCryptoAlgorithm::caAES_256}};

TEST(Encryption, Pbkdf2GivesTheVectorsOfRfc6070) {
    struct Vector {
        std::string password, salt;
        int iterations;
        std::string key;
    };
    using namespace std::string_literals;
    for (const Vector& v :
         std::vector<Vector>{{"password", "salt", 1, "0c60c80f961f0e71f3a9b524af6012062fe037a6"},
                             {"password", "salt", 2, "ea6c014dc72d6f8ccd1ed92ace1d41f0d8de8957"},
                             {"password", "salt", 4096, "4b007901b765489abead49d926f721d065a429c1"},
                             {"passwordPASSWORDpassword", "saltSALTsaltSALTsaltSALTsaltSALTsalt", 4096,
                              "3d2eec4fe41c849b80c8d83662c0e44a8b291a964cf2f07038"},
                             {"pass\0word"s, "sa\0lt"s, 4096, "56fa6aa75548099dcc37d7f03425e0c3"}}) {
        const TPBKDF2 generator(v.password, v.iterations, v.salt);
        EXPECT_EQ(toHex(generator.Derive(v.key.size() / 2)), v.key) << v.iterations;
    }
}

TEST(Encryption, EveryEntryComesBackWithItsPassword) {
    TempFolder folder;
    for (const Scheme& scheme : kSchemes) {
        for (const int mode : {0, 6}) {
            const auto path = folder.path() / (std::string(scheme.name) + std::to_string(mode) + ".zip");
            writeEncrypted(path, kEntries, "Secret", scheme.method, mode);
            OpenArchive open(path, "Secret");
            for (const auto& [name, data] : kEntries)
                EXPECT_TRUE(archive_test::extract(open.archiver, wide(name)) == data)
                    << scheme.name << " " << name;
            for (int i = 0; i < 3; ++i)
                EXPECT_NO_THROW(open.archiver.TestEntry(i)) << scheme.name;
        }
    }
}

TEST(Encryption, SevenZipAndUnzipExtractWhatWeEncrypt) {
    TempFolder folder;
    for (const Scheme& scheme : kSchemes) {
        const auto path = folder.path() / (std::string(scheme.name) + ".zip");
        writeEncrypted(path, kEntries, "Secret", scheme.method);
        std::string output;
        EXPECT_EQ(runCommand("7z t -pSecret " + quoted(path) + " 2>&1", &output), 0) << scheme.name << output;
        for (const auto& [name, data] : kEntries) {
            EXPECT_EQ(runCommand("7z x -so -pSecret " + quoted(path) + " " + name + " 2>/dev/null", &output),
                      0);
            EXPECT_TRUE(output == data) << scheme.name << " " << name;
        }
        EXPECT_NE(runCommand("7z t -pWrong " + quoted(path) + " 2>&1", &output), 0) << scheme.name;
    }
    const auto classic = folder.path() / "traditional.zip";
    std::string output;
    EXPECT_EQ(runCommand("unzip -t -P Secret " + quoted(classic) + " 2>&1", &output), 0) << output;
    EXPECT_EQ(runCommand("unzip -p -P Secret " + quoted(classic) + " a.txt", &output), 0);
    EXPECT_EQ(output, kEntries[0].second);
}

TEST(Encryption, EntriesOfOtherToolsAreDecrypted) {
    // make_fixtures.py: 7z a -tzip -pSecret -mem=AES256|AES128|ZipCrypto, and zip -P Secret (whose
    // entries carry a data descriptor, so their password check uses the time).
    for (const char* file : {"7z_aes256.zip", "7z_aes128.zip", "7z_zipcrypto.zip", "zip_classic.zip"}) {
        OpenArchive open(fixture(file), "Secret");
        for (const auto& name : archive_test::entryNames(open.archiver)) {
            std::string stored = Utf8Encode(name);
            std::replace(stored.begin(), stored.end(), '\\', '/');
            std::string expected;
            ASSERT_EQ(
                runCommand("7z x -so -pSecret " + quoted(fixture(file)) + " '" + stored + "' 2>/dev/null",
                           &expected),
                0);
            EXPECT_TRUE(archive_test::extract(open.archiver, name) == expected) << file << " " << stored;
        }
    }
}

TEST(Encryption, AesEntriesFollowTheAe2Layout) {
    TempFolder folder;
    const auto path = folder.path() / "aes.zip";
    // Stored, so that the data is as long as the content.
    writeEncrypted(path, kEntries, "Secret", TAKCryptoAlgorithm::caAES_256, 0);
    const auto items = archive_test::readDirectory(path);
    ASSERT_EQ(items.size(), 3u);
    for (const TDirItem& item : items) {
        EXPECT_EQ(item.Header.Method, kMethodAes);
        EXPECT_EQ(item.Header.Flags & kFlagEncrypted, kFlagEncrypted);
        EXPECT_EQ(item.AesStrength, 3);
        EXPECT_EQ(item.ActualMethod, kMethodStored);
        // 16 bytes of salt, 2 of verifier, 10 of authentication code; AE-2 leaves the CRC out.
        EXPECT_EQ(item.CompressedSize(), item.UncompressedSize() + 28);
        EXPECT_EQ(item.Header.Crc, 0u);
    }
    const std::string file = readBytes(path);
    for (const TDirItem& item : items) {
        const std::size_t start = dataStartOf(file, item);
        const auto salt = file.substr(start, 16);
        for (const char c : salt)
            EXPECT_LT(static_cast<unsigned char>(c), 255);
    }
    // Every entry has a salt of its own.
    EXPECT_NE(file.substr(dataStartOf(file, items[0]), 16), file.substr(dataStartOf(file, items[1]), 16));

    // AES-128 with Deflate: the extra field of the local header as WinZip defines it.
    const auto path128 = folder.path() / "aes128.zip";
    writeEncrypted(path128, {{"a.txt", kEntries[0].second}}, "Secret", TAKCryptoAlgorithm::caAES_128);
    const std::string file128 = readBytes(path128);
    const auto* local = reinterpret_cast<const std::uint8_t*>(file128.data());
    EXPECT_EQ(ReadU16(local + 8), kMethodAes);
    EXPECT_EQ(ReadU16(local + 28), 11);
    EXPECT_EQ(toHex(file128.substr(TLocalFileHeader::kSize + 5, 11)), "0199070002004145010800");
}

TEST(Encryption, AnEmptyAesEntryIsAnAesEntryOtherToolsAccept) {
    TempFolder folder;
    const auto path = folder.path() / "empty.zip";
    writeEncrypted(path, {{"empty.txt", ""}}, "Secret", TAKCryptoAlgorithm::caAES_256);
    const auto items = archive_test::readDirectory(path);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Header.Method, kMethodAes);
    EXPECT_EQ(items[0].ActualMethod, kMethodStored);
    EXPECT_EQ(items[0].CompressedSize(), 28u);
    std::string output;
    EXPECT_EQ(runCommand("7z t -pSecret " + quoted(path) + " 2>&1", &output), 0) << output;
    EXPECT_EQ(
        runCommand(
            "/usr/bin/python3 -c \"import sys, zipfile; i = zipfile.ZipFile(sys.argv[1]).infolist()[0]; "
            "print(i.compress_type, i.flag_bits, i.compress_size, i.file_size)\" " +
                quoted(path),
            &output),
        0);
    EXPECT_EQ(output, "99 1 28 0\n");
}

TEST(Encryption, AnAesMethodWithoutPasswordWritesPlainEntries) {
    TempFolder folder;
    const auto path = folder.path() / "plain.zip";
    writeEncrypted(path, kEntries, "", TAKCryptoAlgorithm::caAES_256);
    for (const TDirItem& item : archive_test::readDirectory(path)) {
        EXPECT_NE(item.Header.Method, kMethodAes);
        EXPECT_EQ(item.Header.Flags & kFlagEncrypted, 0);
    }
    std::string output;
    EXPECT_EQ(runCommand("unzip -t " + quoted(path) + " 2>&1", &output), 0) << output;
}

TEST(Encryption, AWrongPasswordWithoutHandlerSkipsTheEntryAndWritesNothing) {
    TempFolder folder;
    for (const Scheme& scheme : kSchemes) {
        const auto path = folder.path() / (std::string(scheme.name) + ".zip");
        writeEncrypted(path, kEntries, "Secret", scheme.method);
        OpenArchive open(path, wrongPasswords(path, 1)[0]);
        TMemoryStream out;
        EXPECT_NO_THROW(open.archiver.ExtractEntryToStream(u"a.txt", out)) << scheme.name;
        EXPECT_EQ(out.Size(), 0) << scheme.name;

        const auto target = folder.path() / "out";
        std::filesystem::create_directories(target);
        open.archiver.SetBaseDir(wide(target) + u"/");
        EXPECT_NO_THROW(open.archiver.ExtractMatchingEntries(u"*", 10431, u"")) << scheme.name;
        EXPECT_FALSE(std::filesystem::exists(target / "a.txt")) << scheme.name;
        EXPECT_FALSE(std::filesystem::exists(target / "sub" / "b.bin")) << scheme.name;
    }
}

TEST(Encryption, ThePasswordHandlerIsAskedWithTheEntryName) {
    TempFolder folder;
    for (const Scheme& scheme : kSchemes) {
        const auto path = folder.path() / (std::string(scheme.name) + ".zip");
        writeEncrypted(path, kEntries, "Secret", scheme.method);
        const auto wrong = wrongPasswords(path, 2);
        OpenArchive open(path, wrong[0]);
        std::vector<WideString> asked;
        open.archiver.Events.OnPassword = [&](TAKBaseArchiver&, const WideString& name, std::string& password,
                                              bool&) {
            asked.push_back(name);
            password = asked.size() == 1 ? wrong[1] : "Secret";
        };
        EXPECT_TRUE(archive_test::extract(open.archiver, u"sub/b.bin") == kEntries[1].second) << scheme.name;
        EXPECT_EQ(asked, (std::vector<WideString>{u"sub/b.bin", u"sub/b.bin"})) << scheme.name;
        EXPECT_EQ(open.archiver.Password, "Secret");
        // The password that fits stays for the next entry.
        EXPECT_TRUE(archive_test::extract(open.archiver, u"a.txt") == kEntries[0].second) << scheme.name;
        EXPECT_EQ(asked.size(), 2u);
    }
}

TEST(Encryption, AHandlerThatGivesUpOrRepeatsItselfSkipsTheEntry) {
    TempFolder folder;
    const auto path = folder.path() / "aes.zip";
    writeEncrypted(path, kEntries, "Secret", TAKCryptoAlgorithm::caAES_256);
    OpenArchive open(path, wrongPasswords(path, 1)[0]);
    int calls = 0;
    open.archiver.Events.OnPassword = [&](TAKBaseArchiver&, const WideString&, std::string&, bool&) {
        ++calls;
    };
    EXPECT_EQ(archive_test::extract(open.archiver, u"a.txt"), "");
    EXPECT_EQ(calls, 1);
    open.archiver.Events.OnPassword = [&](TAKBaseArchiver&, const WideString&, std::string& password,
                                          bool& skip) {
        ++calls;
        password = "Secret";
        skip = true;
    };
    EXPECT_EQ(archive_test::extract(open.archiver, u"a.txt"), "");
    EXPECT_EQ(calls, 2);
}

TEST(Encryption, TamperedEncryptedDataFailsItsCheck) {
    TempFolder folder;
    for (const Scheme& scheme : kSchemes) {
        const auto path = folder.path() / (std::string(scheme.name) + ".zip");
        writeEncrypted(path, kEntries, "Secret", scheme.method, 0);
        const auto items = archive_test::readDirectory(path);
        std::string file = readBytes(path);
        // A byte in the middle of the data of a.txt, behind the encryption header.
        file[dataStartOf(file, items[0]) + 1000] ^= 0x01;
        archive_test::writeBytes(path, file);
        OpenArchive open(path, "Secret");
        TMemoryStream out;
        EXPECT_EQ(nativeErrorOf([&] { open.archiver.ExtractEntryToStream(u"a.txt", out); }),
                  native::DataCheckFailed)
            << scheme.name;
        open.archiver.ExtractCorruptedFiles = true;
        const std::string damaged = archive_test::extract(open.archiver, u"a.txt");
        EXPECT_EQ(damaged.size(), kEntries[0].second.size()) << scheme.name;
        EXPECT_TRUE(damaged != kEntries[0].second) << scheme.name;
        EXPECT_TRUE(archive_test::extract(open.archiver, u"sub/b.bin") == kEntries[1].second) << scheme.name;
    }
}

TEST(Encryption, EncryptedEntriesSurviveLaterChangesToTheArchive) {
    TempFolder folder;
    const auto path = folder.path() / "grown.zip";
    writeEncrypted(path, kEntries, "Secret", TAKCryptoAlgorithm::caAES_256);
    {
        TArkivo archiver;
        archiver.SetFileName(wide(path));
        archiver.OpenArchiveFile(fmOpenReadWrite);
        archiver.Password = "Other";
        archiver.EncryptionMethod = TAKCryptoAlgorithm::caPkzipClassic;
        TMemoryStream stream;
        stream.WriteBuffer("added later", 11);
        archiver.AddEntryFromStream(u"later.txt", stream, 0, faArchive, 0, 0, true);
        archiver.CloseArchiveFile();
    }
    OpenArchive open(path, "Secret");
    EXPECT_TRUE(archive_test::extract(open.archiver, u"a.txt") == kEntries[0].second);
    open.archiver.Password = "Other";
    EXPECT_EQ(archive_test::extract(open.archiver, u"later.txt"), "added later");
    std::string output;
    EXPECT_EQ(runCommand("7z t -pSecret " + quoted(path) + " a.txt sub/b.bin empty.txt 2>&1", &output), 0)
        << output;
}

TEST(Encryption, AnAesEntryWithoutAUsableAesFieldFailsWithoutAskingForPasswords) {
    TempFolder folder;
    const auto path = folder.path() / "strength.zip";
    writeEncrypted(path, {{"a.txt", "some data"}}, "Secret", TAKCryptoAlgorithm::caAES_256);
    std::string file = readBytes(path);
    // The AES field of the central header: strength 4 is no AES key size.
    const std::size_t field = file.rfind(fromHex("0199070002004145"));
    ASSERT_NE(field, std::string::npos);
    file[field + 8] = 4;
    archive_test::writeBytes(path, file);
    OpenArchive open(path, "Secret");
    int calls = 0;
    open.archiver.Events.OnPassword = [&](TAKBaseArchiver&, const WideString&, std::string&, bool&) {
        ++calls;
    };
    TMemoryStream out;
    EXPECT_EQ(nativeErrorOf([&] { open.archiver.ExtractEntryToStream(u"a.txt", out); }),
              native::DataCheckFailed);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(out.Size(), 0);
}

TEST(Encryption, TraditionalEntriesCheckTheirPasswordAgainstTheCrc) {
    TempFolder folder;
    const auto path = folder.path() / "classic.zip";
    writeEncrypted(path, {{"a.txt", kEntries[0].second}}, "Secret", TAKCryptoAlgorithm::caPkzipClassic);
    const auto items = archive_test::readDirectory(path);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].Header.Flags & (kFlagEncrypted | kFlagDataDescriptor), kFlagEncrypted);
    // The CRC of the content: python3 -c "import zlib; print(hex(zlib.crc32(<a.txt>)))"
    EXPECT_EQ(items[0].Header.Crc, 0x597FFC23u);
    const std::string file = readBytes(path);
    std::string header = file.substr(dataStartOf(file, items[0]), 12);
    TPkzipClassicKeys keys;
    keys.DecryptHeader("Secret", reinterpret_cast<std::uint8_t*>(header.data()));
    EXPECT_EQ(static_cast<unsigned char>(header[10]), 0x7F);
    EXPECT_EQ(static_cast<unsigned char>(header[11]), 0x59);
}

} // namespace
} // namespace archive
