#include "archive/cipher.h"

#include "archive/secureRandom.h"
#include "platform/textFormat.h"

#include <algorithm>
#include <cstring>

namespace archive {

namespace {

constexpr std::uint8_t kReadyFlag = 2;
// The counter of counter mode counts over its first eight bytes, lowest byte first.
constexpr std::size_t kCounterBytes = 8;

template <typename T> void overwrite(std::vector<T>& buffer) {
    for (const std::uint8_t pattern : {0xAA, 0x55, 0x00}) {
        std::memset(buffer.data(), pattern, buffer.size() * sizeof(T));
        // Keep the compiler from dropping stores that nothing reads again.
        asm volatile("" : : "r"(buffer.data()) : "memory");
    }
}

} // namespace

TCipher::TCipher(const TCipherContext& context, std::string_view className)
    : context_(context), className_(className), vector_(context.BlockSize), feedback_(context.BlockSize),
      buffer_(context.BlockSize), schedule_(context.ScheduleSize / sizeof(std::uint32_t)),
      counter_(context.BlockSize), keystream_(context.BlockSize) {
    Burn();
}

TCipher::~TCipher() {
    Burn();
}

void TCipher::InitKey(std::string& key, const std::uint8_t* vector) {
    CheckKeySize(key.size());
    SetKey(reinterpret_cast<const std::uint8_t*>(key.data()), std::min(key.size(), context_.KeySize), vector);
    std::string coded(key.size(), '\0');
    EncryptData(key.data(), coded.data(), key.size());
    std::fill(key.begin(), key.end(), '\0');
    key.swap(coded);
    ResetFeedback();
    SetFlag(0, true);
}

void TCipher::CheckKeySize(std::size_t size) const {
    if (CheckCipherKeySize && size > context_.KeySize)
        throw ECipherException(errKeySize,
                               platform::formatText("Length from Encryptionkey is invalid.\r\nKeysize for %s "
                                                    "must be to %d-%d bytes",
                                                    className_, 0, context_.KeySize));
}

void TCipher::SetFlag(int index, bool value) {
    const auto bit = static_cast<std::uint8_t>(1u << index);
    flags_ = value ? (flags_ | bit) : (flags_ & ~bit);
}

void TCipher::FinishInit(const std::uint8_t* vector) {
    if (vector)
        std::copy_n(vector, context_.BlockSize, vector_.begin());
    else
        EncryptBlock(vector_.data());
    feedback_ = vector_;
    SetFlag(1, true);
}

void TCipher::ResetFeedback() {
    if (feedback_ != vector_) {
        buffer_ = feedback_;
        feedback_ = vector_;
    }
    // A stream coded from its start again must meet the same keystream.
    std::fill(counter_.begin(), counter_.end(), 0);
    keystreamPos_ = context_.BlockSize;
}

void TCipher::Burn() {
    flags_ = 0;
    overwrite(vector_);
    overwrite(feedback_);
    overwrite(buffer_);
    overwrite(schedule_);
    overwrite(counter_);
    overwrite(keystream_);
    keystreamPos_ = context_.BlockSize;
}

void TCipher::CheckInitialized() const {
    if ((flags_ & kReadyFlag) == 0)
        throw ECipherException(
            errNotInitialized,
            platform::formatText("%s is not initialized call Init() or InitKey() before.", className_));
}

void TCipher::BeginCoding(TPAction action) {
    CheckInitialized();
    if (action == TPAction::paWipe)
        SecureRandomBytes(feedback_.data(), feedback_.size());
    if (action != TPAction::paCalc)
        ResetFeedback();
    TProtection::BeginCoding(action);
}

void TCipher::EndCoding(TPAction action) {
    TProtection::EndCoding(action);
    if (action == TPAction::paWipe)
        SecureRandomBytes(feedback_.data(), feedback_.size());
    if (action != TPAction::paCalc)
        ResetFeedback();
}

void TCipher::CodeBlock(std::uint8_t* buffer, std::size_t size, TPAction action) {
    if (action == TPAction::paDecode) {
        if (Applies(action))
            DecryptData(buffer, buffer, size);
        TProtection::CodeBlock(buffer, size, action);
    } else {
        TProtection::CodeBlock(buffer, size, action);
        if (Applies(action))
            EncryptData(buffer, buffer, size);
    }
}

void TCipher::EncryptData(const void* source, void* dest, std::size_t length) {
    Code(static_cast<const std::uint8_t*>(source), static_cast<std::uint8_t*>(dest), length, true);
}

void TCipher::DecryptData(const void* source, void* dest, std::size_t length) {
    Code(static_cast<const std::uint8_t*>(source), static_cast<std::uint8_t*>(dest), length, false);
}

void TCipher::Code(const std::uint8_t* in, std::uint8_t* out, std::size_t length, bool encrypt) {
    CheckInitialized();
    switch (mode_) {
    case TCipherMode::cmCTS:
    case TCipherMode::cmCBC:
        return CodeChained(in, out, length, encrypt, mode_ == TCipherMode::cmCTS);
    case TCipherMode::cmCFB:
        return CodeCFB(in, out, length, encrypt);
    case TCipherMode::cmOFB:
        return CodeOFB(in, out, length);
    case TCipherMode::cmCTR:
        return CodeCTR(in, out, length);
    case TCipherMode::cmECB:
        return CodeECB(in, out, length, encrypt);
    case TCipherMode::cmCTSMAC:
    case TCipherMode::cmCBCMAC:
    case TCipherMode::cmCFBMAC: {
        // Both directions run the encryption over the data as it is, so that both end with the same
        // feedback; the data is left unchanged.
        std::vector<std::uint8_t> scratch(length);
        if (mode_ == TCipherMode::cmCFBMAC)
            CodeCFB(in, scratch.data(), length, true);
        else
            CodeChained(in, scratch.data(), length, true, mode_ == TCipherMode::cmCTSMAC);
        if (in != out)
            std::memmove(out, in, length);
        return;
    }
    }
}

void TCipher::CodeChained(const std::uint8_t* in, std::uint8_t* out, std::size_t length, bool encrypt,
                          bool foldFeedback) {
    const std::size_t b = context_.BlockSize;
    std::vector<std::uint8_t> cipherText(b);
    for (; length >= b; length -= b, in += b, out += b) {
        if (encrypt) {
            for (std::size_t i = 0; i < b; ++i)
                buffer_[i] = in[i] ^ feedback_[i];
            EncryptBlock(buffer_.data());
            std::copy_n(buffer_.begin(), b, cipherText.begin());
        } else {
            std::copy_n(in, b, cipherText.begin());
            std::copy_n(in, b, buffer_.begin());
            DecryptBlock(buffer_.data());
            for (std::size_t i = 0; i < b; ++i)
                buffer_[i] ^= feedback_[i];
        }
        std::copy_n(buffer_.begin(), b, out);
        if (foldFeedback)
            for (std::size_t i = 0; i < b; ++i)
                feedback_[i] ^= cipherText[i];
        else
            feedback_ = cipherText;
    }
    CodeTail(in, out, length);
}

void TCipher::CodeCFB(const std::uint8_t* in, std::uint8_t* out, std::size_t length, bool encrypt) {
    for (std::size_t i = 0; i < length; ++i) {
        buffer_ = feedback_;
        EncryptBlock(buffer_.data());
        const std::uint8_t input = in[i];
        out[i] = static_cast<std::uint8_t>(input ^ buffer_[0]);
        ShiftIn(encrypt ? out[i] : input);
    }
}

void TCipher::CodeOFB(const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) {
        buffer_ = feedback_;
        EncryptBlock(buffer_.data());
        out[i] = static_cast<std::uint8_t>(in[i] ^ buffer_[0]);
        ShiftIn(buffer_[0]);
    }
}

void TCipher::CodeCTR(const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
    const std::size_t b = context_.BlockSize;
    for (std::size_t i = 0; i < length;) {
        if (keystreamPos_ == b) {
            for (std::size_t k = 0; k < std::min(kCounterBytes, b) && ++counter_[k] == 0; ++k) {
            }
            std::copy(counter_.begin(), counter_.end(), keystream_.begin());
            EncryptBlock(keystream_.data());
            keystreamPos_ = 0;
        }
        const std::size_t n = std::min(b - keystreamPos_, length - i);
        const std::uint8_t* key = keystream_.data() + keystreamPos_;
        for (std::size_t k = 0; k < n; ++k)
            out[i + k] = static_cast<std::uint8_t>(in[i + k] ^ key[k]);
        i += n;
        keystreamPos_ += n;
    }
}

void TCipher::CodeECB(const std::uint8_t* in, std::uint8_t* out, std::size_t length, bool encrypt) {
    const std::size_t b = context_.BlockSize;
    for (; length >= b; length -= b, in += b, out += b) {
        std::copy_n(in, b, buffer_.begin());
        if (encrypt)
            EncryptBlock(buffer_.data());
        else
            DecryptBlock(buffer_.data());
        std::copy_n(buffer_.begin(), b, out);
    }
    // Encrypting a part block padded with stale work bytes could not be undone: code it as the
    // chained modes do.
    CodeTail(in, out, length);
}

void TCipher::CodeTail(const std::uint8_t* in, std::uint8_t* out, std::size_t length) {
    if (length == 0)
        return;
    buffer_ = feedback_;
    EncryptBlock(buffer_.data());
    for (std::size_t i = 0; i < length; ++i)
        out[i] = static_cast<std::uint8_t>(in[i] ^ buffer_[i]);
}

void TCipher::ShiftIn(std::uint8_t byte) {
    std::copy(feedback_.begin() + 1, feedback_.end(), feedback_.begin());
    feedback_.back() = byte;
}

} // namespace archive
