#pragma once

#include "platform/exception.h"

#include <cstdint>
#include <vector>
#include <zlib.h>

// Raw Deflate streams (no zlib header, no checksum trailer), the form ZIP entries hold.
namespace archive {

class ECompressionError : public platform::Exception {
public:
    using Exception::Exception;
};

class EDecompressionError : public platform::Exception {
public:
    using Exception::Exception;
};

class TRawDeflater {
public:
    explicit TRawDeflater(int level);
    ~TRawDeflater();
    TRawDeflater(const TRawDeflater&) = delete;
    TRawDeflater& operator=(const TRawDeflater&) = delete;

    // Compresses one block into `output` (replacing its content): Z_SYNC_FLUSH ends a block that is
    // not the last, Z_FINISH the last one.
    void DeflateBlock(const char* input, std::size_t count, bool last, std::vector<char>& output);

private:
    z_stream stream_{};
};

// The most a source of `size` bytes can grow to when deflated in blocks of `blockSize`.
std::uint64_t DeflateBound(std::uint64_t size, std::uint64_t blockSize);

class TRawInflater {
public:
    enum class Result { NeedInput, StreamEnd };

    TRawInflater();
    ~TRawInflater();
    TRawInflater(const TRawInflater&) = delete;
    TRawInflater& operator=(const TRawInflater&) = delete;

    void SetInput(const char* input, std::size_t count);
    // Inflates into the `capacity` bytes at `output` and sets `produced`; NeedInput once the input is
    // used up. Corrupt data raises EDecompressionError.
    Result Inflate(char* output, std::size_t capacity, std::size_t& produced);

private:
    z_stream stream_{};
};

} // namespace archive
