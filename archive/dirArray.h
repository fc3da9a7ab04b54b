#pragma once

#include "archive/streams.h"
#include "archive/stringHash.h"
#include "archive/zipRecords.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The central directory held in memory: one item per entry and a case-insensitive name index.
namespace archive {

enum class TAKProcessOperation {
    poAdd,
    poUpdate,
    poDelete,
    poExtract,
    poTest,
    poMove,
    poRename,
    poChangeComment,
    poChangeAttr
};

struct TDirItem {
    TCentralHeader Header;
    WideString StoredName;
    // The name bytes as stored in the archive (empty until an entry is written), written back as they are.
    std::string RawName;
    std::string EntryComment;
    // Every extra field except the Zip64 field, which is rebuilt on writing.
    std::vector<TExtraField> ExtraFields;
    std::uint8_t AesStrength = 0;
    bool HasZip64 = false;
    std::uint64_t Zip64UncompressedSize = 0;
    std::uint64_t Zip64CompressedSize = 0;
    std::uint64_t Zip64HeaderOffset = 0;
    std::uint32_t Zip64DiskStart = 0;
    bool Pending = false;
    // The data of a pending entry: a private copy (OwnsSource) or the caller's stream.
    std::shared_ptr<TStream> SourceStream;
    bool OwnsSource = false;
    std::int64_t SourcePosition = 0;
    bool Marked = false;
    WideString SourceFileName;
    // The archiver's Password when the entry was added; its data is encrypted with it when not empty.
    std::string EntryPassword;
    std::uint16_t ActualMethod = 0;
    std::uint8_t EntryLevel = 0;
    TAKProcessOperation Operation = TAKProcessOperation::poAdd;
    // The entry's index in the rollback copy, -1 for one that is not in the file yet; set by BeginUpdate
    // so that the commit finds an entry's old bytes by identity, not by a name that need not be unique.
    int Origin = -1;
    // Found damaged when the archive was read: a streamed entry without its descriptor, a size that
    // nothing gives, or data inside another entry's or the directory's bytes. It is never extracted.
    bool Damaged = false;

    // The real values, the Zip64 ones where the 32-bit fields are saturated.
    std::uint64_t UncompressedSize() const;
    std::uint64_t CompressedSize() const;
    std::uint64_t HeaderOffset() const;
    std::uint32_t DiskStart() const;
    // Store a value, saturating the 32-bit field (and setting HasZip64) from 0xFFFFFFFF on or when forced.
    void SetUncompressedSize(std::uint64_t size, bool forceZip64);
    void SetCompressedSize(std::uint64_t size, bool forceZip64);
    void SetHeaderOffset(std::uint64_t offset, bool forceZip64);
    // The volume of the local header; above 65534 only the Zip64 field holds it.
    void SetDiskStart(std::uint32_t volume);
    bool IsDirectory() const;
    // A pending entry whose data the commit writes anew; the other pending changes (name, comment,
    // attributes) move its old bytes.
    bool WrittenAnew() const;
    // Frees an owned source and forgets a borrowed one.
    void ReleaseSource();
};

class TAKDirArray {
public:
    // `ownerName` is the archiver's component name, for the messages of its errors.
    explicit TAKDirArray(const std::string& ownerName);

    int Count() const { return static_cast<int>(items_.size()); }
    void SetCount(int count);
    TDirItem GetItem(int index) const;
    TDirItem& ItemPtr(int index);
    const TDirItem& ItemPtr(int index) const;
    void PutItem(int index, const TDirItem& item);
    // Appends an item with its name in the index.
    int Append(const TDirItem& item);
    void Delete(int index);
    void Clear();
    void Assign(const TAKDirArray& other);
    // The directory index of a name (any case), or -1.
    int FindName(WideStringView name);
    void Rename(int index, const WideString& name);
    void ClearMarks();

private:
    const std::string& ownerName_;
    std::vector<TDirItem> items_;
    TAKHashedStringList names_;
};

} // namespace archive
