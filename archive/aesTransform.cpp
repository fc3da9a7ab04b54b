#include "archive/aesTransform.h"

#include "archive/cipherRijndael.h"

#include <openssl/crypto.h>

namespace archive {

namespace {

constexpr std::size_t kVerifierSize = 2;

bool readExactly(TStream& stream, std::string& bytes, std::size_t count) {
    bytes.assign(count, '\0');
    return stream.Read(bytes.data(), static_cast<std::int64_t>(count)) == static_cast<std::int64_t>(count);
}

} // namespace

TAESCryptoTransform::TAESCryptoTransform(int keyBits, std::uint16_t version, std::uint16_t actualMethod)
    : keyLength_(static_cast<std::size_t>((keyBits + 7) / 8)), version_(version),
      actualMethod_(actualMethod) {}

TAESCryptoTransform::~TAESCryptoTransform() {
    OPENSSL_cleanse(password_.data(), password_.size());
}

int TAESCryptoTransform::KeyBitsOf(std::uint8_t strength) {
    return strength >= 1 && strength <= 3 ? 64 * (strength + 1) : 0;
}

void TAESCryptoTransform::ApplyPassword(std::string_view password) {
    password_ = password;
    salt_ = TPBKDF2::CreateWithRandomSalt(password_, kIterations, static_cast<std::uint16_t>(keyLength_ / 2))
                .SaltCopy();
    Derive();
}

void TAESCryptoTransform::Derive() {
    std::string keys = TPBKDF2(password_, kIterations, salt_).Derive(2 * keyLength_ + kVerifierSize);
    std::string aesKey = keys.substr(0, keyLength_);
    hmac_ = std::make_unique<THmacSha1>(std::string_view(keys).substr(keyLength_, keyLength_));
    verifier_ = keys.substr(2 * keyLength_);
    cipher_ = std::make_unique<TCipher_Rijndael>(aesKey);
    cipher_->SetMode(TCipherMode::cmCTR);
    OPENSSL_cleanse(keys.data(), keys.size());
}

bool TAESCryptoTransform::ReadEncryptionHeader(TStream& stream) {
    return readExactly(stream, salt_, keyLength_ / 2) && readExactly(stream, storedVerifier_, kVerifierSize);
}

bool TAESCryptoTransform::CheckPassword(std::string_view password) {
    password_ = password;
    Derive();
    return verifier_ == storedVerifier_;
}

void TAESCryptoTransform::EncryptBuffer(std::uint8_t* buffer, std::size_t count) {
    cipher_->EncryptData(buffer, buffer, count);
    hmac_->Update(buffer, count);
}

void TAESCryptoTransform::DecryptBuffer(std::uint8_t* buffer, std::size_t count) {
    hmac_->Update(buffer, count);
    cipher_->DecryptData(buffer, buffer, count);
}

std::string TAESCryptoTransform::EncryptionHeader() const {
    return salt_ + verifier_;
}

std::string TAESCryptoTransform::FinishAuthentication() {
    return hmac_->Finish().substr(0, kAuthenticationSize);
}

bool TAESCryptoTransform::ReadAuthentication(TStream& stream) {
    return readExactly(stream, storedCode_, kAuthenticationSize);
}

bool TAESCryptoTransform::AuthenticationFails() {
    const std::string code = FinishAuthentication();
    return storedCode_.size() != code.size() ||
           CRYPTO_memcmp(code.data(), storedCode_.data(), code.size()) != 0;
}

TExtraField TAESCryptoTransform::BuildExtraField() const {
    TAesExtra aes;
    aes.VendorVersion = version_;
    aes.Strength = static_cast<std::uint8_t>(keyLength_ / 8 - 1);
    aes.ActualMethod = actualMethod_;
    std::string data;
    AppendU16(data, aes.VendorVersion);
    AppendU16(data, aes.VendorId);
    data += static_cast<char>(aes.Strength);
    AppendU16(data, aes.ActualMethod);
    return {kAesExtraId, data};
}

} // namespace archive
