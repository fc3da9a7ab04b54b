#include "archive/zlibStreams.h"

namespace archive {

namespace {
constexpr int kRawWindowBits = -MAX_WBITS;
constexpr int kMemoryLevel = 8;
} // namespace

TRawDeflater::TRawDeflater(int level) {
    if (::deflateInit2(&stream_, level, Z_DEFLATED, kRawWindowBits, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        throw ECompressionError("error");
}

TRawDeflater::~TRawDeflater() {
    ::deflateEnd(&stream_);
}

void TRawDeflater::DeflateBlock(const char* input, std::size_t count, bool last, std::vector<char>& output) {
    // n + n/10 + 12, rounded up to 256: one call suffices for almost every block; more calls drain the rest.
    output.resize(((count + count / 10 + 12) + 255) / 256 * 256);
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input));
    stream_.avail_in = static_cast<uInt>(count);
    std::size_t produced = 0;
    for (;;) {
        stream_.next_out = reinterpret_cast<Bytef*>(output.data() + produced);
        stream_.avail_out = static_cast<uInt>(output.size() - produced);
        const int result = ::deflate(&stream_, last ? Z_FINISH : Z_SYNC_FLUSH);
        if (result < 0 && result != Z_BUF_ERROR)
            throw ECompressionError("error");
        produced = output.size() - stream_.avail_out;
        if (stream_.avail_out != 0 || result == Z_STREAM_END)
            break;
        output.resize(output.size() * 2);
    }
    output.resize(produced);
}

std::uint64_t DeflateBound(std::uint64_t size, std::uint64_t blockSize) {
    // compressBound covers one call; every sync flush adds an empty stored block and block headers.
    const std::uint64_t blocks = blockSize == 0 ? 1 : size / blockSize + 1;
    return ::compressBound(static_cast<uLong>(size)) + blocks * 16;
}

TRawInflater::TRawInflater() {
    if (::inflateInit2(&stream_, kRawWindowBits) != Z_OK)
        throw EDecompressionError("error");
}

TRawInflater::~TRawInflater() {
    ::inflateEnd(&stream_);
}

void TRawInflater::SetInput(const char* input, std::size_t count) {
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input));
    stream_.avail_in = static_cast<uInt>(count);
}

TRawInflater::Result TRawInflater::Inflate(char* output, std::size_t capacity, std::size_t& produced) {
    stream_.next_out = reinterpret_cast<Bytef*>(output);
    stream_.avail_out = static_cast<uInt>(capacity);
    const int result = ::inflate(&stream_, Z_NO_FLUSH);
    produced = capacity - stream_.avail_out;
    if (result == Z_STREAM_END)
        return Result::StreamEnd;
    if (result == Z_OK || result == Z_BUF_ERROR)
        return Result::NeedInput;
    throw EDecompressionError("error");
}

} // namespace archive
