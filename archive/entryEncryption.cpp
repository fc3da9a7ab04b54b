#include "archive/entryEncryption.h"

#include "archive/secureRandom.h"

#include <algorithm>
#include <vector>

namespace archive {

namespace {

int keyBitsOf(TAKCryptoAlgorithm method) {
    switch (method) {
    case TAKCryptoAlgorithm::caAES_128:
        return 128;
    case TAKCryptoAlgorithm::caAES_192:
        return 192;
    case TAKCryptoAlgorithm::caAES_256:
        return 256;
    case TAKCryptoAlgorithm::caPkzipClassic:
        break;
    }
    return 0;
}

std::uint8_t* bytes(char* data) {
    return reinterpret_cast<std::uint8_t*>(data);
}

} // namespace

TEntryEncryption::TEntryEncryption(std::string_view password, TAKCryptoAlgorithm method,
                                   std::uint16_t actualMethod)
    : password_(password) {
    const int keyBits = keyBitsOf(method);
    if (keyBits == 0)
        return;
    strength_ = static_cast<std::uint8_t>(keyBits / 64 - 1);
    aes_ = std::make_unique<TAESCryptoTransform>(keyBits, TAESCryptoTransform::kVendorVersion, actualMethod);
    aes_->ApplyPassword(password_);
}

std::string TEntryEncryption::Header(std::uint32_t crc) {
    if (aes_)
        return aes_->EncryptionHeader();
    std::string header(kClassicHeaderSize, '\0');
    // Guessable header bytes would hand an attacker known plain text: take them from the secure source.
    SecureRandomBytes(bytes(header.data()), kClassicHeaderSize - 2);
    header[10] = static_cast<char>(crc >> 16);
    header[11] = static_cast<char>(crc >> 24);
    keys_.InitKeys(password_);
    keys_.EncryptRange(kClassicHeaderSize, 0, bytes(header.data()));
    return header;
}

void TEntryEncryption::Encrypt(char* block, std::size_t count) {
    if (aes_)
        aes_->EncryptBuffer(bytes(block), count);
    else
        keys_.EncryptRange(count, 0, bytes(block));
}

std::uint64_t TEntryEncryption::Overhead() const {
    return aes_ ? aes_->EncryptionHeaderSize() + TAESCryptoTransform::AuthenticationSize()
                : kClassicHeaderSize;
}

std::string TEntryEncryption::Trailer() {
    return aes_ ? aes_->FinishAuthentication() : std::string();
}

TEntryDecryption::TEntryDecryption(const TDirItem& entry)
    // Writers that put sizes and CRC behind the data check the password against the time instead.
    : checkByte_(static_cast<std::uint8_t>((entry.Header.Flags & kFlagDataDescriptor) != 0
                                               ? entry.Header.Time >> 8
                                               : entry.Header.Crc >> 24)) {
    const int keyBits = TAESCryptoTransform::KeyBitsOf(entry.AesStrength);
    if (keyBits == 0)
        return;
    aes_ = std::make_unique<TAESCryptoTransform>(keyBits, TAESCryptoTransform::kVendorVersion,
                                                 entry.ActualMethod);
}

std::uint64_t TEntryDecryption::Overhead() const {
    return aes_ ? aes_->EncryptionHeaderSize() + TAESCryptoTransform::AuthenticationSize()
                : kClassicHeaderSize;
}

TEntryDecryption::THeaderCheck TEntryDecryption::ReadHeader(TStream& stream, std::string_view password) {
    decrypted_ = 0;
    if (aes_) {
        if (!aes_->ReadEncryptionHeader(stream))
            return THeaderCheck::Missing;
        return aes_->CheckPassword(password) ? THeaderCheck::Fits : THeaderCheck::WrongPassword;
    }
    std::uint8_t header[kClassicHeaderSize];
    if (stream.Read(header, kClassicHeaderSize) != static_cast<std::int64_t>(kClassicHeaderSize))
        return THeaderCheck::Missing;
    keys_.DecryptHeader(password, header);
    return header[kClassicHeaderSize - 1] == checkByte_ ? THeaderCheck::Fits : THeaderCheck::WrongPassword;
}

void TEntryDecryption::Decrypt(char* block, std::size_t count) {
    if (aes_)
        aes_->DecryptBuffer(bytes(block), count);
    else
        keys_.DecryptBuffer(bytes(block), count);
    decrypted_ += count;
}

bool TEntryDecryption::AuthenticationFails(TStream& stream, std::uint64_t dataSize) {
    // The code covers all the data, also what the decompressor did not need.
    std::vector<char> rest(static_cast<std::size_t>(std::min<std::uint64_t>(dataSize - decrypted_, 1 << 16)));
    while (decrypted_ < dataSize) {
        const auto n = static_cast<std::int64_t>(std::min<std::uint64_t>(dataSize - decrypted_, rest.size()));
        if (stream.Read(rest.data(), n) != n)
            return true;
        Decrypt(rest.data(), static_cast<std::size_t>(n));
    }
    return !aes_->ReadAuthentication(stream) || aes_->AuthenticationFails();
}

} // namespace archive
