#include "archive/keyDerivation.h"

#include "archive/secureRandom.h"
#include "platform/exception.h"

#include <climits>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>

namespace archive {

namespace {

[[noreturn]] void raiseCryptoFailure() {
    throw platform::EPlatformError("The cryptographic library failed");
}

void check(int result) {
    if (result != 1)
        raiseCryptoFailure();
}

} // namespace

struct THmacSha1::State {
    EVP_MAC* mac = nullptr;
    EVP_MAC_CTX* context = nullptr;
    ~State() {
        EVP_MAC_CTX_free(context);
        EVP_MAC_free(mac);
    }
};

THmacSha1::THmacSha1(std::string_view key) : state_(std::make_unique<State>()) {
    state_->mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    if (!state_->mac || !(state_->context = EVP_MAC_CTX_new(state_->mac)))
        raiseCryptoFailure();
    char digest[] = "SHA1";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                 OSSL_PARAM_construct_end()};
    check(EVP_MAC_init(state_->context, reinterpret_cast<const unsigned char*>(key.data()), key.size(),
                       params));
}

THmacSha1::~THmacSha1() = default;

void THmacSha1::Update(const void* data, std::size_t size) {
    check(EVP_MAC_update(state_->context, static_cast<const unsigned char*>(data), size));
}

std::string THmacSha1::Finish() {
    std::string code(20, '\0');
    std::size_t length = 0;
    check(
        EVP_MAC_final(state_->context, reinterpret_cast<unsigned char*>(code.data()), &length, code.size()));
    code.resize(length);
    return code;
}

TPBKDF2 TPBKDF2::CreateWithRandomSalt(std::string password, int iterations, std::uint16_t saltLength) {
    std::string salt(saltLength, '\0');
    SecureRandomBelow(reinterpret_cast<std::uint8_t*>(salt.data()), salt.size(), 255);
    return TPBKDF2(std::move(password), iterations, std::move(salt));
}

TPBKDF2::TPBKDF2(std::string password, int iterations, std::string salt)
    : password_(std::move(password)), iterations_(iterations), salt_(std::move(salt)) {}

TPBKDF2::~TPBKDF2() {
    OPENSSL_cleanse(password_.data(), password_.size());
}

std::string TPBKDF2::Derive(std::size_t length) const {
    std::string key(length, '\0');
    if (password_.size() > INT_MAX || salt_.size() > INT_MAX || length > INT_MAX)
        raiseCryptoFailure();
    check(PKCS5_PBKDF2_HMAC_SHA1(password_.data(), static_cast<int>(password_.size()),
                                 reinterpret_cast<const unsigned char*>(salt_.data()),
                                 static_cast<int>(salt_.size()), iterations_, static_cast<int>(length),
                                 reinterpret_cast<unsigned char*>(key.data())));
    return key;
}

} // namespace archive
