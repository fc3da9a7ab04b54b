#pragma once

#include "archive/wideText.h"

#include <optional>
#include <string>
#include <string_view>

// 8-bit text in a code page. Windows takes the ANSI and OEM code pages from the system; here they
// are explicit process-wide settings (Western defaults), converted with iconv.
namespace archive {

inline constexpr unsigned CP_DEFAULT = 0; // the ANSI code page of the settings
inline constexpr unsigned CP_UTF7 = 65000;
inline constexpr unsigned CP_UTF8 = 65001;

struct CodePageSettings {
    unsigned ansiCodePage = 1252;
    unsigned oemCodePage = 437;
};

// The one process-wide instance: change it at start-up or in tests only.
CodePageSettings& codePageSettings();

// The text in the code page, or nullopt when a character has no form there.
std::optional<std::string> TryToCodePage(WideStringView text, unsigned codePage);

// As above, with "?" for every character that has no form there (the platform's best fit).
std::string UniToCodePage(WideStringView text, unsigned codePage);

// Bytes of the code page as text; a byte without a meaning there stands for itself (Latin-1).
// UTF-7 input that breaks the RFC raises ETntGeneralError "Invalid UTF7".
WideString UniFromCodePage(std::string_view bytes, unsigned codePage);

// The stored form of an ANSI name in the OEM code page and back (names that cannot be converted
// stay as they are).
std::string AnsiToOem(std::string_view bytes);
std::string OemToAnsi(std::string_view bytes);

} // namespace archive
