#include "archive/akException.h"
#include "archive/arkivo.h"
#include "archive/crc32.h"
#include "archive/dosTime.h"
#include "archive/entryEncryption.h"
#include "archive/zlibStreams.h"

#include <algorithm>

namespace archive {

namespace {

// Gives a borrowed stream its position back however the write ends.
class SourcePositionGuard {
public:
    explicit SourcePositionGuard(TStream& source) : source_(source), position_(source.Position()) {}
    ~SourcePositionGuard() { source_.SetPosition(position_); }
    SourcePositionGuard(const SourcePositionGuard&) = delete;
    SourcePositionGuard& operator=(const SourcePositionGuard&) = delete;

private:
    TStream& source_;
    std::int64_t position_;
};

void writeRecord(TStream& stream, const TLocalFileHeader& header) {
    const auto bytes = header.Pack();
    stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

} // namespace

void TAKBaseArchiver::AddEntryFromStream(WideStringView fileName, TStream& stream, double dateTime,
                                         std::int32_t attr, std::int64_t size, std::int64_t position,
                                         bool copy) {
    CheckOpen();
    RunInTransaction([&] { AddDirectoryItem(fileName, stream, dateTime, attr, size, position, copy); });
}

void TAKBaseArchiver::RunInTransaction(const std::function<void()>& change) {
    // Volumes are written once, by the one transaction that gathers every change.
    if (spanningMode_ != TAKSpanningMode::smNone && !InUpdate() && Directory().Count() > 0)
        Raise(native::MultiVolumeChange);
    progressEnabled_ = false;
    BeginUpdate();
    try {
        change();
    } catch (...) {
        progressEnabled_ = true;
        CancelUpdate();
        EndUpdate();
        throw;
    }
    progressEnabled_ = true;
    EndUpdate();
}

int TAKBaseArchiver::PlaceEntry(const WideString& stored, std::uint32_t packedDateTime,
                                const WideString& sourceName, TAKProcessOperation& operation) {
    const int index = Directory().FindName(stored);
    if (index < 0)
        return Directory().Append(TDirItem{});
    if (!OverwriteAllowed(Directory().ItemPtr(index), packedDateTime, sourceName))
        return -1;
    if (operation == TAKProcessOperation::poAdd)
        operation = TAKProcessOperation::poUpdate;
    return index;
}

bool TAKBaseArchiver::OverwriteAllowed(const TDirItem& existing, std::uint32_t packedDateTime,
                                       const WideString& sourceName) {
    const std::uint32_t existingPacked = DosDateTimeOf(existing.Header.Date, existing.Header.Time);
    switch (Options.OverwriteMode) {
    case TAKOverwriteMode::omPrompt: {
        WideString dest = WithBackslashes(existing.StoredName);
        return DoConfirmOverwrite(sourceName, dest);
    }
    case TAKOverwriteMode::omAlways:
        return true;
    case TAKOverwriteMode::omNever:
        return false;
    case TAKOverwriteMode::omIfNewer:
        return packedDateTime > existingPacked;
    case TAKOverwriteMode::omIfOlder:
        return packedDateTime < existingPacked;
    }
    return true;
}

void TAKBaseArchiver::AddDirectoryItem(WideStringView fileName, TStream& stream, double dateTime,
                                       std::int32_t attr, std::int64_t size, std::int64_t position,
                                       bool copy) {
    // A stream entry is named by the caller alone: the file system is never asked about the name.
    WideString stored(fileName);
    while (!stored.empty() && IsPathDelimiter(stored.back()))
        stored.pop_back();
    std::int32_t attributes = attr;
    std::string comment;
    WideString shown = WithBackslashes(stored);
    DoStoreFile(shown, attributes, comment, WideString(fileName));
    stored = WithSlashes(shown);
    bool utf8 = false;
    EncodeStoredName(stored, Options.OEMFileNames, Name, utf8);

    TAKProcessOperation operation = TAKProcessOperation::poAdd;
    const int index = PlaceEntry(stored, DateTimeToDosDateTime(dateTime), WideString(fileName), operation);
    if (index < 0)
        return;

    TDirItem& item = Directory().ItemPtr(index);
    InitDirectoryItem(item, dateTime);
    item.Operation = operation;
    // A stream entry has no file behind it; its name stands in as the source's name, which only the
    // Zip64 refusal below shows: without it the message would name no file at all.
    item.SourceFileName = WideString(fileName);
    item.Header.ExternalAttributes = static_cast<std::uint32_t>(attributes);
    item.EntryComment = comment;
    Directory().Rename(index, stored);

    if (copy) {
        auto data = std::make_shared<TMemoryStream>();
        const std::int64_t saved = stream.Position();
        if (size == 0) {
            data->CopyFrom(stream, 0);
        } else {
            stream.SetPosition(position);
            data->CopyFrom(stream, size);
        }
        stream.SetPosition(saved);
        item.SourceStream = data;
        item.OwnsSource = true;
        item.SourcePosition = 0;
    } else {
        item.SourceStream = std::shared_ptr<TStream>(std::shared_ptr<TStream>(), &stream);
        item.OwnsSource = false;
        item.SourcePosition = position;
    }
    item.SetUncompressedSize(static_cast<std::uint64_t>(item.SourceStream->Size()),
                             Zip64Mode == TZip64Mode::zmAlways);
}

void TAKBaseArchiver::InitDirectoryItem(TDirItem& item, double dateTime) {
    UpdateCompressionMethod();
    const int origin = item.Origin;
    item = TDirItem{};
    item.Origin = origin;
    item.Pending = true;
    item.EntryLevel = static_cast<std::uint8_t>(compressionMode_);
    item.EntryPassword = Password;
    auto& h = item.Header;
    h.Method = item.ActualMethod = newEntryMethod_;
    if (!Password.empty())
        h.Flags |= kFlagEncrypted;
    h.VersionMadeBy = h.VersionNeeded = Options.OEMFileNames ? kVersionOemNames : kVersionAnsiNames;
    const std::uint32_t packed = DateTimeToDosDateTime(dateTime);
    h.Date = DosDateOf(packed);
    h.Time = DosTimeOf(packed);
    h.Crc = 0xFFFFFFFF;
}

TAKBaseArchiver::WriteResult TAKBaseArchiver::WriteNewEntry(int index) {
    UpdateCompressionMethod();
    TDirItem& item = Directory().ItemPtr(index);
    DoFileProgress(item.StoredName, 0, item.Operation, TAKProgressPhase::ppStart);
    bool utf8 = false;
    const std::string nameBytes = EncodeStoredName(item.StoredName, Options.OEMFileNames, Name, utf8);
    auto& h = item.Header;
    h.Flags = utf8 ? (h.Flags | kFlagUtf8Name) : (h.Flags & ~kFlagUtf8Name);
    h.NameLength = static_cast<std::uint16_t>(nameBytes.size());
    item.RawName = nameBytes;
    item.HasZip64 = false;

    const std::shared_ptr<TStream> sourceHolder =
        item.SourceStream ? item.SourceStream : OpenEntrySource(item);
    TStream& source = *sourceHolder;
    const SourcePositionGuard sourcePosition(source);
    const auto sourceSize = static_cast<std::uint64_t>(source.Size());
    const bool forced = Zip64Mode == TZip64Mode::zmAlways;
    const std::int64_t offset = stream_->Position();
    item.SetHeaderOffset(static_cast<std::uint64_t>(offset), forced);
    std::unique_ptr<TEntryEncryption> encryption;
    if (!item.EntryPassword.empty()) {
        // An empty entry is stored; an AES entry says so in its extra field.
        encryption = std::make_unique<TEntryEncryption>(item.EntryPassword, EncryptionMethod,
                                                        sourceSize == 0 ? kMethodStored : item.ActualMethod);
        item.AesStrength = encryption->AesStrength();
        if (encryption->IsAes())
            h.Method = kMethodAes;
    }
    // Incompressible data grows under Deflate: reserve the Zip64 field for the worst case.
    const std::uint64_t worstCase =
        (item.ActualMethod == kMethodDeflate ? DeflateBound(sourceSize, BufferSizeForMode(item.EntryLevel))
                                             : sourceSize) +
        (encryption ? encryption->Overhead() : 0);
    const bool reserveZip64 = forced || worstCase >= kSaturated32;
    if ((item.HasZip64 || reserveZip64) && Zip64Mode == TZip64Mode::zmDisabled)
        throw EAKException::CreateFmt(native::Zip64DisabledHeader, Name, Utf8Encode(item.SourceFileName));
    h.VersionMadeBy = h.VersionNeeded = item.HasZip64 || reserveZip64 ? kVersionZip64
                                        : Options.OEMFileNames        ? kVersionOemNames
                                                                      : kVersionAnsiNames;

    TLocalFileHeader local;
    local.VersionNeeded = h.VersionNeeded;
    local.Flags = h.Flags;
    local.Method = h.Method;
    local.Time = h.Time;
    local.Date = h.Date;
    local.Crc = h.Crc;
    local.UncompressedSize = reserveZip64 ? kSaturated32 : static_cast<std::uint32_t>(sourceSize);
    local.NameLength = h.NameLength;
    writeRecord(*stream_, local);
    stream_->WriteBuffer(nameBytes.data(), static_cast<std::int64_t>(nameBytes.size()));
    std::string extra(reserveZip64 ? kLocalZip64FieldSize : 0, '\0');
    if (UnicodeFilenames) {
        std::erase_if(item.ExtraFields, [](const TExtraField& f) { return f.Id == kUnicodeNameExtraId; });
        item.ExtraFields.push_back({kUnicodeNameExtraId, BuildUnicodeNameData(item.StoredName)});
        extra += JoinExtraFields({item.ExtraFields.back()});
    }
    if (encryption && encryption->IsAes()) {
        std::erase_if(item.ExtraFields, [](const TExtraField& f) { return f.Id == kAesExtraId; });
        item.ExtraFields.push_back(encryption->AesExtraField());
        extra += JoinExtraFields({item.ExtraFields.back()});
    }
    stream_->WriteBuffer(extra.data(), static_cast<std::int64_t>(extra.size()));

    if (CompressEntry(item, source, encryption.get()) == WriteResult::NotWritten)
        return WriteResult::NotWritten;
    local.Method = h.Method;
    local.Crc = h.Crc;
    local.CompressedSize = reserveZip64 ? kSaturated32 : h.CompressedSize;
    local.UncompressedSize = reserveZip64 ? kSaturated32 : h.UncompressedSize;
    local.ExtraLength = static_cast<std::uint16_t>(extra.size());
    stream_->SetPosition(offset);
    writeRecord(*stream_, local);
    if (reserveZip64) {
        std::string zip64;
        AppendU64(zip64, item.UncompressedSize());
        AppendU64(zip64, item.CompressedSize());
        const std::string field = JoinExtraFields({{kZip64ExtraId, zip64}});
        stream_->SetPosition(offset + static_cast<std::int64_t>(TLocalFileHeader::kSize + nameBytes.size()));
        stream_->WriteBuffer(field.data(), static_cast<std::int64_t>(field.size()));
    }
    stream_->Seek(0, SeekOrigin::End);
    DoFileProgress(item.StoredName, 100, item.Operation, TAKProgressPhase::ppEnd);
    return WriteResult::Written;
}

TAKBaseArchiver::WriteResult TAKBaseArchiver::CompressEntry(TDirItem& item, TStream& source,
                                                            TEntryEncryption* encryption) {
    source.SetPosition(0);
    const std::int64_t size = source.Size();
    const std::int64_t blockSize = BufferSizeForMode(item.EntryLevel);
    std::unique_ptr<TRawDeflater> deflater;
    if (item.ActualMethod == kMethodDeflate && size > 0)
        deflater = std::make_unique<TRawDeflater>(item.EntryLevel);
    std::vector<char> input(static_cast<std::size_t>(std::min(blockSize, size)));
    std::vector<char> output;
    std::uint32_t crc = 0xFFFFFFFF;
    std::int64_t read = 0;
    std::uint64_t compressed = 0;
    // Writes what the encryption puts around the data.
    const auto writeFrame = [&](std::string bytes) {
        if (!WriteBlock(*stream_, bytes.data(), static_cast<std::int64_t>(bytes.size()), stream_->Position()))
            return false;
        compressed += bytes.size();
        return true;
    };
    if (encryption) {
        std::uint32_t sourceCrc = 0xFFFFFFFF;
        if (encryption->NeedsCrcFirst()) {
            for (std::int64_t n = 0;
                 (n = source.Read(input.data(), static_cast<std::int64_t>(input.size()))) > 0;)
                UpdateCrc(input.data(), n, sourceCrc);
            source.SetPosition(0);
        }
        if (!writeFrame(encryption->Header(~sourceCrc)))
            cancel_ = true;
    }
    while (read < size) {
        ReportProgress(item.StoredName, read, size, item.Operation);
        if (cancel_)
            break;
        const std::int64_t n = std::min(blockSize, size - read);
        const std::int64_t got = source.Read(input.data(), n);
        if (got != n) {
            read += std::max<std::int64_t>(got, 0);
            break;
        }
        UpdateCrc(input.data(), n, crc);
        char* block = input.data();
        std::int64_t length = n;
        if (deflater) {
            deflater->DeflateBlock(input.data(), static_cast<std::size_t>(n), read + n >= size, output);
            block = output.data();
            length = static_cast<std::int64_t>(output.size());
        }
        if (encryption)
            encryption->Encrypt(block, static_cast<std::size_t>(length));
        if (!WriteBlock(*stream_, block, length, stream_->Position())) {
            cancel_ = true;
            break;
        }
        compressed += static_cast<std::uint64_t>(length);
        read += n;
    }
    if (encryption && read == size && !cancel_ && !writeFrame(encryption->Trailer()))
        cancel_ = true;
    bytesDone_ += size;
    const bool forced = Zip64Mode == TZip64Mode::zmAlways;
    // AE-2 leaves the CRC out: for small entries it would give the content away.
    item.Header.Crc = encryption && encryption->IsAes() ? 0 : ~crc;
    item.SetCompressedSize(compressed, forced);
    item.SetUncompressedSize(static_cast<std::uint64_t>(size), forced);
    if (read != size) {
        if (cancel_)
            return WriteResult::NotWritten;
        throw EAKException::CreateFmt(native::SourceTooShort, Name, size, read);
    }
    if (item.HasZip64 && Zip64Mode == TZip64Mode::zmDisabled)
        throw EAKException::CreateFmt(native::Zip64DisabledCompressed, Name, Utf8Encode(item.SourceFileName));
    if (size == 0) {
        item.ActualMethod = kMethodStored;
        if (item.AesStrength == 0)
            item.Header.Method = kMethodStored;
    }
    return WriteResult::Written;
}

bool TAKBaseArchiver::WriteBlock(TStream& target, const char* data, std::int64_t count,
                                 std::int64_t restartAt) {
    while (target.Write(data, count) != count) {
        if (DoDiskFull(-1, fileName_))
            return false;
        target.SetPosition(restartAt);
    }
    return true;
}

void TAKBaseArchiver::ReportProgress(const WideString& fileName, std::int64_t done, std::int64_t toDo,
                                     TAKProcessOperation operation) {
    // Extractions count whole files, writes count bytes.
    const bool extracting =
        operation == TAKProcessOperation::poExtract || operation == TAKProcessOperation::poTest;
    const double fraction = toDo > 0 ? static_cast<double>(done) / static_cast<double>(toDo) : 0;
    const double overall =
        extracting
            ? (filesToDo_ > 0
                   ? 100.0 * (fraction + static_cast<double>(filesDone_)) / static_cast<double>(filesToDo_)
                   : 0)
            : (bytesToDo_ > 0
                   ? 100.0 * static_cast<double>(bytesDone_ + done) / static_cast<double>(bytesToDo_)
                   : 0);
    DoFileProgress(fileName, 100 * fraction, operation, TAKProgressPhase::ppProcess);
    DoOverallProgress(overall, operation, TAKProgressPhase::ppProcess);
}

} // namespace archive
