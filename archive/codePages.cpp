#include "archive/codePages.h"

#include "archive/wideFiles.h"

#include <cerrno>
#include <iconv.h>
#include <map>
#include <mutex>

namespace archive {

namespace {

std::string iconvName(unsigned codePage) {
    if (codePage == CP_DEFAULT)
        codePage = codePageSettings().ansiCodePage;
    switch (codePage) {
    case CP_UTF7:
        return "UTF-7";
    case CP_UTF8:
        return "UTF-8";
    default:
        return "CP" + std::to_string(codePage);
    }
}

// iconv descriptors are costly to open; names are converted entry by entry, so keep them.
class Converters {
public:
    ~Converters() {
        for (auto& [key, cd] : open_)
            ::iconv_close(cd);
    }

    // Runs `input` through the conversion; false when a sequence cannot be converted.
    bool convert(const std::string& to, const std::string& from, std::string_view input, std::string& output,
                 std::size_t& failedAt) {
        const std::lock_guard lock(mutex_);
        iconv_t cd = descriptor(to, from);
        if (cd == reinterpret_cast<iconv_t>(-1))
            return false;
        ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
        output.clear();
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char buffer[4096];
        for (;;) {
            char* out = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t result = inLeft == 0 ? ::iconv(cd, nullptr, nullptr, &out, &outLeft)
                                                   : ::iconv(cd, &in, &inLeft, &out, &outLeft);
            output.append(buffer, static_cast<std::size_t>(out - buffer));
            if (result != static_cast<std::size_t>(-1)) {
                if (inLeft == 0)
                    return true;
                continue;
            }
            if (errno == E2BIG)
                continue;
            failedAt = input.size() - inLeft;
            return false;
        }
    }

private:
    iconv_t descriptor(const std::string& to, const std::string& from) {
        const auto key = to + "<" + from;
        auto found = open_.find(key);
        if (found == open_.end())
            found = open_.emplace(key, ::iconv_open(to.c_str(), from.c_str())).first;
        return found->second;
    }

    std::mutex mutex_;
    std::map<std::string, iconv_t> open_;
};

Converters& converters() {
    static Converters instance;
    return instance;
}

std::string utf16Bytes(WideStringView text) {
    std::string bytes;
    bytes.reserve(text.size() * 2);
    for (const char16_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

WideString fromUtf16Bytes(std::string_view bytes) {
    WideString text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) |
                                      (static_cast<unsigned char>(bytes[i + 1]) << 8));
    return text;
}

std::string convertBytes(std::string_view bytes, unsigned fromPage, unsigned toPage) {
    std::string out;
    std::size_t failedAt = 0;
    if (!converters().convert(iconvName(toPage), iconvName(fromPage), bytes, out, failedAt))
        return std::string(bytes);
    return out;
}

} // namespace

CodePageSettings& codePageSettings() {
    static CodePageSettings settings;
    return settings;
}

std::optional<std::string> TryToCodePage(WideStringView text, unsigned codePage) {
    if (codePage == CP_UTF8)
        return Utf8Encode(text);
    std::string out;
    std::size_t failedAt = 0;
    if (!converters().convert(iconvName(codePage), "UTF-16LE", utf16Bytes(text), out, failedAt))
        return std::nullopt;
    return out;
}

std::string UniToCodePage(WideStringView text, unsigned codePage) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        // Convert the longest convertible run, then put "?" for the character that stopped it.
        std::string piece;
        std::size_t failedAt = 0;
        const bool done = converters().convert(iconvName(codePage), "UTF-16LE", utf16Bytes(text.substr(i)),
                                               piece, failedAt);
        out += piece;
        if (done)
            break;
        out += '?';
        i += failedAt / 2 + 1;
        if (i < text.size() && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF && text[i] >= 0xDC00 &&
            text[i] <= 0xDFFF)
            ++i;
    }
    return out;
}

WideString UniFromCodePage(std::string_view bytes, unsigned codePage) {
    if (codePage == CP_UTF8)
        return Utf8Decode(bytes);
    std::string out;
    std::size_t failedAt = 0;
    if (converters().convert("UTF-16LE", iconvName(codePage), bytes, out, failedAt))
        return fromUtf16Bytes(out);
    if (codePage == CP_UTF7)
        throw ETntGeneralError("Invalid UTF7");
    // Byte by byte, so that one meaningless byte does not cost the rest of the text.
    WideString text;
    for (const char byte : bytes) {
        std::string one;
        if (converters().convert("UTF-16LE", iconvName(codePage), std::string_view(&byte, 1), one,
                                 failedAt) &&
            one.size() == 2)
            text += fromUtf16Bytes(one);
        else
            text += static_cast<char16_t>(static_cast<unsigned char>(byte));
    }
    return text;
}

std::string AnsiToOem(std::string_view bytes) {
    return convertBytes(bytes, codePageSettings().ansiCodePage, codePageSettings().oemCodePage);
}

std::string OemToAnsi(std::string_view bytes) {
    return convertBytes(bytes, codePageSettings().oemCodePage, codePageSettings().ansiCodePage);
}

} // namespace archive
