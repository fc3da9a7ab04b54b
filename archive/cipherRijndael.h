#pragma once

#include "archive/cipher.h"

// AES (Rijndael with 16-byte blocks) as a cipher coder.
namespace archive {

class TCipher_Rijndael : public TCipher {
public:
    // Not yet keyed: InitKey or SetKey before coding.
    TCipher_Rijndael();
    // Keyed with `key`, which is then replaced by its encryption (see InitKey).
    explicit TCipher_Rijndael(std::string& key);

    static TCipherContext CipherContext() { return {16, 32, 480}; }

    int Rounds() const { return rounds_; }

    void EncryptBlock(std::uint8_t* block) override;
    void DecryptBlock(std::uint8_t* block) override;
    // Up to 16 bytes take 10 rounds, up to 24 bytes 12 and longer keys 14; a key between those sizes
    // is padded with zero bytes.
    void SetKey(const std::uint8_t* key, std::size_t size, const std::uint8_t* vector) override;

private:
    int rounds_ = 0;
};

} // namespace archive
