#pragma once

#include "archive/keyDerivation.h"
#include "archive/streams.h"
#include "archive/zipRecords.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// AES encryption of one entry in the WinZip AE-2 layout: salt and password verifier in front of the
// data, the data in counter mode, an HMAC-SHA1 authentication code behind it.
namespace archive {

class TCipher_Rijndael;

class TAESCryptoTransform {
public:
    static constexpr std::uint16_t kVendorVersion = 2;
    static constexpr std::size_t kAuthenticationSize = 10;
    static constexpr int kIterations = 1000;

    // `keyBits` 128, 192 or 256; `actualMethod` the compression method of the data.
    TAESCryptoTransform(int keyBits, std::uint16_t version, std::uint16_t actualMethod);
    ~TAESCryptoTransform();
    TAESCryptoTransform(const TAESCryptoTransform&) = delete;
    TAESCryptoTransform& operator=(const TAESCryptoTransform&) = delete;

    // The key size of an AES strength byte (1, 2, 3), or 0.
    static int KeyBitsOf(std::uint8_t strength);

    // For writing: a new random salt and the keys of `password` with it.
    void ApplyPassword(std::string_view password);
    // Reads the salt and the stored verifier at the stream's position; false when they are not all there.
    bool ReadEncryptionHeader(TStream& stream);
    // For reading: keys the transform with `password` and the salt read; true when the verifier fits.
    bool CheckPassword(std::string_view password);

    // In place. Encryption feeds the coded bytes to the authentication, decryption feeds them first.
    void EncryptBuffer(std::uint8_t* buffer, std::size_t count);
    void DecryptBuffer(std::uint8_t* buffer, std::size_t count);

    // Salt and verifier, written in front of the data.
    std::string EncryptionHeader() const;
    std::size_t EncryptionHeaderSize() const { return keyLength_ / 2 + 2; }
    // The authentication code written behind the data.
    std::string FinishAuthentication();
    // Reads the stored code at the stream's position; false when it is not all there.
    bool ReadAuthentication(TStream& stream);
    // True when the code of the data read differs from the stored one.
    bool AuthenticationFails();
    static constexpr std::size_t AuthenticationSize() { return kAuthenticationSize; }
    // The AES extra field: vendor version, "AE", strength, actual method.
    TExtraField BuildExtraField() const;

private:
    void Derive();

    std::size_t keyLength_;
    std::uint16_t version_;
    std::uint16_t actualMethod_;
    std::string password_;
    std::string salt_;
    std::string verifier_;
    std::string storedVerifier_;
    std::string storedCode_;
    std::unique_ptr<THmacSha1> hmac_;
    std::unique_ptr<TCipher_Rijndael> cipher_;
};

} // namespace archive
