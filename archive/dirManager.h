#pragma once

#include "archive/archiveOptions.h"
#include "archive/dirArray.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Reads the central directory of an open archive (rebuilding it from the local headers when it is
// damaged or missing), finds a stub put in front of the archive, and writes the directory back.
namespace archive {

// The stored bytes of a name: the ANSI form (OEM-converted with `oemNames`) or UTF-8 (`utf8` set).
// Names longer than the format allows raise native code 61.
std::string EncodeStoredName(const WideString& name, bool oemNames, const std::string& ownerName, bool& utf8);
// The text of stored name bytes under the entry's flags.
WideString DecodeStoredName(const std::string& bytes, std::uint16_t flags, bool oemNames);

// Where a directory goes in a multi-volume archive: the volume and offset of its first header, and of
// the end records behind it. A single file has everything in volume 0.
struct TDirectoryPlace {
    std::uint32_t StartDisk = 0;
    std::uint64_t StartOffset = 0;
    std::uint32_t EndDisk = 0;
    std::uint64_t EndOffset = 0;
    std::uint64_t EntriesOnEndDisk = 0;
};

class TAKDirManager {
public:
    TAKDirManager(TStream& stream, const std::string& ownerName, const TAKOptions& options);

    void ResetDirectory();
    // Searches the last 65,600 bytes backwards for an end record whose comment reaches the end of the
    // file exactly; reads its comment.
    bool FindEndOfCentralDir(TEndOfCentralDir& record, std::int64_t& position);
    void ReadCentralDirectory();
    void RebuildFromLocalHeaders();
    void DetectStubSize(std::int64_t endPosition);
    void ShiftOffsetsByStub();
    // Writes the directory and the end records at the end of the stream.
    void WriteCentralDirectory();
    // The central header of every entry, with its name, extra fields and comment.
    std::vector<std::string> CentralHeaders();
    // The end records of a directory of `size` bytes placed as `place` says, the Zip64 ones when a
    // count, size, offset or volume number does not fit the classic record; then the comment.
    std::string EndRecords(std::uint64_t size, const TDirectoryPlace& place);
    // The last volume of an archive whose end record was found at `position` (0 for a single file).
    std::uint32_t LastVolume(const TEndOfCentralDir& record, std::int64_t position);

    TAKDirArray Directory;
    TAKDirArray Rollback;
    std::string ArchiveComment;
    TEndOfCentralDir EndRecord;
    TZip64EndOfCentralDir Zip64EndRecord;
    TZip64Locator Zip64Locator;
    std::int64_t StubSize = 0;
    bool IsZip64 = false;
    // Where the directory was last read or written.
    std::int64_t CentralDirOffset = 0;
    // The directory was rebuilt from the local headers: the file lacks its directory or has a damaged
    // one, and entries whose headers were lost are not in it.
    bool Rebuilt = false;
    // Where each volume starts in the stream of a multi-volume archive read as one; empty for a single
    // file. Offsets read from the directory count within their volume and are made stream positions.
    std::vector<std::int64_t> VolumeStarts;

private:
    // Streamed entries (sizes in a descriptor after the data) by the position where their data starts.
    using TStreamedEntries = std::unordered_map<std::int64_t, int>;

    // Reads the extra area of an item: Zip64 values, the Unicode name and the AES field.
    void ReadExtraFields(int index, std::string_view area);
    // Appends the entry of the local header at `p` and sets where its data starts; -1 for bytes that
    // only look like a header.
    int AppendLocalHeader(std::int64_t p, std::int64_t& dataStart);
    // Gives each streamed entry the values of its descriptor, in one pass over the file; an entry
    // left with nothing but placeholders is damaged.
    void ReadDataDescriptors(TStreamedEntries streamed);
    // Marks damaged every entry that starts inside another's local header and data, shares its start
    // with another, or starts inside the directory; where an entry's claimed size runs into the intact
    // local header of the next, the claim is what is damaged, and the entry that makes it is marked.
    void RefuseOverlappingEntries(std::int64_t dirStart, std::int64_t dirEnd);
    // Whether `entry` is an entry of its own, not bytes inside the data of one whose claim ends at
    // `claimEnd`: its local header agrees with the directory, or, in a rebuilt directory (which holds
    // nothing to compare with), it reaches beyond that claim.
    bool StandsOnItsOwn(const TDirItem& entry, std::uint64_t claimEnd);
    bool LocalHeaderMatches(std::int64_t position, const TDirItem& entry);
    bool MultiVolume() const { return VolumeStarts.size() > 1; }
    // The stream position of an offset within a volume; -1 when there is no such volume.
    std::int64_t PositionIn(std::uint32_t volume, std::uint64_t offset) const;

    TStream& stream_;
    bool endRecordFound_ = false;
    const std::string& ownerName_;
    const TAKOptions& options_;
};

} // namespace archive
