#include "archive/dirArray.h"

#include "archive/akException.h"
#include "archive/wideFiles.h"

namespace archive {

namespace {

std::uint64_t wide(std::uint32_t field, std::uint64_t zip64Value) {
    return field == kSaturated32 ? zip64Value : field;
}

void store(std::uint32_t& field, std::uint64_t& zip64Value, bool& hasZip64, std::uint64_t value, bool force) {
    if (force || value >= kSaturated32) {
        field = kSaturated32;
        zip64Value = value;
        hasZip64 = true;
    } else {
        field = static_cast<std::uint32_t>(value);
    }
}

} // namespace

std::uint64_t TDirItem::UncompressedSize() const {
    return wide(Header.UncompressedSize, Zip64UncompressedSize);
}
std::uint64_t TDirItem::CompressedSize() const {
    return wide(Header.CompressedSize, Zip64CompressedSize);
}
std::uint64_t TDirItem::HeaderOffset() const {
    return wide(Header.LocalHeaderOffset, Zip64HeaderOffset);
}

std::uint32_t TDirItem::DiskStart() const {
    return Header.DiskNumberStart == kSaturated16 ? Zip64DiskStart : Header.DiskNumberStart;
}

void TDirItem::SetUncompressedSize(std::uint64_t size, bool forceZip64) {
    store(Header.UncompressedSize, Zip64UncompressedSize, HasZip64, size, forceZip64);
}

void TDirItem::SetCompressedSize(std::uint64_t size, bool forceZip64) {
    store(Header.CompressedSize, Zip64CompressedSize, HasZip64, size, forceZip64);
}

void TDirItem::SetHeaderOffset(std::uint64_t offset, bool forceZip64) {
    store(Header.LocalHeaderOffset, Zip64HeaderOffset, HasZip64, offset, forceZip64);
}

void TDirItem::SetDiskStart(std::uint32_t volume) {
    if (volume > 65534) {
        Header.DiskNumberStart = kSaturated16;
        Zip64DiskStart = volume;
        HasZip64 = true;
    } else {
        Header.DiskNumberStart = static_cast<std::uint16_t>(volume);
    }
}

bool TDirItem::IsDirectory() const {
    return (Header.ExternalAttributes & faDirectory) != 0 ||
           (!StoredName.empty() && StoredName.back() == u'/');
}

bool TDirItem::WrittenAnew() const {
    return Pending && Operation != TAKProcessOperation::poRename &&
           Operation != TAKProcessOperation::poChangeComment &&
           Operation != TAKProcessOperation::poChangeAttr;
}

void TDirItem::ReleaseSource() {
    SourceStream.reset();
    OwnsSource = false;
}

TAKDirArray::TAKDirArray(const std::string& ownerName) : ownerName_(ownerName) {}

void TAKDirArray::SetCount(int count) {
    if (count == 0) {
        Clear();
        return;
    }
    items_.resize(static_cast<std::size_t>(count));
    // Items appended by SetCount get empty names so that position i of the index stays item i.
    while (names_.Count() < count)
        names_.Add(WideString());
    while (names_.Count() > count)
        names_.Delete(names_.Count() - 1);
}

TDirItem TAKDirArray::GetItem(int index) const {
    if (index < 0 || index >= Count())
        throw EAKException(native::DirGetIndex, ownerName_);
    return items_[static_cast<std::size_t>(index)];
}

TDirItem& TAKDirArray::ItemPtr(int index) {
    if (index < 0 || index >= Count())
        throw EAKException(native::DirItemPtrIndex, ownerName_);
    return items_[static_cast<std::size_t>(index)];
}

const TDirItem& TAKDirArray::ItemPtr(int index) const {
    if (index < 0 || index >= Count())
        throw EAKException(native::DirItemPtrIndex, ownerName_);
    return items_[static_cast<std::size_t>(index)];
}

void TAKDirArray::PutItem(int index, const TDirItem& item) {
    if (index < 0 || index >= Count())
        throw EAKException(native::DirPutIndex, ownerName_);
    if (index < names_.Count())
        names_.Replace(index, item.StoredName);
    else if (index == names_.Count())
        names_.Add(item.StoredName);
    else
        throw EAKException(native::HashedListPut, ownerName_);
    items_[static_cast<std::size_t>(index)] = item;
}

int TAKDirArray::Append(const TDirItem& item) {
    items_.push_back(item);
    names_.Add(item.StoredName);
    return Count() - 1;
}

void TAKDirArray::Delete(int index) {
    if (index < 0 || index >= Count())
        throw EAKException(native::DirDeleteIndex, ownerName_);
    items_.erase(items_.begin() + index);
    names_.Delete(index);
}

void TAKDirArray::Clear() {
    items_.clear();
    names_.Clear();
}

void TAKDirArray::Assign(const TAKDirArray& other) {
    if (&other == this)
        return;
    Clear();
    for (const auto& item : other.items_)
        Append(item);
}

// Of entries whose names differ only in case, the last wins: an archive updated by appending holds the
// newer data in the later entry, which is the one ZIP readers commonly take, and names appended later need
// no rebuild of the index to keep it so.
int TAKDirArray::FindName(WideStringView name) {
    return names_.IndexOf(name);
}

void TAKDirArray::Rename(int index, const WideString& name) {
    // Keyed by position: an entry's current name need not be unique, or even present.
    if (index < 0 || index >= Count())
        throw EAKException(native::HashedListRename, ownerName_);
    names_.Replace(index, name);
    items_[static_cast<std::size_t>(index)].StoredName = name;
}

void TAKDirArray::ClearMarks() {
    for (auto& item : items_)
        item.Marked = false;
}

} // namespace archive
