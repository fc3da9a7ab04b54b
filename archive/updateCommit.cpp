#include "archive/akException.h"
#include "archive/arkivo.h"

#include <algorithm>

namespace archive {

namespace {

// The old file's bytes behind the truncation point, kept until the commit is over: in memory when they
// are few (usually just the old directory), else in a temporary file.
class SavedTail {
public:
    SavedTail(TStream& archive, std::int64_t from, std::int64_t to, const WideString& tempDir,
              bool inMemory) {
        if (from >= to)
            return;
        if (inMemory || to - from <= kInMemoryTail) {
            stream_ = std::make_unique<TMemoryStream>();
        } else {
            // Unlinked at once: the open handle keeps the data, and a kill leaves nothing behind.
            auto file = TTntFileStream::CreateTemporary(tempDir, u"ak");
            UniDeleteFile(file->FileName());
            stream_ = std::move(file);
        }
        archive.SetPosition(from);
        stream_->CopyFrom(archive, to - from);
    }
    SavedTail(const SavedTail&) = delete;
    SavedTail& operator=(const SavedTail&) = delete;

    TStream* stream() { return stream_.get(); }

private:
    static constexpr std::int64_t kInMemoryTail = 4 << 20;
    std::unique_ptr<TStream> stream_;
};

bool hasZip64Field(const std::string& extraArea) {
    const auto fields = ParseExtraFields(extraArea);
    return std::any_of(fields.begin(), fields.end(),
                       [](const TExtraField& f) { return f.Id == kZip64ExtraId; });
}

} // namespace

void TAKBaseArchiver::CommitUpdate() {
    if (updateCount_ <= 0)
        return;
    updateCount_ = 0;
    filesDone_ = filesToDo_ = bytesDone_ = bytesToDo_ = 0;
    cancel_ = false;
    progressEnabled_ = true;
    TAKDirArray& dir = Directory();
    TAKDirArray& rollback = dirManager_->Rollback;

    TAKProcessOperation firstOperation = TAKProcessOperation::poDelete;
    for (int i = dir.Count() - 1; i >= 0; --i) {
        const TDirItem& item = dir.ItemPtr(i);
        if (!item.Pending)
            continue;
        ++filesToDo_;
        bytesToDo_ += static_cast<std::int64_t>(item.UncompressedSize());
        firstOperation = item.Operation;
    }
    const int common = std::min(rollback.Count(), dir.Count());
    int first = 0;
    while (first < common && dir.ItemPtr(first).Origin == first && !dir.ItemPtr(first).Pending)
        ++first;
    DoOverallProgress(0, firstOperation, TAKProgressPhase::ppStart);

    // Cut where the old data ends: at the first changed entry, else where the directory really was
    // (which a stub or a rebuild from local headers moves away from what the end record says).
    const std::int64_t oldSize = stream_->Size();
    std::int64_t truncateAt = first < rollback.Count()
                                  ? static_cast<std::int64_t>(rollback.ItemPtr(first).HeaderOffset())
                              : rollback.Count() == 0 ? dirManager_->StubSize
                                                      : dirManager_->CentralDirOffset;
    truncateAt = std::clamp<std::int64_t>(truncateAt, 0, oldSize);
    SavedTail tail(*stream_, truncateAt, oldSize, tempDir_, inMemory_);
    stream_->SetSize(truncateAt);
    stream_->SetPosition(truncateAt);

    bool aborted = false;
    std::exception_ptr abortCause;
    // Sources of moved entries go only once the archive holds them for good.
    std::vector<TDirItem> moved;
    try {
        int i = first;
        while (i < dir.Count() && !cancel_ && !aborted) {
            if (dir.ItemPtr(i).WrittenAnew()) {
                bool written = false;
                const std::int64_t entryStart = stream_->Position();
                for (;;) {
                    try {
                        written = WriteNewEntry(i) == WriteResult::Written;
                        break;
                    } catch (const EAKException& error) {
                        stream_->SetSize(entryStart);
                        stream_->SetPosition(entryStart);
                        const TDirItem& failed = dir.ItemPtr(i);
                        const auto action = DoProcessFileFailure(failed.StoredName, failed.Operation, error);
                        if (action == TAKFailureAction::fxaRetry)
                            continue;
                        if (action == TAKFailureAction::fxaAbort) {
                            aborted = true;
                            abortCause = std::current_exception();
                        }
                        break;
                    }
                }
                if (aborted || cancel_)
                    break;
                if (written) {
                    TDirItem& item = dir.ItemPtr(i);
                    if (item.Operation == TAKProcessOperation::poMove)
                        moved.push_back(item);
                    item.Pending = false;
                    item.ReleaseSource();
                    ++filesDone_;
                    ++i;
                    continue;
                }
                stream_->SetSize(entryStart);
                stream_->SetPosition(entryStart);
                if (dir.ItemPtr(i).Origin < 0) {
                    dir.Delete(i);
                    continue;
                }
            }
            if (!tail.stream())
                Raise(native::CopyEntryMissing);
            CopyUnchangedEntry(i, *tail.stream(), truncateAt);
            ++i;
        }
        if (!cancel_ && !aborted)
            dirManager_->WriteCentralDirectory();
    } catch (...) {
        RollBack(truncateAt, tail.stream());
        throw;
    }
    DoOverallProgress(100, firstOperation, TAKProgressPhase::ppEnd);
    if (cancel_ || aborted) {
        RollBack(truncateAt, tail.stream());
        // An abort is a failure: the caller hears of it instead of taking the old file for the new one.
        if (abortCause)
            std::rethrow_exception(abortCause);
        return;
    }
    if (Options.FlushBuffers && stagingName_.empty() && !inMemory_)
        static_cast<TTntFileStream&>(*stream_).Flush();
    RemoveMovedSources(moved);
}

void TAKBaseArchiver::CopyUnchangedEntry(int index, TStream& tail, std::int64_t tailStart) {
    TAKDirArray& dir = Directory();
    TAKDirArray& rollback = dirManager_->Rollback;
    const int old = dir.ItemPtr(index).Origin;
    if (old < 0 || old >= rollback.Count())
        Raise(native::CopyEntryMissing);
    // An entry whose new data was not written keeps its old data and its old directory record.
    if (dir.ItemPtr(index).WrittenAnew())
        dir.PutItem(index, rollback.GetItem(old));
    const TDirItem& original = rollback.ItemPtr(old);

    // The entry's real extent: its own local header, its data and a data descriptor after it.
    // Offset and size come from the file: held against the tail's size before any arithmetic.
    const std::int64_t tailSize = tail.Size();
    const std::uint64_t offset = original.HeaderOffset();
    if (offset < static_cast<std::uint64_t>(tailStart) ||
        tailSize < static_cast<std::int64_t>(TLocalFileHeader::kSize) ||
        offset - static_cast<std::uint64_t>(tailStart) >
            static_cast<std::uint64_t>(tailSize) - TLocalFileHeader::kSize)
        Raise(native::CopyEntryMissing);
    const auto at = static_cast<std::int64_t>(offset - static_cast<std::uint64_t>(tailStart));
    std::uint8_t bytes[TLocalFileHeader::kSize];
    tail.SetPosition(at);
    tail.ReadBuffer(bytes, sizeof bytes);
    const auto local = TLocalFileHeader::Unpack(bytes);
    const auto compressed = static_cast<std::int64_t>(
        std::min<std::uint64_t>(original.CompressedSize(), static_cast<std::uint64_t>(tailSize)));
    std::int64_t length = static_cast<std::int64_t>(TLocalFileHeader::kSize) + local.NameLength +
                          local.ExtraLength + compressed;
    if ((local.Flags & kFlagDataDescriptor) != 0) {
        std::string extra(local.ExtraLength, '\0');
        tail.SetPosition(at + static_cast<std::int64_t>(TLocalFileHeader::kSize) + local.NameLength);
        if (tail.Read(extra.data(), local.ExtraLength) != local.ExtraLength)
            extra.clear();
        std::uint8_t signature[4] = {};
        tail.SetPosition(at + length);
        const bool signed_ = tail.Read(signature, 4) == 4 && ReadU32(signature) == kDataDescriptorSignature;
        length += (signed_ ? 4 : 0) + 4 + (hasZip64Field(extra) ? 16 : 8);
    }
    length = std::min(length, tailSize - at);

    TDirItem& item = dir.ItemPtr(index);
    item.SetHeaderOffset(static_cast<std::uint64_t>(stream_->Position()), false);
    tail.SetPosition(at);
    if (item.Pending && item.Operation == TAKProcessOperation::poRename)
        CopyRenamedEntry(item, local, tail, length);
    else
        stream_->CopyFrom(tail, length);
    item.Pending = false;
}

void TAKBaseArchiver::CopyRenamedEntry(TDirItem& item, TLocalFileHeader local, TStream& tail,
                                       std::int64_t length) {
    bool utf8 = false;
    const std::string nameBytes = EncodeStoredName(item.StoredName, Options.OEMFileNames, Name, utf8);
    auto& h = item.Header;
    h.Flags = utf8 ? (h.Flags | kFlagUtf8Name) : (h.Flags & ~kFlagUtf8Name);
    h.NameLength = static_cast<std::uint16_t>(nameBytes.size());
    item.RawName = nameBytes;
    // Fields that carry the old name would bring it back to every reader.
    const auto carriesName = [](const TExtraField& f) {
        return f.Id == kUnicodeNameExtraId || f.Id == kInfoZipUnicodePathExtraId;
    };
    std::erase_if(item.ExtraFields, carriesName);
    std::string extra(local.ExtraLength, '\0');
    tail.SetPosition(tail.Position() + static_cast<std::int64_t>(TLocalFileHeader::kSize) + local.NameLength);
    tail.ReadBuffer(extra.data(), local.ExtraLength);
    auto localFields = ParseExtraFields(extra);
    std::erase_if(localFields, carriesName);
    if (UnicodeFilenames) {
        item.ExtraFields.push_back({kUnicodeNameExtraId, BuildUnicodeNameData(item.StoredName)});
        localFields.push_back(item.ExtraFields.back());
    }
    extra = JoinExtraFields(localFields);
    const std::int64_t rest =
        length - static_cast<std::int64_t>(TLocalFileHeader::kSize) - local.NameLength - local.ExtraLength;
    local.Flags = utf8 ? (local.Flags | kFlagUtf8Name) : (local.Flags & ~kFlagUtf8Name);
    local.NameLength = h.NameLength;
    local.ExtraLength = static_cast<std::uint16_t>(extra.size());
    const auto bytes = local.Pack();
    stream_->WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    stream_->WriteBuffer(nameBytes.data(), static_cast<std::int64_t>(nameBytes.size()));
    stream_->WriteBuffer(extra.data(), static_cast<std::int64_t>(extra.size()));
    if (rest > 0)
        stream_->CopyFrom(tail, rest);
}

void TAKBaseArchiver::RollBack(std::int64_t truncateAt, TStream* tail) {
    Directory().Assign(dirManager_->Rollback);
    stream_->SetSize(truncateAt);
    stream_->SetPosition(truncateAt);
    if (tail) {
        tail->SetPosition(0);
        stream_->CopyFrom(*tail, tail->Size());
    }
}

} // namespace archive
