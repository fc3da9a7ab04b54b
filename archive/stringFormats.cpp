#include "archive/stringFormats.h"

#include "platform/textFormat.h"

#include <cctype>
#include <cstring>
#include <initializer_list>
#include <map>
#include <optional>

namespace archive {

namespace {

constexpr std::string_view kHexUpper = "0123456789ABCDEFX$ abcdefhHx()[]{},;:-_/\\*+\"'\t\n\r";
constexpr std::string_view kHexLower = "0123456789abcdefX$ ABCDEFhHx()[]{},;:-_/\\*+\"'\t\n\r";
constexpr std::string_view kMime64 =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/= $()[]{},;:-_\\*\"'\t\n\r";
constexpr std::string_view kUU = "`!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_ \t\n\r";
constexpr std::string_view kXX =
    "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz \"()[]'\t\n\r";

// Hex digits, then the prefix characters X and $.
constexpr std::size_t kHexSymbols = 18;
constexpr std::size_t kMimeSymbols = 64;
constexpr std::size_t kUUSymbols = 64;
// The longest line of uuencode and xxencode, in bytes.
constexpr int kUULine = 45;

char upper(char c) {
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

bool allIn(std::string_view text, std::string_view table) {
    return text.find_first_not_of(table) == std::string_view::npos;
}

[[noreturn]] void raiseInvalidText(const TStringFormat& format) {
    throw EStringFormat(platform::formatText("Input is not an valid %s Format.", format.DisplayName()));
}

// Three bytes to four 6-bit symbols of `alphabet`, the last group filled with zero bits; `pad` marks
// the symbols of a short group that carry no data.
std::string encodeGroups(std::string_view data, std::string_view alphabet, char pad) {
    std::string text;
    for (std::size_t i = 0; i < data.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, data.size() - i);
        std::uint32_t bits = 0;
        for (std::size_t k = 0; k < 3; ++k)
            bits = bits << 8 | (k < n ? static_cast<unsigned char>(data[i + k]) : 0u);
        for (std::size_t k = 0; k < 4; ++k)
            text += pad != '\0' && k > n ? pad : alphabet[bits >> (18 - 6 * k) & 63];
    }
    return text;
}

// uuencode and xxencode bodies: per line a count symbol and the groups of up to 45 bytes, lines
// following one another. Nothing when the text does not follow its counts.
std::optional<std::string> decodeLines(std::string_view text, std::string_view table) {
    const std::string_view symbols = table.substr(0, kUUSymbols);
    const std::string_view spacing = table.substr(kUUSymbols);
    std::string data;
    std::size_t i = 0;
    for (;;) {
        while (i < text.size() && spacing.find(text[i]) != std::string_view::npos)
            ++i;
        if (i == text.size())
            return data;
        const std::size_t count = symbols.find(text[i++]);
        if (count == std::string_view::npos || count > kUULine)
            return std::nullopt;
        std::string line;
        for (std::size_t group = 0; group < (count + 2) / 3; ++group) {
            std::uint32_t bits = 0;
            for (int k = 0; k < 4; ++k) {
                std::size_t value = std::string_view::npos;
                while (i < text.size() && (value = symbols.find(text[i++])) == std::string_view::npos) {
                }
                if (value == std::string_view::npos)
                    return std::nullopt;
                bits = bits << 6 | static_cast<std::uint32_t>(value);
            }
            line += static_cast<char>(bits >> 16);
            line += static_cast<char>(bits >> 8);
            line += static_cast<char>(bits);
        }
        data.append(line, 0, count);
    }
}

class Registry {
public:
    Registry() {
        for (const TStringFormat* format :
             std::initializer_list<const TStringFormat*>{&copy_, &hex_, &hexl_, &mime64_, &uu_, &xx_})
            Add(*format);
    }
    void Add(const TStringFormat& format) { formats_[format.FormatId()] = &format; }
    const TStringFormat* Find(int id) const {
        const auto found = formats_.find(id == fmtDEFAULT ? fmtMIME64 : id);
        return found == formats_.end() ? nullptr : found->second;
    }

private:
    TStringFormat copy_;
    TStringFormat_HEX hex_;
    TStringFormat_HEXL hexl_;
    TStringFormat_MIME64 mime64_;
    TStringFormat_UU uu_;
    TStringFormat_XX xx_;
    std::map<int, const TStringFormat*> formats_;
};

Registry& registry() {
    static Registry formats;
    return formats;
}

const TStringFormat& formatOf(int id) {
    const TStringFormat* format = FindStringFormat(id);
    if (!format)
        throw EStringFormat(platform::formatText("String Format \"%d\" not exists.", id));
    return *format;
}

std::int64_t lengthOf(const char* bytes, std::int64_t len) {
    return len < 0 ? static_cast<std::int64_t>(std::strlen(bytes)) : len;
}

} // namespace

std::string TStringFormat::TextToBinary(std::string_view text) const {
    return std::string(text);
}

std::string TStringFormat::BinaryToText(std::string_view data) const {
    return std::string(data);
}

std::string TStringFormat::DisplayName() const {
    return "copy Input to Output";
}

int TStringFormat::FormatId() const {
    return fmtCOPY;
}

bool TStringFormat::IsValidText(std::string_view, bool) const {
    return true;
}

std::string TStringFormat_HEX::TextToBinary(std::string_view text) const {
    const std::string_view symbols = Alphabet().substr(0, kHexSymbols);
    std::string data;
    int high = -1;
    bool restarted = false;
    for (const char c : text) {
        // Digits in either case: the lower-case format reads its own output too.
        std::size_t value = 0;
        while (value < symbols.size() && upper(symbols[value]) != upper(c))
            ++value;
        if (value == symbols.size())
            continue;
        if (value >= 16) {
            // A 0x or $ prefix: what came before it was no data.
            if (!restarted) {
                data.clear();
                high = -1;
                restarted = true;
            }
            continue;
        }
        if (high < 0) {
            high = static_cast<int>(value);
        } else {
            data += static_cast<char>(high << 4 | static_cast<int>(value));
            high = -1;
        }
    }
    return data;
}

std::string TStringFormat_HEX::BinaryToText(std::string_view data) const {
    const std::string_view digits = Alphabet();
    std::string text;
    text.reserve(2 * data.size());
    for (const char c : data) {
        const auto byte = static_cast<unsigned char>(c);
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

std::string TStringFormat_HEX::DisplayName() const {
    return "Hexadecimal";
}

int TStringFormat_HEX::FormatId() const {
    return fmtHEX;
}

bool TStringFormat_HEX::IsValidText(std::string_view value, bool fromText) const {
    return !fromText || allIn(value, Alphabet());
}

std::string_view TStringFormat_HEX::Alphabet() const {
    return kHexUpper;
}

std::string TStringFormat_HEXL::DisplayName() const {
    return "Hexadecimal lowercase";
}

int TStringFormat_HEXL::FormatId() const {
    return fmtHEXL;
}

std::string_view TStringFormat_HEXL::Alphabet() const {
    return kHexLower;
}

std::string TStringFormat_MIME64::TextToBinary(std::string_view text) const {
    const std::string_view symbols = Alphabet().substr(0, kMimeSymbols);
    std::string kept;
    for (const char c : text)
        if (c == '=' || symbols.find(c) != std::string_view::npos)
            kept += c;
    kept.append((4 - kept.size() % 4) % 4, '=');
    std::string data;
    for (std::size_t i = 0; i < kept.size(); i += 4) {
        std::uint32_t bits = 0;
        int present = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            const std::size_t value = symbols.find(kept[i + k]);
            present += value != std::string_view::npos ? 1 : 0;
            bits = bits << 6 | (value != std::string_view::npos ? static_cast<std::uint32_t>(value) : 0u);
        }
        // Four symbols carry three bytes, three carry two, two carry one.
        for (int k = 0; k < present - 1; ++k)
            data += static_cast<char>(bits >> (16 - 8 * k));
    }
    return data;
}

std::string TStringFormat_MIME64::BinaryToText(std::string_view data) const {
    return encodeGroups(data, Alphabet(), '=');
}

std::string TStringFormat_MIME64::DisplayName() const {
    return "MIME Base 64";
}

int TStringFormat_MIME64::FormatId() const {
    return fmtMIME64;
}

std::string_view TStringFormat_MIME64::Alphabet() const {
    return kMime64;
}

std::string TStringFormat_UU::TextToBinary(std::string_view text) const {
    auto data = decodeLines(text, Alphabet());
    if (!data)
        raiseInvalidText(*this);
    return *data;
}

std::string TStringFormat_UU::BinaryToText(std::string_view data) const {
    const std::string_view symbols = Alphabet();
    std::string text;
    for (std::size_t i = 0; i < data.size(); i += kUULine) {
        const std::string_view line = data.substr(i, kUULine);
        text += symbols[line.size()];
        text += encodeGroups(line, symbols, '\0');
    }
    return text;
}

std::string TStringFormat_UU::DisplayName() const {
    return "UU Coding";
}

int TStringFormat_UU::FormatId() const {
    return fmtUU;
}

bool TStringFormat_UU::IsValidText(std::string_view value, bool fromText) const {
    return !fromText || (allIn(value, Alphabet()) && decodeLines(value, Alphabet()).has_value());
}

std::string_view TStringFormat_UU::Alphabet() const {
    return kUU;
}

std::string TStringFormat_XX::DisplayName() const {
    return "XX Coding";
}

int TStringFormat_XX::FormatId() const {
    return fmtXX;
}

std::string_view TStringFormat_XX::Alphabet() const {
    return kXX;
}

const TStringFormat* FindStringFormat(int id) {
    return registry().Find(id);
}

void RegisterStringFormat(const TStringFormat& format) {
    registry().Add(format);
}

std::string BinaryToFormat(const void* data, std::int64_t len, int id) {
    const auto* bytes = static_cast<const char*>(data);
    len = lengthOf(bytes, len);
    if (len == 0)
        return {};
    const TStringFormat& format = formatOf(id);
    const std::string_view input(bytes, static_cast<std::size_t>(len));
    if (!format.IsValidText(input, false))
        throw EStringFormat(
            platform::formatText("Input can not be convert to %s Format.", format.DisplayName()));
    return format.BinaryToText(input);
}

std::string FormatToBinary(const char* text, std::int64_t len, int id) {
    len = lengthOf(text, len);
    if (len == 0)
        return {};
    const TStringFormat& format = formatOf(id);
    const std::string_view input(text, static_cast<std::size_t>(len));
    if (!format.IsValidText(input, true))
        raiseInvalidText(format);
    return format.TextToBinary(input);
}

} // namespace archive
