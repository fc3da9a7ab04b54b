#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// HMAC-SHA1 and the PBKDF2 key derivation built on it, as AES entries use them.
namespace archive {

// An HMAC-SHA1 over data fed in pieces.
class THmacSha1 {
public:
    explicit THmacSha1(std::string_view key);
    ~THmacSha1();
    THmacSha1(const THmacSha1&) = delete;
    THmacSha1& operator=(const THmacSha1&) = delete;

    void Update(const void* data, std::size_t size);
    // The 20-byte code; the state is used up.
    std::string Finish();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// PBKDF2 (RFC 2898) with HMAC-SHA1 over a password, a salt and an iteration count.
class TPBKDF2 {
public:
    // A salt of `saltLength` bytes, each from 0 to 254, from the system's secure random source.
    static TPBKDF2 CreateWithRandomSalt(std::string password, int iterations, std::uint16_t saltLength);
    TPBKDF2(std::string password, int iterations, std::string salt);
    ~TPBKDF2();
    TPBKDF2(TPBKDF2&&) = default;
    TPBKDF2& operator=(TPBKDF2&&) = default;

    std::string Derive(std::size_t length) const;
    const std::string& SaltCopy() const { return salt_; }

private:
    std::string password_;
    int iterations_;
    std::string salt_;
};

} // namespace archive
