#include "archive/akException.h"
#include "archive/arkivo.h"
#include "archive/crc32.h"
#include "archive/dosTime.h"
#include "archive/entryEncryption.h"
#include "archive/zlibStreams.h"

#include <algorithm>
#include <climits>
#include <mutex>

namespace archive {

namespace {

constexpr std::int64_t kReadChunk = 1 << 20;
constexpr std::size_t kInflateBuffer = 1 << 20;
constexpr std::int64_t kStoredPiece = 65535;
constexpr std::int32_t kAllEntries = 10431;

// The unit's one lock: marked entries are processed by one archiver at a time in the process.
std::recursive_mutex& processLock() {
    static std::recursive_mutex lock;
    return lock;
}

WideString withBackslashes(WideString name) {
    std::replace(name.begin(), name.end(), u'/', u'\\');
    return name;
}

WideString lowerFolderOf(WideString name) {
    name = withBackslashes(std::move(name));
    return UniLowerCase(UniPathPart(name));
}

WideString withoutTrailingSeparators(WideString name) {
    while (!name.empty() && IsPathDelimiter(name.back()))
        name.pop_back();
    return name;
}

// The whole name, or else its file-name part, matches the mask, and the whole name is not excluded.
bool MatchEntry(const WideString& name, const TInternalSearchRec& state) {
    if (!NameMatchesMask(name, state.MaskText) && !NameMatchesMask(UniNamePart(name), state.MaskText))
        return false;
    return !NameMatchesMask(name, state.ExclusionMask);
}

// A name that would land outside the destination folder: absolute, with a drive or a share, or
// climbing with "..". A NUL would cut the system path short, so it lands somewhere else too.
bool leavesFolder(WideStringView name) {
    if (name.empty() || IsPathDelimiter(name[0]) || !UniDrivePart(name).empty() ||
        name.find(u'\0') != WideStringView::npos)
        return true;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !IsPathDelimiter(name[end]))
            ++end;
        if (name.substr(start, end - start) == u"..")
            return true;
        start = end + 1;
    }
    return false;
}

class RecurseOff {
public:
    explicit RecurseOff(TAKOptions& options) : options_(options), saved_(options.Recurse) {
        options.Recurse = false;
    }
    ~RecurseOff() { options_.Recurse = saved_; }
    RecurseOff(const RecurseOff&) = delete;
    RecurseOff& operator=(const RecurseOff&) = delete;

private:
    TAKOptions& options_;
    bool saved_;
};

} // namespace

bool TAKBaseArchiver::FindFirstEntry(WideStringView fileMask, TAKArchiveItem& item,
                                     WideStringView exclusionMask, std::int32_t searchAttr) {
    CheckOpen();
    WideString mask(fileMask);
    const WideString drive = UniDrivePart(mask);
    if (!drive.empty() && Options.StorePath != TAKStorePathMode::spFullPathWithDrive) {
        // Stored names keep neither the drive nor the root after it.
        mask.erase(0, drive.size());
        if (!mask.empty() && IsPathDelimiter(mask[0]))
            mask.erase(0, 1);
    }
    std::replace(mask.begin(), mask.end(), u'\\', u'/');
    auto& state = item.SearchState;
    state.MaskText = mask;
    state.ExclusionMask = WideString(exclusionMask);
    state.UseMaskLists = false;
    state.HasWildcards = mask.find_first_of(u"*?") != WideString::npos;
    state.SearchAttr = searchAttr;
    state.NextIndex = 0;
    return SearchEntries(item);
}

bool TAKBaseArchiver::FindNextEntry(TAKArchiveItem& item) {
    CheckOpen();
    ++item.SearchState.NextIndex;
    return SearchEntries(item);
}

bool TAKBaseArchiver::SearchEntries(TAKArchiveItem& item) {
    auto& state = item.SearchState;
    const WideString maskFolder = lowerFolderOf(state.MaskText);
    for (int i = std::max(state.NextIndex, 0); i < Directory().Count(); ++i) {
        const TDirItem& entry = Directory().ItemPtr(i);
        const WideString name = withoutTrailingSeparators(entry.StoredName);
        if (!Options.Recurse && lowerFolderOf(name) != maskFolder)
            continue;
        if (!MatchEntry(name, state))
            continue;
        if (!AttributesMatch(static_cast<std::int32_t>(entry.Header.ExternalAttributes), state.SearchAttr))
            continue;
        state.NextIndex = i;
        FillItem(i, item);
        return true;
    }
    state.NextIndex = Directory().Count();
    return false;
}

void TAKBaseArchiver::FillItem(int index, TAKArchiveItem& item) {
    const TDirItem& entry = Directory().ItemPtr(index);
    const WideString name = withoutTrailingSeparators(withBackslashes(entry.StoredName));
    item.ItemName = UniNamePart(name);
    item.ItemFolder = UniPathPart(name);
    item.PackedSize = static_cast<std::int64_t>(entry.CompressedSize());
    item.UnpackedSize = static_cast<std::int64_t>(entry.UncompressedSize());
    item.Ratio = item.UnpackedSize == 0 ? 100
                                        : std::max(0.0, (1 - static_cast<double>(item.PackedSize) /
                                                                 static_cast<double>(item.UnpackedSize)) *
                                                            100);
    item.IsEncrypted = (entry.Header.Flags & kFlagEncrypted) != 0;
    item.DosDate = entry.Header.Date;
    item.DosTime = entry.Header.Time;
    item.Crc = entry.Header.Crc;
    item.Attributes = entry.Header.ExternalAttributes;
    item.ItemComment = entry.EntryComment;
}

void TAKBaseArchiver::ExtractEntryToStream(WideStringView fileName, TStream& stream) {
    CheckOpen();
    CheckNotInUpdate();
    progressEnabled_ = true;
    const RecurseOff recurseOff(Options);
    filesDone_ = 0;
    cancel_ = false;
    DoOverallProgress(0, TAKProcessOperation::poExtract, TAKProgressPhase::ppStart);
    WideString name(fileName);
    std::replace(name.begin(), name.end(), u'\\', u'/');
    int index = Directory().FindName(name);
    if (index < 0) {
        TAKArchiveItem found;
        if (FindFirstEntry(fileName, found, u"", kAllEntries))
            index = found.SearchState.NextIndex;
    }
    if (index < 0)
        throw EAKException::CreateFmt(native::EntryNotFound, Name, Utf8Encode(fileName));
    const WideString entryName = Directory().ItemPtr(index).StoredName;
    DoFileProgress(entryName, 0, TAKProcessOperation::poExtract, TAKProgressPhase::ppStart);
    filesToDo_ = 1;
    ExtractEntryByIndex(index, stream);
    DoFileProgress(entryName, 100, TAKProcessOperation::poExtract, TAKProgressPhase::ppEnd);
    DoOverallProgress(100, TAKProcessOperation::poExtract, TAKProgressPhase::ppEnd);
}

void TAKBaseArchiver::ExtractMatchingEntries(WideStringView fileMask, std::int32_t searchAttr,
                                             WideStringView exclusionMask) {
    CheckOpen();
    CheckNotInUpdate();
    MarkMatchingEntries(fileMask, searchAttr, exclusionMask);
    ProcessMarkedEntries(TAKProcessOperation::poExtract);
}

void TAKBaseArchiver::MarkMatchingEntries(WideStringView fileMask, std::int32_t searchAttr,
                                          WideStringView exclusionMask) {
    Directory().ClearMarks();
    TAKArchiveItem item;
    for (bool found = FindFirstEntry(fileMask, item, exclusionMask, searchAttr); found;
         found = FindNextEntry(item))
        Directory().ItemPtr(item.SearchState.NextIndex).Marked = true;
}

void TAKBaseArchiver::TestEntry(int index) {
    CheckOpen();
    CheckNotInUpdate();
    if (index < 0 || index >= Directory().Count())
        Raise(native::ExtractIndex);
    if (Directory().ItemPtr(index).IsDirectory())
        return;
    TNullStream sink;
    ExtractEntryByIndex(index, sink);
}

void TAKBaseArchiver::ProcessMarkedEntries(TAKProcessOperation operation) {
    const std::lock_guard lock(processLock());
    filesDone_ = 0;
    filesToDo_ = 0;
    for (int i = 0; i < Directory().Count(); ++i)
        filesToDo_ += Directory().ItemPtr(i).Marked ? 1 : 0;
    cancel_ = false;
    progressEnabled_ = true;
    // Only reading operations report progress here; changes report it from their commit.
    const bool reading =
        operation == TAKProcessOperation::poExtract || operation == TAKProcessOperation::poTest;
    if (reading)
        DoOverallProgress(0, operation, TAKProgressPhase::ppStart);
    std::exception_ptr abortCause;
    for (int i = 0; i < Directory().Count() && !cancel_ && !abortCause; ++i) {
        TDirItem& entry = Directory().ItemPtr(i);
        if (!entry.Marked)
            continue;
        entry.Operation = operation;
        const WideString stored = entry.StoredName;
        const WideString name = withBackslashes(stored);
        bool removed = false;
        for (;;) {
            try {
                if (!DoConfirmProcessFile(name, operation))
                    break;
                const WideString destFolder = FirstDirWithBackslash(baseDir_, WorkingDir());
                if (reading)
                    DoFileProgress(stored, 0, operation, TAKProgressPhase::ppStart);
                removed = ProcessEntry(i, operation, destFolder);
                if (reading)
                    DoFileProgress(stored, 100, operation, TAKProgressPhase::ppEnd);
            } catch (const EAKException& error) {
                const auto action = DoProcessFileFailure(name, operation, error);
                if (action == TAKFailureAction::fxaRetry)
                    continue;
                if (action == TAKFailureAction::fxaAbort)
                    abortCause = std::current_exception();
            }
            break;
        }
        if (!cancel_)
            ++filesDone_;
        // The next entry has moved into this place.
        if (removed)
            --i;
    }
    if (reading)
        DoOverallProgress(100, operation, TAKProgressPhase::ppEnd);
    if (cancel_ || abortCause)
        CancelUpdate();
    // An aborted extraction did not do what was asked: the caller hears why.
    if (abortCause)
        std::rethrow_exception(abortCause);
}

void TAKBaseArchiver::ExtractToFile(int index, WideString name, const WideString& destFolder) {
    const TDirItem& entry = Directory().ItemPtr(index);
    std::uint32_t attributes = entry.Header.ExternalAttributes;
    DoExtractFile(name, attributes, entry.EntryComment);
    if (leavesFolder(name))
        throw EAKException::CreateFmt(native::CannotCreateFile, Name, Utf8Encode(name));
    const bool directory = entry.IsDirectory();
    if (!Options.CreateDirs) {
        name = UniNamePart(withoutTrailingSeparators(name));
    } else {
        // The system refuses such a path only once every folder on the way is made, thousands of them.
        if (Utf8Encode(destFolder + name).size() >= PATH_MAX)
            throw EAKException::CreateFmt(native::NameTooLong, Name, Utf8Encode(name));
        // Each folder on the way is made here or must be a real folder: never a link to elsewhere.
        const WideString folders = directory ? WithTrailingBackslash(name) : UniPathPart(name);
        WideString path = WithoutTrailingBackslash(destFolder);
        std::size_t start = 0;
        while (start < folders.size()) {
            std::size_t end = start;
            while (end < folders.size() && !IsPathDelimiter(folders[end]))
                ++end;
            if (end > start) {
                path += PathDelim + folders.substr(start, end - start);
                if (UniIsSymbolicLink(path) || (!UniDirExists(path) && !UniCreateDir(path)))
                    throw EAKException::CreateFmt(native::CannotCreateDirectory, Name, Utf8Encode(path));
            }
            start = end + 1;
        }
    }
    if (directory)
        return;
    const WideString target = destFolder + name;
    if (UniIsSymbolicLink(target))
        throw EAKException::CreateFmt(native::CannotCreateFile, Name, Utf8Encode(target));
    if (UniFileExists(target)) {
        const std::int32_t existingAttr = UniGetAttr(target);
        if (!Options.ReplaceReadOnly && existingAttr >= 0 && (existingAttr & faReadOnly) != 0)
            return;
        const std::uint32_t entryTime = DosDateTimeOf(entry.Header.Date, entry.Header.Time);
        const auto fileTime = static_cast<std::uint32_t>(UniFileAge(target));
        switch (Options.OverwriteMode) {
        case TAKOverwriteMode::omNever:
            return;
        case TAKOverwriteMode::omIfNewer:
            if (!(entryTime > fileTime))
                return;
            break;
        case TAKOverwriteMode::omIfOlder:
            if (!(entryTime < fileTime))
                return;
            break;
        case TAKOverwriteMode::omPrompt: {
            WideString dest = target;
            if (!DoConfirmOverwrite(withBackslashes(entry.StoredName), dest))
                return;
            break;
        }
        case TAKOverwriteMode::omAlways:
            break;
        }
        UniSetAttr(target, 0);
        UniDeleteFile(target);
    }
    const int handle = UniFileCreateNew(target);
    if (handle < 0)
        throw EAKException::CreateFmt(native::CannotCreateFile, Name, Utf8Encode(target));
    bool delivered = false;
    {
        THandleStream file(handle);
        try {
            delivered = ExtractEntryByIndex(index, file);
        } catch (...) {
            UniDeleteFile(target);
            throw;
        }
        UniSetFileAge(file.Handle(), DosDateTimeOf(entry.Header.Date, entry.Header.Time));
    }
    if (!delivered) {
        UniDeleteFile(target);
        return;
    }
    if (Options.SetAttributes)
        UniSetAttr(target, static_cast<std::int32_t>(attributes));
}

bool TAKBaseArchiver::ExtractEntryByIndex(int index, TStream& stream) {
    if (index < 0 || index >= Directory().Count())
        Raise(native::ExtractIndex);
    const TDirItem entry = Directory().GetItem(index);
    // Not even as a corrupted file: a damaged entry's bytes are not known to be its own.
    if (entry.Damaged)
        Raise(native::DataCheckFailed);
    const bool ok = ExtractEntryData(entry, stream);
    if (!ok && !cancel_ && !passwordSkipped_ && !ExtractCorruptedFiles)
        Raise(native::DataCheckFailed);
    return !cancel_ && !passwordSkipped_;
}

bool TAKBaseArchiver::ExtractEntryData(const TDirItem& entry, TStream& stream) {
    passwordSkipped_ = false;
    // Every value comes from the file, so each is held against the file's real size before it is
    // added to anything or sought to: a wild offset is a damaged entry, not a read from elsewhere.
    const std::int64_t fileSize = stream_->Size();
    const std::uint64_t offset = entry.HeaderOffset();
    std::uint8_t bytes[TLocalFileHeader::kSize];
    if (fileSize < static_cast<std::int64_t>(sizeof bytes) ||
        offset > static_cast<std::uint64_t>(fileSize) - sizeof bytes)
        return false;
    SeekArchive(static_cast<std::int64_t>(offset));
    if (stream_->Read(bytes, sizeof bytes) != static_cast<std::int64_t>(sizeof bytes))
        return false;
    const auto local = TLocalFileHeader::Unpack(bytes);
    const std::int64_t dataStart =
        static_cast<std::int64_t>(offset + sizeof bytes) + local.NameLength + local.ExtraLength;
    if (dataStart > fileSize)
        return false;
    std::uint64_t compressedSize = entry.CompressedSize();
    const std::int64_t directoryStart = dirManager_->CentralDirOffset;
    if (dataStart <= directoryStart &&
        compressedSize > static_cast<std::uint64_t>(directoryStart - dataStart))
        compressedSize = static_cast<std::uint64_t>(directoryStart - dataStart);
    if (compressedSize > static_cast<std::uint64_t>(fileSize - dataStart))
        return false;
    if (entry.ActualMethod == kMethodDeflate64)
        Raise(native::Deflate64);
    if (entry.ActualMethod != kMethodStored && entry.ActualMethod != kMethodDeflate)
        return false;
    SeekArchive(dataStart);
    std::unique_ptr<TEntryDecryption> decryption;
    if ((entry.Header.Flags & kFlagEncrypted) != 0 && !(decryption = StartDecryption(entry, compressedSize)))
        return false;
    std::uint64_t written = 0;
    std::uint32_t crc = 0xFFFFFFFF;
    if (!InflateEntry(entry, compressedSize, stream, written, crc, decryption.get()))
        return false;
    // AES entries prove their data with the authentication code instead of the CRC.
    if (decryption && decryption->IsAes())
        return written == entry.UncompressedSize() &&
               !decryption->AuthenticationFails(*stream_, compressedSize);
    return written == entry.UncompressedSize() && ~crc == entry.Header.Crc;
}

void TAKBaseArchiver::SeekArchive(std::int64_t position) {
    if (stream_->Seek(position, SeekOrigin::Beginning) != position)
        Raise(native::DataCheckFailed);
}

bool TAKBaseArchiver::InflateEntry(const TDirItem& entry, std::uint64_t compressedSize, TStream& target,
                                   std::uint64_t& written, std::uint32_t& crc, TEntryDecryption* decryption) {
    const std::uint64_t declared = entry.UncompressedSize();
    const auto toDo = static_cast<std::int64_t>(declared == 0 ? 2 : declared);
    // Writes one piece, refusing output beyond the declared size (a bomb or a lie in the directory).
    const auto emit = [&](const char* data, std::uint64_t count) {
        if (count > declared - written)
            return false;
        const std::int64_t at = target.Position();
        if (!WriteBlock(target, data, static_cast<std::int64_t>(count), at)) {
            cancel_ = true;
            return false;
        }
        UpdateCrc(data, static_cast<std::int64_t>(count), crc);
        written += count;
        ReportProgress(entry.StoredName, static_cast<std::int64_t>(written), toDo, entry.Operation);
        return !cancel_;
    };
    const bool deflated = entry.ActualMethod == kMethodDeflate;
    std::unique_ptr<TRawInflater> inflater;
    if (deflated)
        inflater = std::make_unique<TRawInflater>();
    // The buffers stay with the archiver: an archive of many entries allocates (and the system zeroes)
    // them once, not once per entry.
    const auto chunkSize = static_cast<std::size_t>(std::min<std::uint64_t>(compressedSize, kReadChunk));
    if (readBuffer_.size() < chunkSize)
        readBuffer_.resize(chunkSize);
    char* const chunk = readBuffer_.data();
    // More than the declared size is refused anyway: a small entry needs no mebibyte of buffer.
    const std::size_t outputSize = deflated ? std::min<std::uint64_t>(declared, kInflateBuffer) + 1 : 0;
    if (inflateBuffer_.size() < outputSize)
        inflateBuffer_.resize(outputSize);
    char* const output = inflateBuffer_.data();
    std::uint64_t read = 0;
    bool streamEnd = false;
    while (read < compressedSize && !streamEnd) {
        const auto n = static_cast<std::int64_t>(std::min<std::uint64_t>(compressedSize - read, kReadChunk));
        if (stream_->Read(chunk, n) != n)
            return false;
        read += static_cast<std::uint64_t>(n);
        if (decryption)
            decryption->Decrypt(chunk, static_cast<std::size_t>(n));
        if (!deflated) {
            for (std::int64_t p = 0; p < n; p += kStoredPiece)
                if (!emit(chunk + p, static_cast<std::uint64_t>(std::min(kStoredPiece, n - p))))
                    return false;
            continue;
        }
        inflater->SetInput(chunk, static_cast<std::size_t>(n));
        std::size_t produced = 0;
        do {
            try {
                streamEnd =
                    inflater->Inflate(output, outputSize, produced) == TRawInflater::Result::StreamEnd;
            } catch (const EDecompressionError&) {
                return false;
            }
            if (produced > 0 && !emit(output, produced))
                return false;
        } while (!streamEnd && produced == outputSize);
    }
    return true;
}

} // namespace archive
