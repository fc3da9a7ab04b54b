#include "archive/wideFiles.h"

#include "archive/dosTime.h"
#include "platform/temporaryFiles.h"
#include "platform/textFormat.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace archive {

namespace {

constexpr int kInvalidHandle = -1;

int openFlags(std::uint16_t mode) {
    switch (mode & 3) {
    case fmOpenWrite:
        return O_WRONLY;
    case fmOpenReadWrite:
        return O_RDWR;
    default:
        return O_RDONLY;
    }
}

std::size_t lastDelimiterOrColon(WideStringView name) {
    for (std::size_t i = name.size(); i-- > 0;)
        if (IsPathDelimiter(name[i]) || name[i] == u':')
            return i;
    return WideString::npos;
}

std::int32_t attributesOf(const struct stat& st, WideStringView name) {
    std::int32_t attr = 0;
    if (S_ISDIR(st.st_mode))
        attr |= faDirectory;
    else if (S_ISREG(st.st_mode))
        attr |= faArchive;
    else
        attr |= faSysFile;
    if ((st.st_mode & S_IWUSR) == 0)
        attr |= faReadOnly;
    const WideString base = UniNamePart(UniWithoutTrailingBackslash(name));
    if (base.size() > 1 && base[0] == u'.' && base != u"..")
        attr |= faHidden;
    return attr;
}

bool statOf(WideStringView name, struct stat& st) {
    return ::stat(NativePath(name).c_str(), &st) == 0;
}

std::vector<WideString> dirParts(WideStringView dir) {
    std::vector<WideString> parts;
    WideString part;
    for (const char16_t c : dir) {
        if (IsPathDelimiter(c)) {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

// Fills the record from the next entry of the open search that fits its mask and attributes.
int findMatching(TUniSearchRec& rec) {
    auto* dir = static_cast<DIR*>(rec.FindHandle.get());
    while (dirent* entry = ::readdir(dir)) {
        if (::fnmatch(rec.FindMask.c_str(), entry->d_name, 0) != 0)
            continue;
        const std::string path = rec.FindFolder + entry->d_name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0)
            continue;
        if (S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0)
            continue;
        const WideString name = FromNativePath(entry->d_name);
        const std::int32_t attr = attributesOf(st, name);
        if ((attr & rec.ExcludeAttr) != 0)
            continue;
        rec.Name = name;
        rec.Attr = attr;
        rec.Size = S_ISDIR(st.st_mode) ? 0 : static_cast<std::int64_t>(st.st_size);
        rec.Time = static_cast<std::int32_t>(UnixTimeToDosDateTime(st.st_mtime));
        return 0;
    }
    return ENOENT;
}

} // namespace

std::string NativePath(WideStringView name) {
    std::string path = Utf8Encode(name);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

WideString FromNativePath(const std::string& path) {
    return Utf8Decode(path);
}

TTntFileStream::TTntFileStream(WideStringView fileName, std::uint16_t mode) : fileName_(fileName) {
    handle_ = mode == fmCreate ? UniFileCreate(fileName) : UniFileOpen(fileName, mode);
    if (handle_ == kInvalidHandle) {
        const std::string message = UniSystemMessage(errno);
        const std::string path = Utf8Encode(UniFullPath(fileName));
        if (mode == fmCreate)
            throw EFCreateError(platform::formatText("Cannot create file \"%s\". %s", path, message));
        throw EFOpenError(platform::formatText("Cannot open file \"%s\". %s", path, message));
    }
}

TTntFileStream::TTntFileStream(int handle, WideString fileName) : fileName_(std::move(fileName)) {
    handle_ = handle;
}

std::unique_ptr<TTntFileStream> TTntFileStream::CreateTemporary(WideStringView folder,
                                                                WideStringView prefix) {
    WideString dir = folder.empty() ? UniTempDir() : WideString(folder);
    if (!IsPathDelimiter(dir.back()))
        dir += PathDelim;
    std::string pattern = NativePath(dir + WideString(prefix)) + "XXXXXX";
    const int handle = ::mkstemp(pattern.data());
    if (handle == kInvalidHandle)
        throw EFCreateError(
            platform::formatText("Cannot create file \"%s\". %s", pattern, UniSystemMessage(errno)));
    return std::unique_ptr<TTntFileStream>(new TTntFileStream(handle, FromNativePath(pattern)));
}

std::unique_ptr<TTntFileStream> TTntFileStream::CreateBeside(WideStringView target) {
    const platform::TemporaryFile file = platform::CreateTemporaryBeside(NativePath(target));
    if (file.handle == kInvalidHandle)
        throw EFCreateError(platform::formatText("Cannot create file \"%s\". %s",
                                                 platform::TemporaryPattern(NativePath(target)),
                                                 UniSystemMessage(errno)));
    return std::unique_ptr<TTntFileStream>(new TTntFileStream(file.handle, FromNativePath(file.path)));
}

int UniFileCreate(WideStringView name) {
    return ::open(NativePath(name).c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

int UniFileOpen(WideStringView name, std::uint16_t mode) {
    return ::open(NativePath(name).c_str(), openFlags(mode) | O_CLOEXEC);
}

int UniFileCreateNew(WideStringView name) {
    return ::open(NativePath(name).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

void UniFileClose(int handle) {
    if (handle >= 0)
        ::close(handle);
}

std::int32_t UniFileAge(WideStringView name) {
    struct stat st {};
    if (!statOf(name, st) || S_ISDIR(st.st_mode))
        return -1;
    return static_cast<std::int32_t>(UnixTimeToDosDateTime(st.st_mtime));
}

bool UniSetFileAge(int handle, std::uint32_t dosDateTime) {
    const auto time = DosDateTimeToUnixTime(dosDateTime);
    if (!time)
        return false;
    const timespec times[2] = {{*time, 0}, {*time, 0}};
    return ::futimens(handle, times) == 0;
}

bool UniTakePermissionsOf(int handle, WideStringView target) {
    struct stat st {};
    mode_t mode = 0;
    if (statOf(target, st)) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    return ::fchmod(handle, mode) == 0;
}

bool UniFileExists(WideStringView name) {
    struct stat st {};
    return statOf(name, st) && !S_ISDIR(st.st_mode);
}

bool UniDirExists(WideStringView name) {
    struct stat st {};
    return statOf(name, st) && S_ISDIR(st.st_mode);
}

bool UniIsSymbolicLink(WideStringView name) {
    struct stat st {};
    return ::lstat(NativePath(UniWithoutTrailingBackslash(name)).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::int32_t UniGetAttr(WideStringView name) {
    struct stat st {};
    return statOf(name, st) ? attributesOf(st, name) : -1;
}

bool UniSetAttr(WideStringView name, std::int32_t attr) {
    struct stat st {};
    if (!statOf(name, st))
        return false;
    const mode_t writable = S_IWUSR | S_IWGRP | S_IWOTH;
    // Only the read-only bit has a meaning here: it takes every write permission away or gives the
    // owner's back.
    const mode_t mode = (attr & faReadOnly) != 0 ? (st.st_mode & ~writable) : (st.st_mode | S_IWUSR);
    return ::chmod(NativePath(name).c_str(), mode & 07777) == 0;
}

bool UniForceDirs(WideStringView dir) {
    if (dir.empty())
        throw ETntGeneralError("Unable to create directory");
    const WideString path = UniWithoutTrailingBackslash(dir);
    // Counting a name shorter than three characters as there fits drive roots ("C:") only: a relative
    // name of one or two characters is an ordinary folder and is created like any other.
    if (path.empty() || path == UniDrivePart(path) || UniDirExists(path))
        return true;
    const WideString parent = UniPathPart(path);
    if (parent == path)
        return true;
    if (!parent.empty() && !UniForceDirs(parent))
        return false;
    return UniCreateDir(path);
}

bool UniCreateDir(WideStringView dir) {
    return ::mkdir(NativePath(dir).c_str(), 0777) == 0;
}

bool UniRemoveDir(WideStringView dir) {
    return ::rmdir(NativePath(dir).c_str()) == 0;
}

bool UniRenameFile(WideStringView oldName, WideStringView newName) {
    return ::rename(NativePath(oldName).c_str(), NativePath(newName).c_str()) == 0;
}

bool UniDeleteFile(WideStringView name) {
    return ::unlink(NativePath(name).c_str()) == 0;
}

int UniFindFirst(WideStringView pattern, std::int32_t attr, TUniSearchRec& rec) {
    UniFindClose(rec);
    rec.ExcludeAttr = ~attr & (faHidden | faSysFile | faVolumeID | faDirectory);
    const WideString folder = UniPathPart(pattern);
    rec.FindFolder = NativePath(folder.empty() ? WideString(u"./") : folder);
    if (rec.FindFolder.back() != '/')
        rec.FindFolder += '/';
    rec.FindMask = NativePath(UniNamePart(pattern));
    if (rec.FindMask == "*.*")
        rec.FindMask = "*";
    DIR* dir = ::opendir(rec.FindFolder.c_str());
    if (!dir)
        return errno;
    rec.FindHandle = std::shared_ptr<void>(dir, [](void* d) { ::closedir(static_cast<DIR*>(d)); });
    const int result = findMatching(rec);
    if (result != 0)
        UniFindClose(rec);
    return result;
}

int UniFindNext(TUniSearchRec& rec) {
    return rec.FindHandle ? findMatching(rec) : ENOENT;
}

void UniFindClose(TUniSearchRec& rec) {
    rec.FindHandle.reset();
}

WideString UniCurrentDir() {
    std::error_code error;
    const auto path = std::filesystem::current_path(error);
    return error ? WideString() : FromNativePath(path.string());
}

WideString UniFullPath(WideStringView name) {
    if (name.empty())
        return UniCurrentDir();
    if (!UniDrivePart(name).empty())
        return WideString(name);
    std::filesystem::path path(NativePath(name));
    if (!path.is_absolute())
        path = std::filesystem::path(NativePath(UniCurrentDir())) / path;
    return FromNativePath(path.lexically_normal().string());
}

std::int64_t UniDiskFree(WideStringView folder) {
    std::error_code error;
    const auto space = std::filesystem::space(NativePath(folder), error);
    return error ? -1 : static_cast<std::int64_t>(space.available);
}

bool UniSetVolumeLabel(WideStringView, std::string_view) {
    // A mounted POSIX file system takes its label from its own tools, with the device unmounted:
    // a program writing files on it has no say.
    return false;
}

WideString UniTempDir() {
    std::error_code error;
    const auto path = std::filesystem::temp_directory_path(error);
    return error ? WideString(u"/tmp") : FromNativePath(path.string());
}

WideString UniPathPart(WideStringView name) {
    const auto pos = lastDelimiterOrColon(name);
    return pos == WideString::npos ? WideString() : WideString(name.substr(0, pos + 1));
}

WideString UniNamePart(WideStringView name) {
    const auto pos = lastDelimiterOrColon(name);
    return pos == WideString::npos ? WideString(name) : WideString(name.substr(pos + 1));
}

WideString UniExtPart(WideStringView name) {
    const auto dot = name.rfind(u'.');
    const auto delimiter = lastDelimiterOrColon(name);
    if (dot == WideString::npos || (delimiter != WideString::npos && dot < delimiter))
        return WideString();
    return WideString(name.substr(dot));
}

WideString UniDrivePart(WideStringView name) {
    if (name.size() >= 2 && name[1] == u':')
        return WideString(name.substr(0, 2));
    if (name.size() >= 2 && name[0] == u'\\' && name[1] == u'\\') {
        // "\\server\share": up to the separator that ends the share name.
        std::size_t separators = 0;
        for (std::size_t i = 2; i < name.size(); ++i)
            if (IsPathDelimiter(name[i]) && ++separators == 2)
                return WideString(name.substr(0, i));
        return WideString(name);
    }
    return WideString();
}

WideString UniDirPart(WideStringView name) {
    const WideString path = UniPathPart(name);
    return path.substr(UniDrivePart(path).size());
}

WideString UniRelativePath(WideStringView baseDir, WideStringView dest) {
    const WideString baseDrive = UniDrivePart(baseDir);
    const WideString destDrive = UniDrivePart(dest);
    if (UniUpperCase(baseDrive) != UniUpperCase(destDrive))
        return WideString(dest);
    std::vector<WideString> baseParts = dirParts(baseDir.substr(baseDrive.size()));
    std::vector<WideString> destParts = dirParts(UniDirPart(dest));
    // File names are case-sensitive here, so equal folders are equal code unit by code unit.
    std::size_t common = 0;
    while (common < baseParts.size() && common < destParts.size() && baseParts[common] == destParts[common])
        ++common;
    WideString result;
    for (std::size_t i = common; i < baseParts.size(); ++i)
        result += WideString(u"..") + PathDelim;
    for (std::size_t i = common; i < destParts.size(); ++i)
        result += destParts[i] + PathDelim;
    return result + UniNamePart(dest);
}

WideString UniWithoutTrailingBackslash(WideStringView name) {
    if (!name.empty() && IsPathDelimiter(name.back()))
        return WideString(name.substr(0, name.size() - 1));
    return WideString(name);
}

std::string UniSystemMessage(int code) {
    char buffer[256];
    const char* text = ::strerror_r(code, buffer, sizeof buffer);
    std::string message = text ? text : "";
    const auto first = message.find_first_not_of(' ');
    const auto last = message.find_last_not_of(' ');
    message = first == std::string::npos ? std::string() : message.substr(first, last - first + 1);
    if (message.empty())
        return platform::formatText("Unspecified error (%d) from %s.", code, "system");
    return message;
}

} // namespace archive
