#pragma once

#include "archive/wideText.h"

#include <cstdint>
#include <string>
#include <string_view>

// How names on disk become the names stored in an archive, and how stored names match masks.
namespace archive {

enum class TAKStorePathMode : std::uint8_t {
    spNoPath = 0,
    spRelativePath = 1,
    spFullPath = 2,
    spFullPathWithDrive = 3
};

// The largest stored name the 16-bit length fields can describe.
inline constexpr std::size_t kMaxStoredNameBytes = 0xFFFF;

WideString WithTrailingBackslash(WideStringView path);
WideString WithoutTrailingBackslash(WideStringView path);
// WithTrailingBackslash of `a`, or of `b` when `a` is empty.
WideString FirstDirWithBackslash(WideStringView a, WideStringView b);
WideString AbsolutePathOf(WideStringView baseDir, WideStringView name, WideStringView defaultDir);
// The name under which a file is stored: "/" separators, no drive (except with spFullPathWithDrive).
WideString StoredNameOf(WideStringView fileName, WideStringView baseDir, TAKStorePathMode mode,
                        WideStringView defaultDir);

// The 8-bit form of a name: the ANSI code page when the name survives the round trip through it
// (result false), else standard UTF-8 (result true). The caller refuses forms above kMaxStoredNameBytes.
// Whole and standard: a name cut at 254 bytes would no longer be the name it was added under (two long
// names could become one), and surrogates encoded one by one are no UTF-8 that other ZIP tools read.
bool EncodeEntryName(WideStringView name, std::string& bytes);
// The text of stored bytes: UTF-8 when they hold well-formed UTF-8 with a byte of 128 or more
// (result true), else the ANSI code page.
bool DecodeEntryName(std::string_view bytes, WideString& name);
// 0 only bytes below 128; 1 well-formed UTF-8 with a byte of 128 or more; 2 not UTF-8.
int Utf8Kind(std::string_view bytes);

// "*" any run (crossing separators), "?" one character; the mask "*.*" matches everything.
bool WildcardMatch(WideStringView name, WideStringView mask, bool ignoreCase);
// The archiver's mask test: "*.*" means "*", and a mask ending in "." wants a name without extension.
bool NameMatchesMask(WideStringView name, WideStringView mask);
// The archiver's attribute test: every hidden, system, volume and directory bit of `attributes` must
// be admitted by `searchAttr`; the other bits do not matter.
bool AttributesMatch(std::int32_t attributes, std::int32_t searchAttr);

// A name with every "/" turned into "\" (as events show names), and back (as names are stored).
WideString WithBackslashes(WideString name);
WideString WithSlashes(WideString name);

bool IsFloppyPath(WideStringView path);
// Only floppy drive letters count: the platform reports no drive types.
bool IsRemovablePath(WideStringView path);
// Removes `dir` (with a trailing separator) and its empty subfolders; never a file, never through a
// symbolic link. True when `dir` no longer exists.
bool RemoveEmptyDirTree(WideStringView dir);
inline std::int64_t WideByteLength(WideStringView s) {
    return 2 * static_cast<std::int64_t>(s.size());
}
std::int32_t AttributesOf(WideStringView path);

} // namespace archive
