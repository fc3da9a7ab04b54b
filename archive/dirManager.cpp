#include "archive/dirManager.h"

#include "archive/akException.h"
#include "archive/codePages.h"
#include "archive/signatureScanner.h"
#include "archive/wideFiles.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace archive {

namespace {

constexpr std::int64_t kEndSearchBytes = 65600;
constexpr std::int64_t kRebuildWindow = 65535;
constexpr std::int64_t kStubWindow = 10000;
constexpr std::uint16_t kMaxRebuildNameLength = 260;

// Reads bytes that must lie inside the file (every caller has held `count` against the file's size);
// a seek or read that falls short is a damaged archive, never a read from somewhere else.
std::string readAt(TStream& stream, std::int64_t position, std::int64_t count, const std::string& owner) {
    if (position < 0 || count < 0 || stream.Seek(position, SeekOrigin::Beginning) != position)
        throw EAKException(native::ArchiveDamaged, owner);
    std::string bytes(static_cast<std::size_t>(count), '\0');
    if (stream.Read(bytes.data(), count) != count)
        throw EAKException(native::ArchiveDamaged, owner);
    return bytes;
}

// True when `length` bytes from `at` (both read from the file, so anything up to 2^64 - 1) end at
// or before `limit`.
bool fitsBefore(std::uint64_t at, std::uint64_t length, std::int64_t limit) {
    return limit >= 0 && length <= static_cast<std::uint64_t>(limit) &&
           at <= static_cast<std::uint64_t>(limit) - length;
}

const std::uint8_t* bytesOf(const std::string& s, std::size_t offset = 0) {
    return reinterpret_cast<const std::uint8_t*>(s.data()) + offset;
}

// Takes the values of a Zip64 field that the item's saturated fields stand for, in the order the
// format gives them, each only while the field's data lasts.
void TakeZip64Values(const TExtraField& field, TDirItem& item) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(field.Data.data());
    std::size_t cursor = 0;
    const auto take64 = [&](std::uint32_t saturated, std::uint64_t& value) {
        if (saturated == kSaturated32 && field.Data.size() - cursor >= 8) {
            value = ReadU64(data + cursor);
            cursor += 8;
        }
    };
    take64(item.Header.UncompressedSize, item.Zip64UncompressedSize);
    take64(item.Header.CompressedSize, item.Zip64CompressedSize);
    take64(item.Header.LocalHeaderOffset, item.Zip64HeaderOffset);
    // Four bytes as written; two from writers that took the classic field's width.
    if (item.Header.DiskNumberStart == kSaturated16 && field.Data.size() - cursor >= 4)
        item.Zip64DiskStart = ReadU32(data + cursor);
    else if (item.Header.DiskNumberStart == kSaturated16 && field.Data.size() - cursor >= 2)
        item.Zip64DiskStart = ReadU16(data + cursor);
    item.HasZip64 = true;
}

} // namespace

std::string EncodeStoredName(const WideString& name, bool oemNames, const std::string& ownerName,
                             bool& utf8) {
    std::string bytes;
    utf8 = EncodeEntryName(name, bytes);
    if (!utf8 && oemNames)
        bytes = AnsiToOem(bytes);
    // Bytes that a reader would not turn back into this name (an ANSI character that the OEM code
    // page lacks, like "€", or ANSI bytes that happen to form UTF-8) go as UTF-8 instead.
    if (!utf8 && DecodeStoredName(bytes, 0, oemNames) != name) {
        bytes = Utf8Encode(name);
        utf8 = true;
    }
    if (bytes.size() > kMaxStoredNameBytes)
        throw EAKException::CreateFmt(native::NameTooLong, ownerName, Utf8Encode(name));
    return bytes;
}

WideString DecodeStoredName(const std::string& bytes, std::uint16_t flags, bool oemNames) {
    WideString name;
    DecodeEntryName(oemNames && (flags & kFlagUtf8Name) == 0 ? OemToAnsi(bytes) : bytes, name);
    return name;
}

TAKDirManager::TAKDirManager(TStream& stream, const std::string& ownerName, const TAKOptions& options)
    : Directory(ownerName), Rollback(ownerName), stream_(stream), ownerName_(ownerName), options_(options) {
    ResetDirectory();
}

void TAKDirManager::ResetDirectory() {
    Directory.SetCount(0);
    EndRecord = TEndOfCentralDir{};
}

bool TAKDirManager::FindEndOfCentralDir(TEndOfCentralDir& record, std::int64_t& position) {
    position = -1;
    record = TEndOfCentralDir{};
    ArchiveComment.clear();
    const std::int64_t size = stream_.Size();
    const std::int64_t count = std::min(size, kEndSearchBytes);
    const std::int64_t start = size - count;
    const std::string tail = readAt(stream_, start, count, ownerName_);
    for (std::int64_t k = count - 1; k >= 3; --k) {
        const auto* b = bytesOf(tail, static_cast<std::size_t>(k - 3));
        if (b[3] != 0x06 || b[2] != 0x05 || b[1] != 0x4B || b[0] != 0x50)
            continue;
        const std::int64_t candidate = start + k - 3;
        if (size - candidate < static_cast<std::int64_t>(TEndOfCentralDir::kSize))
            continue;
        const auto found = TEndOfCentralDir::Unpack(b);
        if (size - candidate - static_cast<std::int64_t>(TEndOfCentralDir::kSize) != found.CommentLength)
            continue;
        record = found;
        position = candidate;
        ArchiveComment = tail.substr(static_cast<std::size_t>(k - 3 + TEndOfCentralDir::kSize));
        return true;
    }
    return false;
}

void TAKDirManager::ReadCentralDirectory() {
    ResetDirectory();
    StubSize = 0;
    IsZip64 = false;
    Rebuilt = false;
    TEndOfCentralDir record;
    std::int64_t endPosition = -1;
    endRecordFound_ = FindEndOfCentralDir(record, endPosition);
    if (!endRecordFound_) {
        RebuildFromLocalHeaders();
        return;
    }
    EndRecord = record;
    std::int64_t recordPosition = endPosition;
    if (endPosition >= static_cast<std::int64_t>(TZip64Locator::kSize)) {
        const std::string locator =
            readAt(stream_, endPosition - TZip64Locator::kSize, TZip64Locator::kSize, ownerName_);
        if (ReadU32(bytesOf(locator)) == kZip64LocatorSignature) {
            IsZip64 = true;
            Zip64Locator = TZip64Locator::Unpack(bytesOf(locator));
            // Where the locator points, or right before it when a stub moved the file on.
            const std::int64_t locatorAt = endPosition - static_cast<std::int64_t>(TZip64Locator::kSize);
            const std::int64_t located = PositionIn(Zip64Locator.Zip64Disk, Zip64Locator.Zip64Offset);
            const std::uint64_t candidates[] = {
                static_cast<std::uint64_t>(located < 0 ? locatorAt : located),
                static_cast<std::uint64_t>(std::max<std::int64_t>(
                    locatorAt - static_cast<std::int64_t>(TZip64EndOfCentralDir::kSize), 0))};
            recordPosition = -1;
            for (const std::uint64_t at : candidates) {
                if (!fitsBefore(at, TZip64EndOfCentralDir::kSize, locatorAt))
                    continue;
                const auto position = static_cast<std::int64_t>(at);
                const std::string bytes = readAt(stream_, position, TZip64EndOfCentralDir::kSize, ownerName_);
                if (ReadU32(bytesOf(bytes)) == kZip64EndOfCentralDirSignature) {
                    Zip64EndRecord = TZip64EndOfCentralDir::Unpack(bytesOf(bytes));
                    recordPosition = position;
                    break;
                }
            }
            if (recordPosition < 0)
                throw EAKException(native::NoZip64EndRecord, ownerName_);
        }
    }
    if (!IsZip64 && record.TotalEntries == kSaturated16) {
        RebuildFromLocalHeaders();
        return;
    }
    const std::uint64_t count = IsZip64 ? Zip64EndRecord.TotalEntries : record.TotalEntries;
    const std::uint64_t dirSize = IsZip64 ? Zip64EndRecord.DirectorySize : record.DirectorySize;
    std::int64_t dirStart = dirSize <= static_cast<std::uint64_t>(recordPosition)
                                ? recordPosition - static_cast<std::int64_t>(dirSize)
                                : -1;
    if (MultiVolume()) {
        // Only the volumes' own records say where the directory starts.
        const std::uint32_t startDisk = record.StartDisk != kSaturated16 ? record.StartDisk
                                        : IsZip64                        ? Zip64EndRecord.StartDisk
                                                                         : 0;
        const std::int64_t stored =
            PositionIn(startDisk, IsZip64 ? Zip64EndRecord.DirectoryOffset : record.DirectoryOffset);
        // The directory ends where the end records begin; an offset that says otherwise lies.
        dirStart = stored >= 0 && dirSize <= static_cast<std::uint64_t>(recordPosition) &&
                           stored == recordPosition - static_cast<std::int64_t>(dirSize)
                       ? stored
                       : -1;
    }
    CentralDirOffset = std::max<std::int64_t>(dirStart, 0);
    try {
        if (dirStart < 0 || count > dirSize / TCentralHeader::kSize ||
            count > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            throw EAKException(native::ArchiveDamaged, ownerName_);
        const std::string dir = readAt(stream_, dirStart, static_cast<std::int64_t>(dirSize), ownerName_);
        Directory.SetCount(static_cast<int>(count));
        std::size_t pos = 0;
        const auto take = [&](std::size_t n) {
            if (dir.size() - pos < n)
                throw EAKException(native::ArchiveDamaged, ownerName_);
            const std::size_t at = pos;
            pos += n;
            return at;
        };
        for (int i = 0; i < static_cast<int>(count); ++i) {
            TDirItem& item = Directory.ItemPtr(i);
            item.Header = TCentralHeader::Unpack(bytesOf(dir, take(TCentralHeader::kSize)));
            // Garbage read as an entry would spoil everything after it: take the rebuild instead.
            if (item.Header.Signature != kCentralHeaderSignature)
                throw EAKException(native::ArchiveDamaged, ownerName_);
            if ((item.Header.Flags & kFlagEncrypted) != 0)
                item.AesStrength = 0;
            item.ActualMethod = item.Header.Method;
            item.RawName = dir.substr(take(item.Header.NameLength), item.Header.NameLength);
            Directory.Rename(i, DecodeStoredName(item.RawName, item.Header.Flags, options_.OEMFileNames));
            ReadExtraFields(
                i, std::string_view(dir).substr(take(item.Header.ExtraLength), item.Header.ExtraLength));
            TDirItem& read = Directory.ItemPtr(i);
            read.EntryComment = dir.substr(take(item.Header.CommentLength), item.Header.CommentLength);
            if (MultiVolume()) {
                const std::int64_t at = PositionIn(read.DiskStart(), read.HeaderOffset());
                if (at < 0)
                    throw EAKException(native::ArchiveDamaged, ownerName_);
                read.SetHeaderOffset(static_cast<std::uint64_t>(at), false);
            }
        }
        // The counted entries must fill the directory: bytes left over are entries the end record
        // does not count.
        if (pos != dir.size())
            throw EAKException(native::ArchiveDamaged, ownerName_);
    } catch (const std::exception&) {
        RebuildFromLocalHeaders();
        return;
    }
    DetectStubSize(endPosition);
    for (int i = 0; i < Directory.Count(); ++i) {
        const TDirItem& item = Directory.ItemPtr(i);
        if (item.CompressedSize() == 0)
            continue;
        if (item.HeaderOffset() < static_cast<std::uint64_t>(StubSize))
            ShiftOffsetsByStub();
        break;
    }
    RefuseOverlappingEntries(dirStart, dirStart + static_cast<std::int64_t>(dirSize));
}

void TAKDirManager::ReadExtraFields(int index, std::string_view area) {
    TDirItem& item = Directory.ItemPtr(index);
    item.HasZip64 = false;
    item.ExtraFields.clear();
    for (auto& field : ParseExtraFields(area)) {
        if (field.Id == kZip64ExtraId) {
            TakeZip64Values(field, item);
            continue;
        }
        if (field.Id == kUnicodeNameExtraId) {
            if (const auto name = ParseUnicodeNameData(field.Data))
                Directory.Rename(index, *name);
        } else if (field.Id == kAesExtraId) {
            if (const auto aes = ParseAesData(field.Data)) {
                if (aes->Strength >= 1 && aes->Strength <= 3)
                    item.AesStrength = aes->Strength;
                item.ActualMethod = aes->ActualMethod;
            }
        }
        item.ExtraFields.push_back(std::move(field));
    }
}

void TAKDirManager::RebuildFromLocalHeaders() {
    Directory.Clear();
    // Offsets of local headers found by a scan cannot be told apart from volume to volume.
    if (MultiVolume())
        throw EAKException(native::DamagedMultiVolume, ownerName_);
    Rebuilt = true;
    const std::int64_t size = stream_.Size();
    TSignatureScanner headers(stream_, kLocalHeaderSignature, kRebuildWindow);
    const auto nextHeader = [&](std::int64_t from) {
        std::int64_t p = headers.FindSignature(from);
        while (p >= 0 && size - p < static_cast<std::int64_t>(TLocalFileHeader::kSize))
            p = headers.FindSignature(p + 1);
        return p;
    };
    std::int64_t p = nextHeader(0);
    if (p < 0)
        throw EAKException(native::NoLocalHeader, ownerName_);
    TStreamedEntries streamed;
    for (; p >= 0; p = nextHeader(p + 4)) {
        std::int64_t dataStart = 0;
        const int index = AppendLocalHeader(p, dataStart);
        if (index >= 0 && (Directory.ItemPtr(index).Header.Flags & kFlagDataDescriptor) != 0 &&
            dataStart <= size)
            streamed.emplace(dataStart, index);
    }
    ReadDataDescriptors(std::move(streamed));
    CentralDirOffset = size;
    RefuseOverlappingEntries(size, size);
}

int TAKDirManager::AppendLocalHeader(std::int64_t p, std::int64_t& dataStart) {
    const std::int64_t size = stream_.Size();
    const std::string bytes = readAt(stream_, p, TLocalFileHeader::kSize, ownerName_);
    const auto local = TLocalFileHeader::Unpack(bytesOf(bytes));
    if (local.NameLength > kMaxRebuildNameLength)
        return -1;
    TDirItem item;
    auto& h = item.Header;
    h.VersionMadeBy = h.VersionNeeded = local.VersionNeeded;
    h.Flags = local.Flags;
    h.Method = item.ActualMethod = local.Method;
    h.Time = local.Time;
    h.Date = local.Date;
    h.Crc = local.Crc;
    h.CompressedSize = local.CompressedSize;
    h.UncompressedSize = local.UncompressedSize;
    h.NameLength = local.NameLength;
    h.ExtraLength = local.ExtraLength;
    h.LocalHeaderOffset = static_cast<std::uint32_t>(std::min<std::int64_t>(p, kSaturated32));
    item.Zip64HeaderOffset = static_cast<std::uint64_t>(p);
    const std::int64_t nameAt = p + TLocalFileHeader::kSize;
    const std::int64_t extraAt = nameAt + local.NameLength;
    dataStart = extraAt + local.ExtraLength;
    const std::string extra =
        readAt(stream_, extraAt, std::clamp<std::int64_t>(size - extraAt, 0, local.ExtraLength), ownerName_);
    // A Zip64 entry keeps its sizes in its extra field; a saturated size that nothing follows up is
    // not known.
    for (const TExtraField& field : ParseExtraFields(extra))
        if (field.Id == kZip64ExtraId)
            TakeZip64Values(field, item);
    const bool sizesKnown =
        item.HasZip64 || (local.CompressedSize != kSaturated32 && local.UncompressedSize != kSaturated32);
    // A header whose data would not fit the file is taken for bytes that look like one.
    if (sizesKnown && item.CompressedSize() >= static_cast<std::uint64_t>(size))
        return -1;
    if (size - nameAt >= local.NameLength)
        item.RawName = readAt(stream_, nameAt, local.NameLength, ownerName_);
    const WideString name =
        DecodeStoredName(item.RawName, local.Flags, options_.OEMFileNames && endRecordFound_);
    // Only a name that says so makes a folder: an empty file stays a file.
    const bool folder = !name.empty() && (name.back() == u'/' || name.back() == u'\\');
    h.ExternalAttributes = folder ? faDirectory : faArchive;
    const int index = Directory.Append(item);
    Directory.Rename(index, name);
    ReadExtraFields(index, extra);
    TDirItem& added = Directory.ItemPtr(index);
    added.Damaged = !sizesKnown;
    if (p >= kSaturated32)
        added.SetHeaderOffset(static_cast<std::uint64_t>(p), false);
    return index;
}

void TAKDirManager::ReadDataDescriptors(TStreamedEntries streamed) {
    if (streamed.empty())
        return;
    const std::int64_t size = stream_.Size();
    std::int64_t from = size;
    for (const auto& entry : streamed)
        from = std::min(from, entry.first);
    // A descriptor belongs to the entry whose data its compressed size reaches back to exactly: one
    // that merely comes next may be another entry's, or bytes inside the data.
    const auto take = [&](std::int64_t at, std::uint64_t packed, std::uint64_t unpacked, std::uint32_t crc,
                          bool zip64) {
        if (packed > static_cast<std::uint64_t>(at))
            return false;
        const auto found = streamed.find(at - static_cast<std::int64_t>(packed));
        if (found == streamed.end() || Directory.ItemPtr(found->second).HasZip64 != zip64)
            return false;
        TDirItem& item = Directory.ItemPtr(found->second);
        item.Header.Crc = crc;
        item.SetCompressedSize(packed, false);
        item.SetUncompressedSize(unpacked, false);
        streamed.erase(found);
        return true;
    };
    TSignatureScanner descriptors(stream_, kDataDescriptorSignature, kRebuildWindow);
    for (std::int64_t at = descriptors.FindSignature(from); at >= 0 && !streamed.empty();
         at = descriptors.FindSignature(at + 1)) {
        const std::int64_t length = std::min<std::int64_t>(size - at - 4, 20);
        if (length < 12)
            break;
        const std::string d = readAt(stream_, at + 4, length, ownerName_);
        const std::uint32_t crc = ReadU32(bytesOf(d));
        if (length == 20 && take(at, ReadU64(bytesOf(d, 4)), ReadU64(bytesOf(d, 12)), crc, true))
            continue;
        take(at, ReadU32(bytesOf(d, 4)), ReadU32(bytesOf(d, 8)), crc, false);
    }
    // Without its descriptor a streamed entry has only the placeholders of its header, which no data
    // can be checked against; a header that gave its values anyway keeps them.
    for (const auto& entry : streamed) {
        TDirItem& item = Directory.ItemPtr(entry.second);
        if (item.Header.Crc == 0 && item.CompressedSize() == 0 && item.UncompressedSize() == 0)
            item.Damaged = true;
    }
}

void TAKDirManager::RefuseOverlappingEntries(std::int64_t dirStart, std::int64_t dirEnd) {
    std::vector<std::pair<std::uint64_t, int>> starts;
    starts.reserve(static_cast<std::size_t>(Directory.Count()));
    for (int i = 0; i < Directory.Count(); ++i)
        starts.emplace_back(Directory.ItemPtr(i).HeaderOffset(), i);
    std::sort(starts.begin(), starts.end());
    // The end of the bytes of the entries kept so far, and the entry that reaches it; an entry that
    // starts before it lies inside that one, unless it stands on its own and the claim is wrong.
    std::uint64_t reached = 0;
    int last = -1;
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const auto [start, index] = starts[k];
        TDirItem& item = Directory.ItemPtr(index);
        const bool sharedStart = (k > 0 && starts[k - 1].first == start) ||
                                 (k + 1 < starts.size() && starts[k + 1].first == start);
        const bool inDirectory =
            start >= static_cast<std::uint64_t>(dirStart) && start < static_cast<std::uint64_t>(dirEnd);
        if (sharedStart || inDirectory || (start < reached && !StandsOnItsOwn(item, reached))) {
            item.Damaged = true;
            continue;
        }
        if (start < reached)
            Directory.ItemPtr(last).Damaged = true;
        // At least its local header and its data; saturated, since both come from the file.
        const std::uint64_t headerEnd = start + std::min<std::uint64_t>(TLocalFileHeader::kSize, ~start);
        reached = headerEnd + std::min(item.CompressedSize(), ~headerEnd);
        last = index;
    }
}

bool TAKDirManager::StandsOnItsOwn(const TDirItem& entry, std::uint64_t claimEnd) {
    const std::uint64_t start = entry.HeaderOffset();
    if (start >= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return false;
    if (!Rebuilt)
        return LocalHeaderMatches(static_cast<std::int64_t>(start), entry);
    const std::uint64_t fields =
        TLocalFileHeader::kSize + std::uint64_t{entry.Header.NameLength} + entry.Header.ExtraLength;
    return start + fields + entry.CompressedSize() > claimEnd;
}

void TAKDirManager::DetectStubSize(std::int64_t endPosition) {
    if (Directory.Count() == 0) {
        StubSize = endPosition;
        return;
    }
    const TDirItem& first = Directory.ItemPtr(0);
    StubSize = 0;
    const std::int64_t size = stream_.Size();
    if (first.HeaderOffset() >= static_cast<std::uint64_t>(size))
        return;
    auto position = static_cast<std::int64_t>(first.HeaderOffset());
    TSignatureScanner headers(stream_, kLocalHeaderSignature, kStubWindow);
    while ((position = headers.FindSignature(position)) >= 0) {
        if (LocalHeaderMatches(position, first)) {
            StubSize = position;
            return;
        }
        ++position;
    }
}

bool TAKDirManager::LocalHeaderMatches(std::int64_t position, const TDirItem& entry) {
    const std::int64_t size = stream_.Size();
    if (size - position < static_cast<std::int64_t>(TLocalFileHeader::kSize))
        return false;
    const auto local =
        TLocalFileHeader::Unpack(bytesOf(readAt(stream_, position, TLocalFileHeader::kSize, ownerName_)));
    const std::int64_t nameAt = position + TLocalFileHeader::kSize;
    if (local.Signature != kLocalHeaderSignature || size - nameAt < local.NameLength)
        return false;
    if (position == 0)
        return true;
    const auto& h = entry.Header;
    if (readAt(stream_, nameAt, local.NameLength, ownerName_) != entry.RawName ||
        local.VersionNeeded != h.VersionNeeded || local.Method != h.Method || local.Time != h.Time ||
        local.Date != h.Date)
        return false;
    // Sizes and CRC may follow the data in a descriptor, or stand in a Zip64 field.
    if ((local.Flags & kFlagDataDescriptor) != 0)
        return true;
    return local.Crc == h.Crc &&
           (local.CompressedSize == kSaturated32 || local.CompressedSize == h.CompressedSize) &&
           (local.UncompressedSize == kSaturated32 || local.UncompressedSize == h.UncompressedSize);
}

void TAKDirManager::ShiftOffsetsByStub() {
    // Every entry, folders included: a folder's offset is copied by the next commit like any other.
    for (int i = 0; i < Directory.Count(); ++i) {
        TDirItem& item = Directory.ItemPtr(i);
        item.SetHeaderOffset(item.HeaderOffset() + static_cast<std::uint64_t>(StubSize), false);
    }
}

std::int64_t TAKDirManager::PositionIn(std::uint32_t volume, std::uint64_t offset) const {
    if (!MultiVolume())
        return volume == 0 && offset <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? static_cast<std::int64_t>(offset)
                   : -1;
    if (volume + 1 >= VolumeStarts.size())
        return -1;
    const std::int64_t start = VolumeStarts[volume];
    const std::int64_t length = VolumeStarts[volume + 1] - start;
    return offset <= static_cast<std::uint64_t>(length) ? start + static_cast<std::int64_t>(offset) : -1;
}

std::uint32_t TAKDirManager::LastVolume(const TEndOfCentralDir& record, std::int64_t position) {
    if (record.DiskNumber != kSaturated16)
        return record.DiskNumber;
    if (position < static_cast<std::int64_t>(TZip64Locator::kSize))
        return 0;
    const std::string bytes =
        readAt(stream_, position - TZip64Locator::kSize, TZip64Locator::kSize, ownerName_);
    const auto locator = TZip64Locator::Unpack(bytesOf(bytes));
    return locator.Signature == kZip64LocatorSignature && locator.TotalDisks > 0 ? locator.TotalDisks - 1 : 0;
}

void TAKDirManager::WriteCentralDirectory() {
    const std::int64_t d = stream_.Seek(0, SeekOrigin::End);
    CentralDirOffset = d;
    std::string out;
    for (const auto& header : CentralHeaders())
        out += header;
    TDirectoryPlace place;
    place.StartOffset = static_cast<std::uint64_t>(d);
    place.EndOffset = static_cast<std::uint64_t>(d) + out.size();
    place.EntriesOnEndDisk = static_cast<std::uint64_t>(Directory.Count());
    out += EndRecords(out.size(), place);
    stream_.SetPosition(d);
    if (stream_.Write(out.data(), static_cast<std::int64_t>(out.size())) !=
        static_cast<std::int64_t>(out.size()))
        throw EAKException(native::WriteToStream, ownerName_);
}

std::vector<std::string> TAKDirManager::CentralHeaders() {
    std::vector<std::string> headers;
    for (int i = 0; i < Directory.Count(); ++i) {
        TDirItem& item = Directory.ItemPtr(i);
        auto& h = item.Header;
        std::string name = item.RawName;
        if (name.empty()) {
            bool utf8 = false;
            name = EncodeStoredName(item.StoredName, options_.OEMFileNames, ownerName_, utf8);
            h.Flags = utf8 ? (h.Flags | kFlagUtf8Name) : (h.Flags & ~kFlagUtf8Name);
        }
        std::string zip64;
        if (h.UncompressedSize == kSaturated32)
            AppendU64(zip64, item.Zip64UncompressedSize);
        if (h.CompressedSize == kSaturated32)
            AppendU64(zip64, item.Zip64CompressedSize);
        if (h.LocalHeaderOffset == kSaturated32)
            AppendU64(zip64, item.Zip64HeaderOffset);
        if (h.DiskNumberStart == kSaturated16)
            AppendU32(zip64, item.Zip64DiskStart);
        std::string extra = zip64.empty() ? std::string() : JoinExtraFields({{kZip64ExtraId, zip64}});
        extra += JoinExtraFields(item.ExtraFields);
        h.NameLength = static_cast<std::uint16_t>(name.size());
        h.ExtraLength = static_cast<std::uint16_t>(extra.size());
        h.CommentLength = static_cast<std::uint16_t>(item.EntryComment.size());
        const auto image = h.Pack();
        std::string header(reinterpret_cast<const char*>(image.data()), image.size());
        header += name;
        header += extra;
        header += item.EntryComment;
        headers.push_back(std::move(header));
    }
    return headers;
}

std::string TAKDirManager::EndRecords(std::uint64_t size, const TDirectoryPlace& place) {
    const auto count = static_cast<std::uint64_t>(Directory.Count());
    const auto field16 = [](std::uint64_t v) {
        return static_cast<std::uint16_t>(v > 65534 ? kSaturated16 : v);
    };
    const auto field32 = [](std::uint64_t v) {
        return static_cast<std::uint32_t>(std::min<std::uint64_t>(v, kSaturated32));
    };
    EndRecord = TEndOfCentralDir{};
    EndRecord.DiskNumber = field16(place.EndDisk);
    EndRecord.StartDisk = field16(place.StartDisk);
    EndRecord.EntriesOnDisk = field16(place.EntriesOnEndDisk);
    EndRecord.TotalEntries = field16(count);
    EndRecord.DirectorySize = field32(size);
    EndRecord.DirectoryOffset = field32(place.StartOffset);
    EndRecord.CommentLength = static_cast<std::uint16_t>(ArchiveComment.size());
    IsZip64 = place.EndOffset >= kSaturated32 || count >= 65535 || place.StartDisk > 65534 ||
              place.EndDisk > 65534 || place.StartOffset >= kSaturated32 || size >= kSaturated32;
    std::string out;
    if (IsZip64) {
        Zip64EndRecord = TZip64EndOfCentralDir{};
        Zip64EndRecord.DiskNumber = place.EndDisk;
        Zip64EndRecord.StartDisk = place.StartDisk;
        Zip64EndRecord.EntriesOnDisk = place.EntriesOnEndDisk;
        Zip64EndRecord.TotalEntries = count;
        Zip64EndRecord.DirectorySize = size;
        Zip64EndRecord.DirectoryOffset = place.StartOffset;
        Zip64Locator = TZip64Locator{};
        Zip64Locator.Zip64Disk = place.EndDisk;
        Zip64Locator.Zip64Offset = place.EndOffset;
        Zip64Locator.TotalDisks = place.EndDisk + 1;
        const auto record = Zip64EndRecord.Pack();
        const auto locator = Zip64Locator.Pack();
        out.append(reinterpret_cast<const char*>(record.data()), record.size());
        out.append(reinterpret_cast<const char*>(locator.data()), locator.size());
    }
    const auto end = EndRecord.Pack();
    out.append(reinterpret_cast<const char*>(end.data()), end.size());
    out += ArchiveComment;
    return out;
}

} // namespace archive
