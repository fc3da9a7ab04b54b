#pragma once

#include "archive/wideText.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The records of a ZIP file as the archiver writes and reads them. Every integer is little-endian.
namespace archive {

inline constexpr std::uint32_t kLocalHeaderSignature = 0x04034B50;
inline constexpr std::uint32_t kCentralHeaderSignature = 0x02014B50;
inline constexpr std::uint32_t kEndOfCentralDirSignature = 0x06054B50;
inline constexpr std::uint32_t kZip64EndOfCentralDirSignature = 0x06064B50;
inline constexpr std::uint32_t kZip64LocatorSignature = 0x07064B50;
inline constexpr std::uint32_t kDataDescriptorSignature = 0x08074B50;

inline constexpr std::uint16_t kFlagEncrypted = 0x0001;
inline constexpr std::uint16_t kFlagDirectory = 0x0002;
inline constexpr std::uint16_t kFlagDataDescriptor = 0x0008;
inline constexpr std::uint16_t kFlagUtf8Name = 0x0800;

inline constexpr std::uint16_t kMethodStored = 0;
inline constexpr std::uint16_t kMethodDeflate = 8;
inline constexpr std::uint16_t kMethodDeflate64 = 9;
inline constexpr std::uint16_t kMethodAes = 99;

inline constexpr std::uint16_t kVersionZip64 = 45;
inline constexpr std::uint16_t kVersionOemNames = 20;
inline constexpr std::uint16_t kVersionAnsiNames = 2836;

inline constexpr std::uint16_t kZip64ExtraId = 0x0001;
inline constexpr std::uint16_t kUnicodeNameExtraId = 0x554E;
// Info-ZIP's UTF-8 path field ("up"), which other archivers write.
inline constexpr std::uint16_t kInfoZipUnicodePathExtraId = 0x7075;
inline constexpr std::uint16_t kAesExtraId = 0x9901;

inline constexpr std::uint32_t kSaturated32 = 0xFFFFFFFF;
inline constexpr std::uint16_t kSaturated16 = 0xFFFF;
inline constexpr std::size_t kMaxEntryCommentBytes = 0xFFFF;
// The Zip64 field that a local header reserves: id, size 16, two 64-bit sizes.
inline constexpr std::uint16_t kLocalZip64FieldSize = 20;

struct TLocalFileHeader {
    static constexpr std::size_t kSize = 30;
    std::uint32_t Signature = kLocalHeaderSignature;
    std::uint16_t VersionNeeded = 0;
    std::uint16_t Flags = 0;
    std::uint16_t Method = 0;
    std::uint16_t Time = 0;
    std::uint16_t Date = 0;
    std::uint32_t Crc = 0;
    std::uint32_t CompressedSize = 0;
    std::uint32_t UncompressedSize = 0;
    std::uint16_t NameLength = 0;
    std::uint16_t ExtraLength = 0;

    std::array<std::uint8_t, kSize> Pack() const;
    static TLocalFileHeader Unpack(const std::uint8_t* bytes);
};

// The 46 bytes of a central file header, field by field in file order.
struct TCentralHeader {
    static constexpr std::size_t kSize = 46;
    std::uint32_t Signature = kCentralHeaderSignature;
    std::uint16_t VersionMadeBy = 0;
    std::uint16_t VersionNeeded = 0;
    std::uint16_t Flags = 0;
    std::uint16_t Method = 0;
    std::uint16_t Time = 0;
    std::uint16_t Date = 0;
    std::uint32_t Crc = 0;
    std::uint32_t CompressedSize = 0;
    std::uint32_t UncompressedSize = 0;
    std::uint16_t NameLength = 0;
    std::uint16_t ExtraLength = 0;
    std::uint16_t CommentLength = 0;
    std::uint16_t DiskNumberStart = 0;
    std::uint16_t InternalAttributes = 0;
    std::uint32_t ExternalAttributes = 0;
    std::uint32_t LocalHeaderOffset = 0;

    std::array<std::uint8_t, kSize> Pack() const;
    static TCentralHeader Unpack(const std::uint8_t* bytes);
};

struct TEndOfCentralDir {
    static constexpr std::size_t kSize = 22;
    std::uint32_t Signature = kEndOfCentralDirSignature;
    std::uint16_t DiskNumber = 0;
    std::uint16_t StartDisk = 0;
    std::uint16_t EntriesOnDisk = 0;
    std::uint16_t TotalEntries = 0;
    std::uint32_t DirectorySize = 0;
    std::uint32_t DirectoryOffset = 0;
    std::uint16_t CommentLength = 0;

    std::array<std::uint8_t, kSize> Pack() const;
    static TEndOfCentralDir Unpack(const std::uint8_t* bytes);
};

struct TZip64EndOfCentralDir {
    static constexpr std::size_t kSize = 56;
    std::uint32_t Signature = kZip64EndOfCentralDirSignature;
    std::uint64_t RecordSize = 44;
    std::uint16_t VersionMadeBy = kVersionZip64;
    std::uint16_t VersionNeeded = kVersionZip64;
    std::uint32_t DiskNumber = 0;
    std::uint32_t StartDisk = 0;
    std::uint64_t EntriesOnDisk = 0;
    std::uint64_t TotalEntries = 0;
    std::uint64_t DirectorySize = 0;
    std::uint64_t DirectoryOffset = 0;

    std::array<std::uint8_t, kSize> Pack() const;
    static TZip64EndOfCentralDir Unpack(const std::uint8_t* bytes);
};

struct TZip64Locator {
    static constexpr std::size_t kSize = 20;
    std::uint32_t Signature = kZip64LocatorSignature;
    std::uint32_t Zip64Disk = 0;
    std::uint64_t Zip64Offset = 0;
    std::uint32_t TotalDisks = 1;

    std::array<std::uint8_t, kSize> Pack() const;
    static TZip64Locator Unpack(const std::uint8_t* bytes);
};

struct TExtraField {
    std::uint16_t Id = 0;
    std::string Data;

    bool operator==(const TExtraField&) const = default;
};

// The fields of an extra area; a size that runs past the area is cut to what is left.
std::vector<TExtraField> ParseExtraFields(std::string_view area);
// Header (id, size) and data of each field.
std::string JoinExtraFields(const std::vector<TExtraField>& fields);

// The component's own Unicode name field: "NUCX", the length in code units, the UTF-16LE name.
std::string BuildUnicodeNameData(WideStringView name);
std::optional<WideString> ParseUnicodeNameData(std::string_view data);

struct TAesExtra {
    std::uint16_t VendorVersion = 2;
    std::uint16_t VendorId = 0x4541; // "AE"
    std::uint8_t Strength = 0;
    std::uint16_t ActualMethod = 0;
};
std::optional<TAesExtra> ParseAesData(std::string_view data);

std::uint16_t ReadU16(const std::uint8_t* p);
std::uint32_t ReadU32(const std::uint8_t* p);
std::uint64_t ReadU64(const std::uint8_t* p);
void AppendU16(std::string& out, std::uint16_t v);
void AppendU32(std::string& out, std::uint32_t v);
void AppendU64(std::string& out, std::uint64_t v);

} // namespace archive
