#pragma once

#include <string>
#include <string_view>

// Text of the archive component: names are UTF-16 throughout, as on the platform the component
// was designed for; UTF-8 is what the file system and zlib's callers see.
namespace archive {

using WideString = std::u16string;
using WideStringView = std::u16string_view;

// Standard UTF-8; a lone surrogate is written as its own three-byte form so that no name is lost.
std::string Utf8Encode(WideStringView text);

// Decodes UTF-8 leniently: three-byte surrogate forms are taken as the code unit they encode, and a
// byte that starts no valid sequence stands for itself (as Latin-1), so nothing is dropped.
WideString Utf8Decode(std::string_view bytes);

// Per-character Unicode case mapping, independent of the C locale.
WideString UniUpperCase(WideStringView text);
WideString UniLowerCase(WideStringView text);
char16_t UniUpperChar(char16_t c);

// Swaps the two bytes of every code unit up to the first zero unit (big- to little-endian).
WideString UniSwapBytes(WideStringView text);

enum ReplaceFlags : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };

// Replaces the first occurrence of `oldPattern`, or all with rfReplaceAll; rfIgnoreCase compares
// upper-cased copies. With `wholeWord` a match counts only between word boundaries.
WideString UniStringReplace(WideStringView text, WideStringView oldPattern, WideStringView newPattern,
                            unsigned flags, bool wholeWord);

} // namespace archive
