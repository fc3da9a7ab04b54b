#pragma once

#include "archive/streams.h"
#include "archive/wideText.h"

#include <cstdint>
#include <memory>
#include <string>

// The file layer under the archive: every name is UTF-16 and becomes a UTF-8 path at the file system.
// Both "\" and "/" separate path parts, so names built the Windows way reach the same files; a name
// with a drive ("C:") or a share ("\\server\share") keeps its drive rules. Share modes are accepted and
// ignored: POSIX files have no mandatory sharing.
namespace archive {

class ETntGeneralError : public platform::Exception {
public:
    using Exception::Exception;
};

class ETntInternalError : public platform::Exception {
public:
    using Exception::Exception;
};

// File mode words.
inline constexpr std::uint16_t fmCreate = 0xFFFF;
inline constexpr std::uint16_t fmOpenRead = 0x0000;
inline constexpr std::uint16_t fmOpenWrite = 0x0001;
inline constexpr std::uint16_t fmOpenReadWrite = 0x0002;
inline constexpr std::uint16_t fmShareCompat = 0x0000;
inline constexpr std::uint16_t fmShareExclusive = 0x0010;
inline constexpr std::uint16_t fmShareDenyWrite = 0x0020;
inline constexpr std::uint16_t fmShareDenyRead = 0x0030;
inline constexpr std::uint16_t fmShareDenyNone = 0x0040;

// DOS attribute bits.
inline constexpr std::int32_t faReadOnly = 0x01;
inline constexpr std::int32_t faHidden = 0x02;
inline constexpr std::int32_t faSysFile = 0x04;
inline constexpr std::int32_t faVolumeID = 0x08;
inline constexpr std::int32_t faDirectory = 0x10;
inline constexpr std::int32_t faArchive = 0x20;

inline constexpr char16_t PathDelim = u'/';
inline bool IsPathDelimiter(char16_t c) {
    return c == u'\\' || c == u'/';
}

// The UTF-8 path of a name, "\" turned into "/".
std::string NativePath(WideStringView name);
WideString FromNativePath(const std::string& path);

// A file stream opened by name: fmCreate creates or truncates, any other mode opens an existing file
// with the access of its low bits. Failures raise EFCreateError or EFOpenError with the full path and
// the system's message.
class TTntFileStream : public THandleStream {
public:
    TTntFileStream(WideStringView fileName, std::uint16_t mode);

    // A new empty file with a unique name in `folder` (the system's temporary folder when empty).
    static std::unique_ptr<TTntFileStream> CreateTemporary(WideStringView folder, WideStringView prefix);
    // A new empty file beside `target` that will replace it, named and locked as the temporaries of
    // a save are (platform/temporaryFiles.h); stale ones of the same target left by a killed save go.
    static std::unique_ptr<TTntFileStream> CreateBeside(WideStringView target);

    const WideString& FileName() const { return fileName_; }

private:
    TTntFileStream(int handle, WideString fileName);
    WideString fileName_;
};

// Handles: -1 when the file could not be created or opened.
int UniFileCreate(WideStringView name);
int UniFileOpen(WideStringView name, std::uint16_t mode);
// Creates a file that must not exist yet and never follows a symbolic link in its last part.
int UniFileCreateNew(WideStringView name);
void UniFileClose(int handle);

// Last-write time as a DOS date and time in local time; -1 when missing or a directory.
std::int32_t UniFileAge(WideStringView name);
// Sets the last-write time of an open file from a DOS date and time; false for an invalid date.
bool UniSetFileAge(int handle, std::uint32_t dosDateTime);

// Gives a file made under a temporary name the permissions that `target` has, or those of a new file
// when `target` does not exist.
bool UniTakePermissionsOf(int handle, WideStringView target);

bool UniFileExists(WideStringView name);
bool UniDirExists(WideStringView name);
// True when the name itself is a symbolic link (not followed).
bool UniIsSymbolicLink(WideStringView name);
std::int32_t UniGetAttr(WideStringView name);
bool UniSetAttr(WideStringView name, std::int32_t attr);
bool UniForceDirs(WideStringView dir);
bool UniCreateDir(WideStringView dir);
bool UniRemoveDir(WideStringView dir);
bool UniRenameFile(WideStringView oldName, WideStringView newName);
bool UniDeleteFile(WideStringView name);

struct TUniSearchRec {
    std::int32_t Time = 0;
    std::int64_t Size = 0;
    std::int32_t Attr = 0;
    WideString Name;
    std::int32_t ExcludeAttr = 0;
    // The search in progress.
    std::shared_ptr<void> FindHandle;
    std::string FindFolder;
    std::string FindMask;
};

// 0 on a match, else the system's error code.
int UniFindFirst(WideStringView pattern, std::int32_t attr, TUniSearchRec& rec);
int UniFindNext(TUniSearchRec& rec);
void UniFindClose(TUniSearchRec& rec);

WideString UniCurrentDir();
// The absolute, normalised form of a name (relative names start at the current directory).
WideString UniFullPath(WideStringView name);
WideString UniTempDir();
// The bytes free for this user on the disk of a folder; -1 when it cannot be told.
std::int64_t UniDiskFree(WideStringView folder);
// Labels the disk that holds `path`; false when the platform refuses.
bool UniSetVolumeLabel(WideStringView path, std::string_view label);

WideString UniPathPart(WideStringView name);
WideString UniNamePart(WideStringView name);
WideString UniExtPart(WideStringView name);
WideString UniDrivePart(WideStringView name);
WideString UniDirPart(WideStringView name);
WideString UniRelativePath(WideStringView baseDir, WideStringView dest);
WideString UniWithoutTrailingBackslash(WideStringView name);

// The system's text for an error code, blanks trimmed.
std::string UniSystemMessage(int code);

} // namespace archive
