#include "archive/zipRecords.h"

namespace archive {

namespace {

// Writes little-endian fields one after the other into a fixed record.
template <std::size_t N> class RecordWriter {
public:
    template <typename T> RecordWriter& operator<<(T value) {
        for (std::size_t i = 0; i < sizeof(T); ++i)
            bytes_[pos_++] = static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i));
        return *this;
    }
    const std::array<std::uint8_t, N>& bytes() const { return bytes_; }

private:
    std::array<std::uint8_t, N> bytes_{};
    std::size_t pos_ = 0;
};

class RecordReader {
public:
    explicit RecordReader(const std::uint8_t* p) : p_(p) {}
    template <typename T> RecordReader& operator>>(T& value) {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i)
            v |= static_cast<std::uint64_t>(p_[pos_++]) << (8 * i);
        value = static_cast<T>(v);
        return *this;
    }

private:
    const std::uint8_t* p_;
    std::size_t pos_ = 0;
};

} // namespace

std::uint16_t ReadU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ReadU32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(ReadU16(p)) | (static_cast<std::uint32_t>(ReadU16(p + 2)) << 16);
}

std::uint64_t ReadU64(const std::uint8_t* p) {
    return static_cast<std::uint64_t>(ReadU32(p)) | (static_cast<std::uint64_t>(ReadU32(p + 4)) << 32);
}

void AppendU16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void AppendU32(std::string& out, std::uint32_t v) {
    AppendU16(out, static_cast<std::uint16_t>(v));
    AppendU16(out, static_cast<std::uint16_t>(v >> 16));
}

void AppendU64(std::string& out, std::uint64_t v) {
    AppendU32(out, static_cast<std::uint32_t>(v));
    AppendU32(out, static_cast<std::uint32_t>(v >> 32));
}

std::array<std::uint8_t, TLocalFileHeader::kSize> TLocalFileHeader::Pack() const {
    RecordWriter<kSize> w;
    w << Signature << VersionNeeded << Flags << Method << Time << Date << Crc << CompressedSize
      << UncompressedSize << NameLength << ExtraLength;
    return w.bytes();
}

TLocalFileHeader TLocalFileHeader::Unpack(const std::uint8_t* bytes) {
    TLocalFileHeader h;
    RecordReader(bytes) >> h.Signature >> h.VersionNeeded >> h.Flags >> h.Method >> h.Time >> h.Date >>
        h.Crc >> h.CompressedSize >> h.UncompressedSize >> h.NameLength >> h.ExtraLength;
    return h;
}

std::array<std::uint8_t, TCentralHeader::kSize> TCentralHeader::Pack() const {
    RecordWriter<kSize> w;
    w << Signature << VersionMadeBy << VersionNeeded << Flags << Method << Time << Date << Crc
      << CompressedSize << UncompressedSize << NameLength << ExtraLength << CommentLength << DiskNumberStart
      << InternalAttributes << ExternalAttributes << LocalHeaderOffset;
    return w.bytes();
}

TCentralHeader TCentralHeader::Unpack(const std::uint8_t* bytes) {
    TCentralHeader h;
    RecordReader(bytes) >> h.Signature >> h.VersionMadeBy >> h.VersionNeeded >> h.Flags >> h.Method >>
        h.Time >> h.Date >> h.Crc >> h.CompressedSize >> h.UncompressedSize >> h.NameLength >>
        h.ExtraLength >> h.CommentLength >> h.DiskNumberStart >> h.InternalAttributes >>
        h.ExternalAttributes >> h.LocalHeaderOffset;
    return h;
}

std::array<std::uint8_t, TEndOfCentralDir::kSize> TEndOfCentralDir::Pack() const {
    RecordWriter<kSize> w;
    w << Signature << DiskNumber << StartDisk << EntriesOnDisk << TotalEntries << DirectorySize
      << DirectoryOffset << CommentLength;
    return w.bytes();
}

TEndOfCentralDir TEndOfCentralDir::Unpack(const std::uint8_t* bytes) {
    TEndOfCentralDir r;
    RecordReader(bytes) >> r.Signature >> r.DiskNumber >> r.StartDisk >> r.EntriesOnDisk >> r.TotalEntries >>
        r.DirectorySize >> r.DirectoryOffset >> r.CommentLength;
    return r;
}

std::array<std::uint8_t, TZip64EndOfCentralDir::kSize> TZip64EndOfCentralDir::Pack() const {
    RecordWriter<kSize> w;
    w << Signature << RecordSize << VersionMadeBy << VersionNeeded << DiskNumber << StartDisk << EntriesOnDisk
      << TotalEntries << DirectorySize << DirectoryOffset;
    return w.bytes();
}

TZip64EndOfCentralDir TZip64EndOfCentralDir::Unpack(const std::uint8_t* bytes) {
    TZip64EndOfCentralDir r;
    RecordReader(bytes) >> r.Signature >> r.RecordSize >> r.VersionMadeBy >> r.VersionNeeded >>
        r.DiskNumber >> r.StartDisk >> r.EntriesOnDisk >> r.TotalEntries >> r.DirectorySize >>
        r.DirectoryOffset;
    return r;
}

std::array<std::uint8_t, TZip64Locator::kSize> TZip64Locator::Pack() const {
    RecordWriter<kSize> w;
    w << Signature << Zip64Disk << Zip64Offset << TotalDisks;
    return w.bytes();
}

TZip64Locator TZip64Locator::Unpack(const std::uint8_t* bytes) {
    TZip64Locator r;
    RecordReader(bytes) >> r.Signature >> r.Zip64Disk >> r.Zip64Offset >> r.TotalDisks;
    return r;
}

std::vector<TExtraField> ParseExtraFields(std::string_view area) {
    std::vector<TExtraField> fields;
    std::size_t pos = 0;
    while (pos < area.size()) {
        TExtraField field;
        std::uint8_t header[4] = {};
        const std::size_t headerBytes = std::min<std::size_t>(4, area.size() - pos);
        for (std::size_t i = 0; i < headerBytes; ++i)
            header[i] = static_cast<std::uint8_t>(area[pos + i]);
        pos += headerBytes;
        field.Id = ReadU16(header);
        const std::size_t size = std::min<std::size_t>(ReadU16(header + 2), area.size() - pos);
        field.Data = std::string(area.substr(pos, size));
        pos += size;
        fields.push_back(std::move(field));
    }
    return fields;
}

std::string JoinExtraFields(const std::vector<TExtraField>& fields) {
    std::string area;
    for (const auto& field : fields) {
        AppendU16(area, field.Id);
        AppendU16(area, static_cast<std::uint16_t>(field.Data.size()));
        area += field.Data;
    }
    return area;
}

std::string BuildUnicodeNameData(WideStringView name) {
    std::string data = "NUCX";
    AppendU32(data, static_cast<std::uint32_t>(name.size()));
    for (const char16_t c : name)
        AppendU16(data, c);
    return data;
}

std::optional<WideString> ParseUnicodeNameData(std::string_view data) {
    if (data.size() < 8 || data.substr(0, 4) != "NUCX")
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    const std::uint64_t count = ReadU32(bytes + 4);
    if (8 + 2 * count > data.size())
        return std::nullopt;
    WideString name;
    for (std::uint64_t i = 0; i < count; ++i)
        name += static_cast<char16_t>(ReadU16(bytes + 8 + 2 * i));
    return name;
}

std::optional<TAesExtra> ParseAesData(std::string_view data) {
    if (data.size() < 7)
        return std::nullopt;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(data.data());
    TAesExtra aes;
    aes.VendorVersion = ReadU16(bytes);
    aes.VendorId = ReadU16(bytes + 2);
    aes.Strength = bytes[4];
    aes.ActualMethod = ReadU16(bytes + 5);
    return aes;
}

} // namespace archive
