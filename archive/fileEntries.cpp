#include "archive/akException.h"
#include "archive/arkivo.h"
#include "archive/dosTime.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

namespace archive {

namespace {

// The longest source path the file layer of the archive's home platform takes without its long-path prefix.
constexpr std::size_t kMaxSourcePath = 259;

constexpr std::int32_t kAnyFile = faReadOnly | faHidden | faSysFile | faDirectory | faArchive;

// The file's modification time, or now when it cannot be read.
std::uint32_t fileDateTime(const WideString& path) {
    const std::int32_t age = UniFileAge(path);
    return age == -1 ? UnixTimeToDosDateTime(std::time(nullptr)) : static_cast<std::uint32_t>(age);
}

std::uint64_t fileSize(const WideString& path) {
    std::error_code error;
    const auto size = std::filesystem::file_size(NativePath(path), error);
    return error ? 0 : static_cast<std::uint64_t>(size);
}

} // namespace

void TAKBaseArchiver::AddFiles(WideStringView fileMask, std::int32_t searchAttr,
                               WideStringView exclusionMask) {
    AddMatchingFiles(fileMask, searchAttr, exclusionMask, TAKProcessOperation::poAdd);
}

void TAKBaseArchiver::MoveFiles(WideStringView fileMask, std::int32_t searchAttr,
                                WideStringView exclusionMask) {
    AddMatchingFiles(fileMask, searchAttr, exclusionMask, TAKProcessOperation::poMove);
}

void TAKBaseArchiver::AddMatchingFiles(WideStringView fileMask, std::int32_t searchAttr,
                                       WideStringView exclusionMask, TAKProcessOperation operation) {
    CheckOpen();
    const WideString path = AbsolutePathOf(baseDir_, fileMask, WorkingDir());
    const WideString nameMask = UniNamePart(path);
    const auto excluded = [&](const WideString& file) {
        return NameMatchesMask(file, exclusionMask) || NameMatchesMask(UniNamePart(file), exclusionMask);
    };
    // Files of a folder before its subfolders, each group by name, so that the order does not hang on
    // the order in which the file system lists them.
    const std::function<void(const WideString&)> addFolder = [&](const WideString& folder) {
        std::vector<WideString> files;
        std::vector<WideString> folders;
        TUniSearchRec rec;
        for (int found = UniFindFirst(folder + u"*", kAnyFile, rec); found == 0; found = UniFindNext(rec)) {
            if (rec.Name == u"." || rec.Name == u"..")
                continue;
            const WideString full = folder + rec.Name;
            if ((rec.Attr & faDirectory) != 0) {
                // A link to a folder could lead anywhere, round in circles included.
                if (Options.Recurse && !UniIsSymbolicLink(full) && !excluded(full))
                    folders.push_back(full);
            } else if (NameMatchesMask(rec.Name, nameMask) && !excluded(full) &&
                       AttributesMatch(rec.Attr, searchAttr)) {
                files.push_back(full);
            }
        }
        UniFindClose(rec);
        std::sort(files.begin(), files.end());
        std::sort(folders.begin(), folders.end());
        for (const auto& file : files)
            AddFileItem(file, operation);
        for (const auto& sub : folders) {
            if (NameMatchesMask(UniNamePart(sub), nameMask) && AttributesMatch(faDirectory, searchAttr))
                AddFileItem(sub, operation);
            addFolder(WithTrailingBackslash(sub));
        }
    };
    RunInTransaction([&] { addFolder(UniPathPart(path)); });
}

void TAKBaseArchiver::AddFileItem(const WideString& path, TAKProcessOperation operation) {
    const bool folder = UniDirExists(path);
    WideString stored = StoredNameOf(path, baseDir_, Options.StorePath, WorkingDir());
    if (stored.empty())
        return;
    std::int32_t attributes = AttributesOf(path);
    if (attributes < 0)
        attributes = faArchive;
    std::string comment;
    WideString shown = WithBackslashes(stored);
    DoStoreFile(shown, attributes, comment, path);
    stored = WithSlashes(shown);
    if (folder && stored.back() != u'/')
        stored += u'/';
    const int index = PlaceEntry(stored, fileDateTime(path), path, operation);
    if (index < 0)
        return;
    TDirItem& item = Directory().ItemPtr(index);
    InitFileItem(item, path);
    item.Operation = operation;
    item.Header.ExternalAttributes = static_cast<std::uint32_t>(attributes);
    item.EntryComment = comment;
    Directory().Rename(index, stored);
}

void TAKBaseArchiver::InitFileItem(TDirItem& item, const WideString& path) {
    InitDirectoryItem(item, 0);
    auto& h = item.Header;
    const std::uint32_t packed = fileDateTime(path);
    h.Date = DosDateOf(packed);
    h.Time = DosTimeOf(packed);
    std::int32_t attributes = AttributesOf(path);
    h.ExternalAttributes = static_cast<std::uint32_t>(attributes < 0 ? faArchive : attributes);
    item.SourceFileName = path;
    if (UniDirExists(path)) {
        h.Method = item.ActualMethod = kMethodStored;
        h.Flags = kFlagDirectory;
        h.Crc = 0;
        item.EntryLevel = 0;
        item.EntryPassword.clear();
        return;
    }
    item.SetUncompressedSize(fileSize(path), Zip64Mode == TZip64Mode::zmAlways);
}

std::shared_ptr<TStream> TAKBaseArchiver::OpenEntrySource(const TDirItem& item) {
    if (item.IsDirectory())
        return std::make_shared<TMemoryStream>();
    if (item.SourceFileName.size() > kMaxSourcePath &&
        item.SourceFileName.find(u"\\\\?\\") == WideString::npos)
        throw EAKException::CreateFmt(native::NameTooLong, Name, Utf8Encode(item.SourceFileName));
    try {
        return std::make_shared<TTntFileStream>(item.SourceFileName, fmOpenRead | fmShareDenyNone);
    } catch (const EStreamError&) {
        throw EAKException::CreateFmt(native::CannotOpenSource, Name, Utf8Encode(item.SourceFileName));
    }
}

void TAKBaseArchiver::UpdateEntryFromFile(int index, const WideString& destFolder) {
    if (!InUpdate())
        Raise(native::UpdateOutsideUpdate);
    TDirItem& entry = Directory().ItemPtr(index);
    if (entry.IsDirectory())
        return;
    // Only a file inside the destination folder: a stored name is not trusted to point anywhere else.
    const WideString folder = WithTrailingBackslash(UniFullPath(destFolder));
    const WideString path =
        UniFullPath(AbsolutePathOf(destFolder, WithBackslashes(entry.StoredName), WorkingDir()));
    if (WithSlashes(path).rfind(WithSlashes(folder), 0) != 0 || !UniFileExists(path) || UniDirExists(path))
        return;
    if (!Options.ReplaceReadOnly && (entry.Header.ExternalAttributes & faReadOnly) != 0)
        return;
    if (!OverwriteAllowed(entry, fileDateTime(path), path))
        return;
    const WideString stored = entry.StoredName;
    const std::string comment = entry.EntryComment;
    InitFileItem(entry, path);
    entry.Operation = TAKProcessOperation::poUpdate;
    entry.EntryComment = comment;
    Directory().Rename(index, stored);
}

void TAKBaseArchiver::RemoveMovedSources(const std::vector<TDirItem>& moved) {
    const auto remove = [&](const TDirItem& item) {
        const WideString& source = item.SourceFileName;
        for (;;) {
            try {
                if (item.IsDirectory()) {
                    if (!RemoveEmptyDirTree(WithTrailingBackslash(source)))
                        throw EAKException::CreateFmt(native::CannotDeleteFolder, Name, Utf8Encode(source));
                } else if (!UniDeleteFile(source) && !(UniSetAttr(source, 0) && UniDeleteFile(source))) {
                    throw EAKException::CreateFmt(native::CannotDeleteFile, Name, Utf8Encode(source));
                }
                return;
            } catch (const EAKException& error) {
                const auto action = DoProcessFileFailure(source, TAKProcessOperation::poMove, error);
                if (action == TAKFailureAction::fxaRetry)
                    continue;
                if (action == TAKFailureAction::fxaAbort)
                    throw;
                return;
            }
        }
    };
    for (const auto& item : moved)
        if (!item.IsDirectory())
            remove(item);
    for (const auto& item : moved)
        if (item.IsDirectory())
            remove(item);
}

} // namespace archive
