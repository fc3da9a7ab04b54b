#pragma once

#include "archive/streams.h"
#include "archive/wideText.h"
#include "platform/exception.h"

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Coders that can be chained one behind another and that drive buffers, streams, files and texts
// through themselves and their chain.
namespace archive {

enum class TPAction : std::uint8_t { paEncode = 0, paDecode = 1, paScramble = 2, paCalc = 3, paWipe = 4 };
using TPActions = std::bitset<128>;

class EProtection : public platform::Exception {
public:
    using Exception::Exception;
};

class TProtection {
public:
    TProtection();
    virtual ~TProtection() = default;
    TProtection(const TProtection&) = delete;
    TProtection& operator=(const TProtection&) = delete;

    // Told (coder, done, total) at the start (0, total), after every chunk and (0, 0) at the end.
    static inline std::function<void(TProtection& coder, std::int64_t done, std::int64_t total)> Progress;

    const std::shared_ptr<TProtection>& Protection() const { return protection_; }
    // Refuses a chain that leads back to this coder.
    void SetProtection(std::shared_ptr<TProtection> value);
    // The actions this coder applies itself; it forwards all of them along the chain. All by default.
    TPActions Actions;
    bool Applies(TPAction action) const { return Actions.test(static_cast<std::size_t>(action)); }

    virtual void BeginCoding(TPAction action);
    virtual void EndCoding(TPAction action);
    virtual void CodeBlock(std::uint8_t* buffer, std::size_t size, TPAction action);
    // `dest` nullptr codes `source` in place; `count` below 0 codes all of `source` from its start.
    virtual void CodeStream(TStream& source, TStream* dest, TPAction action, std::int64_t count = -1);
    // A blank `dest`, or the source's own name in any case, codes the file in place.
    virtual void CodeFileByName(const WideString& source, const WideString& dest, TPAction action);
    // Decoding reads `source` in the text format `formatId` and returns bytes; every other action
    // codes the bytes of `source` and returns them in that format.
    virtual std::string CodeText(const std::string& source, TPAction action, int formatId);
    virtual std::size_t CodeMemory(std::uint8_t* buffer, std::size_t size, TPAction action);

private:
    std::shared_ptr<TProtection> protection_;
};

} // namespace archive
