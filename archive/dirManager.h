#pragma once

#include "archive/archiveOptions.h"
#include "archive/dirArray.h"

#include <cstdint>
#include <string>

// Reads the central directory of an open archive (rebuilding it from the local headers when it is
// damaged or missing), finds a stub put in front of the archive, and writes the directory back.
namespace archive {

// The stored bytes of a name: the ANSI form (OEM-converted with `oemNames`) or UTF-8 (`utf8` set).
// Names longer than the format allows raise native code 61.
std::string EncodeStoredName(const WideString& name, bool oemNames, const std::string& ownerName, bool& utf8);
// The text of stored name bytes under the entry's flags.
WideString DecodeStoredName(const std::string& bytes, std::uint16_t flags, bool oemNames);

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

private:
    // Reads the extra area of an item: Zip64 values, the Unicode name and the AES field.
    void ReadExtraFields(int index, std::string_view area);
    bool LocalHeaderMatches(std::int64_t position, const TDirItem& entry);

    TStream& stream_;
    bool endRecordFound_ = false;
    const std::string& ownerName_;
    const TAKOptions& options_;
};

} // namespace archive
