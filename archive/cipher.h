#pragma once

#include "archive/protection.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Block ciphers as coders: keying, the starting vector and feedback, and the chaining modes that turn
// a block cipher into a coder of data of any length.
namespace archive {

class ECipherException : public platform::Exception {
public:
    ECipherException(int errorCode, const std::string& message) : Exception(message), errorCode_(errorCode) {}
    int ErrorCode() const { return errorCode_; }

private:
    int errorCode_;
};

inline constexpr int errKeySize = 2;
inline constexpr int errNotInitialized = 3;

// The chaining modes; the last three are message-authentication variants of the first, second and
// third that leave the data as it is and keep their result in the feedback.
enum class TCipherMode : std::uint8_t {
    cmCTS,
    cmCBC,
    cmCFB,
    cmOFB,
    cmCTR,
    cmECB,
    cmCTSMAC,
    cmCBCMAC,
    cmCFBMAC
};

struct TCipherContext {
    std::size_t BlockSize;
    std::size_t KeySize;
    std::size_t ScheduleSize;
};

class TCipher : public TProtection {
public:
    ~TCipher() override;

    // Off: keys longer than the cipher takes are cut. On: they raise error code 2.
    static inline bool CheckCipherKeySize = false;

    const TCipherContext& Context() const { return context_; }
    TCipherMode Mode() const { return mode_; }
    void SetMode(TCipherMode mode) { mode_ = mode; }
    bool HasKey() const { return (flags_ & 1) != 0; }
    bool Initialized() const { return (flags_ & 2) != 0; }
    const std::vector<std::uint8_t>& Vector() const { return vector_; }
    const std::vector<std::uint8_t>& Feedback() const { return feedback_; }

    // Keys the cipher with the first bytes of `key` (as many as it takes), then replaces the caller's
    // copy of the key by its encryption, so that the plain key does not linger. `vector`: a block, or
    // nullptr for the encryption of the present vector.
    void InitKey(std::string& key, const std::uint8_t* vector = nullptr);
    // `source` and `dest` may be the same buffer.
    void EncryptData(const void* source, void* dest, std::size_t length);
    void DecryptData(const void* source, void* dest, std::size_t length);

    virtual void SetFlag(int index, bool value);
    virtual void FinishInit(const std::uint8_t* vector);
    virtual void EncryptBlock(std::uint8_t* block) = 0;
    virtual void DecryptBlock(std::uint8_t* block) = 0;
    virtual void SetKey(const std::uint8_t* key, std::size_t size, const std::uint8_t* vector) = 0;
    // Back to the starting vector and to the first block of the counter.
    virtual void ResetFeedback();
    // Forgets the key: flags cleared, every buffer overwritten.
    virtual void Burn();

    void BeginCoding(TPAction action) override;
    void EndCoding(TPAction action) override;
    void CodeBlock(std::uint8_t* buffer, std::size_t size, TPAction action) override;

protected:
    TCipher(const TCipherContext& context, std::string_view className);
    // Raises error code 2 for a key longer than the cipher takes while the check is on.
    void CheckKeySize(std::size_t size) const;
    std::vector<std::uint32_t>& Schedule() { return schedule_; }

private:
    void CheckInitialized() const;
    void Code(const std::uint8_t* in, std::uint8_t* out, std::size_t length, bool encrypt);
    // The block-chained modes: CBC feeds each cipher block back as it is; CTS (`foldFeedback`) XORs it
    // into the feedback.
    void CodeChained(const std::uint8_t* in, std::uint8_t* out, std::size_t length, bool encrypt,
                     bool foldFeedback);
    void CodeCFB(const std::uint8_t* in, std::uint8_t* out, std::size_t length, bool encrypt);
    void CodeOFB(const std::uint8_t* in, std::uint8_t* out, std::size_t length);
    void CodeCTR(const std::uint8_t* in, std::uint8_t* out, std::size_t length);
    void CodeECB(const std::uint8_t* in, std::uint8_t* out, std::size_t length, bool encrypt);
    // A final part block: XORed with the encryption of the feedback.
    void CodeTail(const std::uint8_t* in, std::uint8_t* out, std::size_t length);
    // The byte-wide feedback of the two 8-bit modes: the register moves up one byte and takes `byte`.
    void ShiftIn(std::uint8_t byte);

    TCipherContext context_;
    std::string className_;
    std::uint8_t flags_ = 0;
    TCipherMode mode_ = TCipherMode::cmCTS;
    std::vector<std::uint8_t> vector_;
    std::vector<std::uint8_t> feedback_;
    std::vector<std::uint8_t> buffer_;
    std::vector<std::uint32_t> schedule_;
    std::vector<std::uint8_t> counter_;
    std::vector<std::uint8_t> keystream_;
    std::size_t keystreamPos_ = 0;
};

} // namespace archive
