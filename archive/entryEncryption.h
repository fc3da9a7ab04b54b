#pragma once

#include "archive/aesTransform.h"
#include "archive/cryptoAlgorithm.h"
#include "archive/dirArray.h"
#include "archive/pkzipClassic.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// What the write and read loops of the archiver do for an encrypted entry, traditional or AES: the
// bytes in front of the data, the coding of each block, and the bytes behind it.
namespace archive {

class TEntryEncryption {
public:
    // `actualMethod`: the compression method of the data, which an AES entry keeps in its extra field.
    TEntryEncryption(std::string_view password, TAKCryptoAlgorithm method, std::uint16_t actualMethod);

    bool IsAes() const { return aes_ != nullptr; }
    // 1, 2 or 3 for AES, 0 for the traditional scheme.
    std::uint8_t AesStrength() const { return strength_; }
    TExtraField AesExtraField() const { return aes_->BuildExtraField(); }
    // The traditional header ends with the CRC-32 of the data, which must be known before the data is
    // written.
    bool NeedsCrcFirst() const { return !IsAes(); }
    std::string Header(std::uint32_t crc);
    void Encrypt(char* block, std::size_t count);
    // The AES authentication code; nothing for the traditional scheme.
    std::string Trailer();
    // Bytes that the header and the trailer add to the compressed size.
    std::uint64_t Overhead() const;

private:
    std::string password_;
    std::uint8_t strength_ = 0;
    std::unique_ptr<TAESCryptoTransform> aes_;
    TPkzipClassicKeys keys_;
};

class TEntryDecryption {
public:
    enum class THeaderCheck { Fits, WrongPassword, Missing };

    explicit TEntryDecryption(const TDirItem& entry);

    bool IsAes() const { return aes_ != nullptr; }
    // Bytes of the compressed size that are not data: the header, and the AES authentication code.
    std::uint64_t Overhead() const;
    // Reads the header at the stream's position and checks `password` against it; on Fits the
    // stream stands at the data.
    THeaderCheck ReadHeader(TStream& stream, std::string_view password);
    void Decrypt(char* block, std::size_t count);
    // AES: reads what the data loop left of `dataSize` bytes and the stored code behind them, and
    // compares it with the code of the data. True when they differ or the code is missing.
    bool AuthenticationFails(TStream& stream, std::uint64_t dataSize);

private:
    std::uint8_t checkByte_;
    std::unique_ptr<TAESCryptoTransform> aes_;
    TPkzipClassicKeys keys_;
    std::uint64_t decrypted_ = 0;
};

} // namespace archive
