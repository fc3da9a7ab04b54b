#include "archive/wideText.h"

#include <clocale>
#include <cwctype>
#include <locale.h>

namespace archive {

namespace {

// The C locale knows only ASCII case; the built-in C.UTF-8 locale carries the Unicode tables.
locale_t unicodeLocale() {
    static const locale_t locale = [] {
        locale_t l = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return l ? l : ::newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
    }();
    return locale;
}

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

void appendCodePoint(WideString& out, char32_t cp) {
    if (cp < 0x10000) {
        out += static_cast<char16_t>(cp);
    } else {
        cp -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (cp >> 10));
        out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    }
}

template <typename Map> WideString mapCodePoints(WideStringView text, Map map) {
    WideString out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        appendCodePoint(out, static_cast<char32_t>(map(static_cast<wint_t>(cp))));
    }
    return out;
}

bool isWordBoundary(WideStringView text, std::size_t pos) {
    if (pos >= text.size())
        return true;
    const auto c = static_cast<wint_t>(text[pos]);
    return ::iswspace_l(c, unicodeLocale()) || ::iswpunct_l(c, unicodeLocale());
}

} // namespace

std::string Utf8Encode(WideStringView text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (isHighSurrogate(text[i]) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

WideString Utf8Decode(std::string_view bytes) {
    WideString out;
    out.reserve(bytes.size());
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const auto continuation = [&](std::size_t i) { return i < bytes.size() && (at(i) & 0xC0) == 0x80; };
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char b = at(i);
        std::size_t length = 0;
        char32_t cp = 0;
        if (b < 0x80) {
            length = 1;
            cp = b;
        } else if (b >= 0xC2 && b <= 0xDF && continuation(i + 1)) {
            length = 2;
            cp = ((b & 0x1Fu) << 6) | (at(i + 1) & 0x3Fu);
        } else if (b >= 0xE0 && b <= 0xEF && continuation(i + 1) && continuation(i + 2) &&
                   (b != 0xE0 || at(i + 1) >= 0xA0)) {
            length = 3;
            cp = ((b & 0x0Fu) << 12) | ((at(i + 1) & 0x3Fu) << 6) | (at(i + 2) & 0x3Fu);
        } else if (b >= 0xF0 && b <= 0xF4 && continuation(i + 1) && continuation(i + 2) &&
                   continuation(i + 3) && (b != 0xF0 || at(i + 1) >= 0x90) &&
                   (b != 0xF4 || at(i + 1) <= 0x8F)) {
            length = 4;
            cp = ((b & 0x07u) << 18) | ((at(i + 1) & 0x3Fu) << 12) | ((at(i + 2) & 0x3Fu) << 6) |
                 (at(i + 3) & 0x3Fu);
        } else {
            length = 1;
            cp = b;
        }
        appendCodePoint(out, cp);
        i += length;
    }
    return out;
}

char16_t UniUpperChar(char16_t c) {
    const auto upper = ::towupper_l(static_cast<wint_t>(c), unicodeLocale());
    return upper <= 0xFFFF ? static_cast<char16_t>(upper) : c;
}

WideString UniUpperCase(WideStringView text) {
    return mapCodePoints(text, [](wint_t c) { return ::towupper_l(c, unicodeLocale()); });
}

WideString UniLowerCase(WideStringView text) {
    return mapCodePoints(text, [](wint_t c) { return ::towlower_l(c, unicodeLocale()); });
}

WideString UniSwapBytes(WideStringView text) {
    WideString out;
    for (const char16_t c : text) {
        if (c == 0)
            break;
        out += static_cast<char16_t>(((c & 0xFF) << 8) | (c >> 8));
    }
    return out;
}

WideString UniStringReplace(WideStringView text, WideStringView oldPattern, WideStringView newPattern,
                            unsigned flags, bool wholeWord) {
    if (oldPattern.empty())
        return WideString(text);
    const bool ignoreCase = (flags & rfIgnoreCase) != 0;
    const WideString searchText = ignoreCase ? UniUpperCase(text) : WideString(text);
    const WideString searchPattern = ignoreCase ? UniUpperCase(oldPattern) : WideString(oldPattern);
    WideString out;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t found = searchText.find(searchPattern, pos);
        while (found != WideString::npos && wholeWord) {
            // Before the match: the last character already emitted when the match opens the rest.
            const bool before =
                found == 0 || (found == pos && !out.empty() ? isWordBoundary(out, out.size() - 1)
                                                            : isWordBoundary(text, found - 1));
            if (before && isWordBoundary(text, found + searchPattern.size()))
                break;
            found = searchText.find(searchPattern, found + 1);
        }
        if (found == WideString::npos)
            break;
        out.append(text.substr(pos, found - pos));
        out.append(newPattern);
        pos = found + searchPattern.size();
        if ((flags & rfReplaceAll) == 0)
            break;
    }
    if (pos <= text.size())
        out.append(text.substr(pos));
    return out;
}

} // namespace archive
