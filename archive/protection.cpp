#include "archive/protection.h"

#include "archive/stringFormats.h"
#include "archive/wideFiles.h"
#include "archive/wideText.h"

#include <vector>

namespace archive {

namespace {

constexpr std::int64_t kChunk = 4096;

void reportProgress(TProtection& coder, std::int64_t done, std::int64_t total) {
    if (TProtection::Progress)
        TProtection::Progress(coder, done, total);
}

} // namespace

TProtection::TProtection() {
    for (const auto action :
         {TPAction::paEncode, TPAction::paDecode, TPAction::paScramble, TPAction::paCalc, TPAction::paWipe})
        Actions.set(static_cast<std::size_t>(action));
}

void TProtection::SetProtection(std::shared_ptr<TProtection> value) {
    for (const TProtection* link = value.get(); link; link = link->protection_.get())
        if (link == this)
            throw EProtection("Circular Protection detected, Protection Object is invalid.");
    protection_ = std::move(value);
}

void TProtection::BeginCoding(TPAction action) {
    if (protection_)
        protection_->BeginCoding(action);
}

void TProtection::EndCoding(TPAction action) {
    if (protection_)
        protection_->EndCoding(action);
}

void TProtection::CodeBlock(std::uint8_t* buffer, std::size_t size, TPAction action) {
    if (protection_)
        protection_->CodeBlock(buffer, size, action);
}

void TProtection::CodeStream(TStream& source, TStream* dest, TPAction action, std::int64_t count) {
    TStream& target = dest ? *dest : source;
    if (count < 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    std::int64_t readAt = source.Position();
    std::int64_t writeAt = target.Position();
    BeginCoding(action);
    try {
        reportProgress(*this, 0, count);
        std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min(kChunk, count)));
        for (std::int64_t done = 0; done < count;) {
            const std::int64_t n = std::min(kChunk, count - done);
            // Reading and writing keep their own places, so one stream can be coded in place.
            source.SetPosition(readAt);
            source.ReadBuffer(chunk.data(), n);
            readAt += n;
            CodeBlock(chunk.data(), static_cast<std::size_t>(n), action);
            if (action != TPAction::paCalc) {
                target.SetPosition(writeAt);
                target.WriteBuffer(chunk.data(), n);
                writeAt += n;
            }
            done += n;
            reportProgress(*this, done, count);
        }
        reportProgress(*this, 0, 0);
    } catch (...) {
        EndCoding(action);
        throw;
    }
    EndCoding(action);
}

void TProtection::CodeFileByName(const WideString& source, const WideString& dest, TPAction action) {
    const bool inPlace =
        dest.find_first_not_of(u' ') == WideString::npos || UniLowerCase(source) == UniLowerCase(dest);
    if (action == TPAction::paCalc) {
        TTntFileStream input(source, fmOpenRead | fmShareDenyNone);
        CodeStream(input, nullptr, action);
    } else if (inPlace) {
        TTntFileStream file(source, fmOpenReadWrite);
        CodeStream(file, nullptr, action);
    } else {
        TTntFileStream input(source, fmOpenRead | fmShareDenyNone);
        TTntFileStream output(dest, fmCreate);
        CodeStream(input, &output, action);
    }
}

std::string TProtection::CodeText(const std::string& source, TPAction action, int formatId) {
    if (source.empty())
        return {};
    if (action == TPAction::paDecode) {
        std::string data = FormatToBinary(source.data(), static_cast<std::int64_t>(source.size()), formatId);
        CodeMemory(reinterpret_cast<std::uint8_t*>(data.data()), data.size(), action);
        return data;
    }
    std::string data = source;
    CodeMemory(reinterpret_cast<std::uint8_t*>(data.data()), data.size(), action);
    return BinaryToFormat(data.data(), static_cast<std::int64_t>(data.size()), formatId);
}

std::size_t TProtection::CodeMemory(std::uint8_t* buffer, std::size_t size, TPAction action) {
    BeginCoding(action);
    try {
        CodeBlock(buffer, size, action);
    } catch (...) {
        EndCoding(action);
        throw;
    }
    EndCoding(action);
    return size;
}

} // namespace archive
