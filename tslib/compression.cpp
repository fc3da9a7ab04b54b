#include "tslib/compression.h"

#include "platform/catalogue.h"
#include "platform/numberText.h"
#include "platform/textFormat.h"
#include "tslib/errors.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <vector>
#include <zlib.h>

namespace tslib {

namespace {

constexpr std::size_t kBlockSize = 65536;

[[noreturn]] void ZlibFailure(const z_stream& stream, int code) {
    const char* text = stream.msg ? stream.msg : zError(code);
    throw EZlibError(platform::tr("Compressed data error") + ": " + text);
}

void WriteOut(std::ostream& dest, const unsigned char* data, std::size_t size) {
    dest.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!dest)
        throw platform::Exception(platform::tr("Stream write error"));
}

std::size_t ReadBlock(std::istream& source, std::vector<unsigned char>& block) {
    source.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size()));
    return static_cast<std::size_t>(source.gcount());
}

int InitDeflate(z_stream& stream) {
    return deflateInit(&stream, Z_DEFAULT_COMPRESSION);
}

int InitInflate(z_stream& stream) {
    return inflateInit(&stream);
}

// One zlib state and one pair of blocks per thread, reset at the start of every stream. Setting up a
// compressor takes about 400 KiB; taken and freed for every series section, that memory went back to
// the kernel and was fetched again each time, which made the first save of a process several times
// slower than the next.
template <int (*Init)(z_stream&), int (*Reset)(z_streamp), int (*End)(z_streamp)> class ZlibState {
public:
    static ZlibState& Fresh() {
        thread_local ZlibState state;
        if (const int code = Reset(&state.stream); code != Z_OK)
            ZlibFailure(state.stream, code);
        // The reset keeps the input of the last stream, which may have ended half-way.
        state.stream.next_in = nullptr;
        state.stream.avail_in = 0;
        return state;
    }
    ~ZlibState() { End(&stream); }
    ZlibState(const ZlibState&) = delete;
    ZlibState& operator=(const ZlibState&) = delete;
    z_stream stream{};
    std::vector<unsigned char> in = std::vector<unsigned char>(kBlockSize);
    std::vector<unsigned char> out = std::vector<unsigned char>(kBlockSize);

private:
    ZlibState() {
        if (const int code = Init(stream); code != Z_OK)
            ZlibFailure(stream, code);
    }
};

using Deflater = ZlibState<InitDeflate, deflateReset, deflateEnd>;
using Inflater = ZlibState<InitInflate, inflateReset, inflateEnd>;

// The loops of both directions, fed by `read` (fills a block, returns the bytes read) and emptied by
// `write` (data, size), so that streams and texts in memory go through the same calls of zlib.
template <typename Read, typename Write> void Deflate(Read read, Write write) {
    Deflater& deflater = Deflater::Fresh();
    z_stream& z = deflater.stream;
    std::vector<unsigned char>& in = deflater.in;
    std::vector<unsigned char>& out = deflater.out;
    bool finished = false;
    while (!finished) {
        const std::size_t bytes = read(in);
        const bool last = bytes < kBlockSize;
        z.next_in = in.data();
        z.avail_in = static_cast<uInt>(bytes);
        int code = Z_OK;
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            code = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            if (code == Z_STREAM_ERROR)
                ZlibFailure(z, code);
            write(out.data(), out.size() - z.avail_out);
        } while (z.avail_out == 0 || z.avail_in > 0);
        finished = last && code == Z_STREAM_END;
    }
}

// Returns the bytes read beyond the end of the zlib stream.
template <typename Read, typename Write>
std::size_t Inflate(Read read, Write write, std::uint64_t outputLimit) {
    Inflater& inflater = Inflater::Fresh();
    z_stream& z = inflater.stream;
    std::vector<unsigned char>& in = inflater.in;
    std::vector<unsigned char>& out = inflater.out;
    int code = Z_OK;
    while (code != Z_STREAM_END) {
        if (z.avail_in == 0) {
            const std::size_t bytes = read(in);
            if (bytes == 0)
                throw EZlibError(platform::tr("Compressed data error") + ": " +
                                 platform::tr("unexpected end of compressed data"));
            z.next_in = in.data();
            z.avail_in = static_cast<uInt>(bytes);
        }
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        code = inflate(&z, Z_NO_FLUSH);
        if (code != Z_OK && code != Z_STREAM_END)
            ZlibFailure(z, code == Z_BUF_ERROR ? Z_DATA_ERROR : code);
        if (z.total_out > outputLimit)
            throw EZlibError(
                platform::tr("Compressed data error") + ": " +
                platform::formatText(platform::tr("more than %s bytes of decompressed data"),
                                     platform::formatInteger(static_cast<std::int64_t>(outputLimit))));
        if (z.total_out > kCompressionRatioFloor && z.total_out / kMaxCompressionRatio > z.total_in)
            throw EZlibError(platform::tr("Compressed data error") + ": " +
                             platform::formatText(platform::tr("the data inflates more than %s times"),
                                                  platform::formatInteger(kMaxCompressionRatio)));
        write(out.data(), out.size() - z.avail_out);
    }
    return z.avail_in;
}

// Blocks of a text in memory, as a stream would give them.
class BlockReader {
public:
    explicit BlockReader(std::string_view data) : data_(data) {}
    std::size_t operator()(std::vector<unsigned char>& block) {
        const std::size_t bytes = std::min(block.size(), data_.size());
        std::copy_n(data_.begin(), bytes, block.begin());
        data_.remove_prefix(bytes);
        return bytes;
    }

private:
    std::string_view data_;
};

} // namespace

void CompressStream(std::istream& source, std::ostream& dest) {
    Deflate([&source](std::vector<unsigned char>& block) { return ReadBlock(source, block); },
            [&dest](const unsigned char* data, std::size_t size) { WriteOut(dest, data, size); });
}

void DecompressStream(std::istream& source, std::ostream& dest, std::uint64_t outputLimit) {
    const std::size_t unread = Inflate(
        [&source](std::vector<unsigned char>& block) { return ReadBlock(source, block); },
        [&dest](const unsigned char* data, std::size_t size) { WriteOut(dest, data, size); }, outputLimit);
    // Hand back what was read beyond the end of the zlib stream.
    if (unread > 0) {
        source.clear();
        source.seekg(-static_cast<std::streamoff>(unread), std::ios::cur);
    }
}

std::string CompressBytes(std::string_view data) {
    std::string compressed;
    Deflate(BlockReader(data), [&compressed](const unsigned char* bytes, std::size_t size) {
        compressed.append(reinterpret_cast<const char*>(bytes), size);
    });
    return compressed;
}

std::string DecompressBytes(std::string_view data, std::uint64_t outputLimit) {
    std::string text;
    Inflate(
        BlockReader(data),
        [&text](const unsigned char* bytes, std::size_t size) {
            text.append(reinterpret_cast<const char*>(bytes), size);
        },
        outputLimit);
    return text;
}

} // namespace tslib
