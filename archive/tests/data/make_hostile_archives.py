#!/usr/bin/env python3
"""Writes hostile archives into the folder named on the command line, one file per case.

Two sound archives are the starting points: a classic one written by Python's zipfile and a Zip64
one whose records this script lays out by hand (every size and offset saturated, so that every
64-bit field exists). Python's zipfile must read both back; then every size, offset and count field
of every record is overwritten in turn with each value of VALUES. Beside them: names with NUL, names
that climb out of the folder, and files of local headers that announce data descriptors, with and
without the descriptors.

A file "cases.txt" lists every case name with "valid" or "hostile": valid cases must extract
unchanged, hostile ones must fail with a clear error or deliver what they can.
"""
import io
import os
import struct
import sys
import zipfile
import zlib

CONTENT_A = b"".join(b"runoff %d %d\n" % (i, i * i % 997) for i in range(400))
CONTENT_B = bytes(range(256)) * 4


def classic_archive():
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as z:
        z.writestr(zipfile.ZipInfo("a.txt", (2020, 1, 1, 0, 0, 0)), CONTENT_A, zipfile.ZIP_DEFLATED)
        z.writestr(zipfile.ZipInfo("b.bin", (2020, 1, 1, 0, 0, 0)), CONTENT_B, zipfile.ZIP_STORED)
    return buffer.getvalue()


def zip64_archive():
    """Two entries whose sizes and offsets all stand in Zip64 fields; the fields' positions come back
    as (record, field) -> (offset, width)."""
    fields = {}
    out = bytearray()
    central = bytearray()
    for index, (name, data, method) in enumerate([(b"a.txt", CONTENT_A, 8), (b"b.bin", CONTENT_B, 0)]):
        packed = zlib.compress(data)[2:-4] if method == 8 else data
        crc = zlib.crc32(data)
        offset = len(out)
        out += struct.pack("<IHHHHHIIIHH", 0x04034B50, 45, 0, method, 0, 0x5021, crc,
                           0xFFFFFFFF, 0xFFFFFFFF, len(name), 20)
        out += name
        extra_at = len(out) + 4
        out += struct.pack("<HHQQ", 1, 16, len(data), len(packed))
        fields[(f"local{index}", "zip64_uncompressed")] = (extra_at, 8)
        fields[(f"local{index}", "zip64_compressed")] = (extra_at + 8, 8)
        out += packed
        header_at = len(central)
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 45, 45, 0, method, 0, 0x5021, crc,
                               0xFFFFFFFF, 0xFFFFFFFF, len(name), 28, 0, 0, 0, 0x20, 0xFFFFFFFF)
        central += name
        central += struct.pack("<HHQQQ", 1, 24, len(data), len(packed), offset)
        fields[(f"central{index}", "local_header_offset32")] = (header_at + 42, 4)
        fields[(f"central{index}", "compressed32")] = (header_at + 20, 4)
        fields[(f"central{index}", "name_length")] = (header_at + 28, 2)
        fields[(f"central{index}", "extra_length")] = (header_at + 30, 2)
        extra_at = header_at + 46 + len(name) + 4
        fields[(f"central{index}", "zip64_uncompressed")] = (extra_at, 8)
        fields[(f"central{index}", "zip64_compressed")] = (extra_at + 8, 8)
        fields[(f"central{index}", "zip64_offset")] = (extra_at + 16, 8)
    directory_at = len(out)
    for key, (at, width) in list(fields.items()):
        if key[0].startswith("central"):
            fields[key] = (at + directory_at, width)
    out += central
    record_at = len(out)
    out += struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, 2, 2, len(central), directory_at)
    fields[("zip64_end", "record_size")] = (record_at + 4, 8)
    fields[("zip64_end", "entries_on_disk")] = (record_at + 24, 8)
    fields[("zip64_end", "total_entries")] = (record_at + 32, 8)
    fields[("zip64_end", "directory_size")] = (record_at + 40, 8)
    fields[("zip64_end", "directory_offset")] = (record_at + 48, 8)
    locator_at = len(out)
    out += struct.pack("<IIQI", 0x07064B50, 0, record_at, 1)
    fields[("zip64_locator", "record_offset")] = (locator_at + 8, 8)
    end_at = len(out)
    out += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0)
    fields[("end", "directory_size")] = (end_at + 12, 4)
    fields[("end", "directory_offset")] = (end_at + 16, 4)
    return bytes(out), fields


def classic_fields(data):
    """The size and offset fields of the classic archive's records."""
    fields = {}
    end_at = data.rindex(b"PK\x05\x06")
    fields[("end", "total_entries")] = (end_at + 10, 2)
    fields[("end", "directory_size")] = (end_at + 12, 4)
    fields[("end", "directory_offset")] = (end_at + 16, 4)
    directory_at = struct.unpack_from("<I", data, end_at + 16)[0]
    at, index = directory_at, 0
    while data[at:at + 4] == b"PK\x01\x02":
        name_length, extra_length, comment_length = struct.unpack_from("<HHH", data, at + 28)
        local_at = struct.unpack_from("<I", data, at + 42)[0]
        fields[(f"central{index}", "compressed32")] = (at + 20, 4)
        fields[(f"central{index}", "uncompressed32")] = (at + 24, 4)
        fields[(f"central{index}", "name_length")] = (at + 28, 2)
        fields[(f"central{index}", "extra_length")] = (at + 30, 2)
        fields[(f"central{index}", "comment_length")] = (at + 32, 2)
        fields[(f"central{index}", "local_header_offset32")] = (at + 42, 4)
        fields[(f"local{index}", "name_length")] = (local_at + 26, 2)
        fields[(f"local{index}", "extra_length")] = (local_at + 28, 2)
        at += 46 + name_length + extra_length + comment_length
        index += 1
    return fields


def values_for(width, size):
    limit = (1 << (8 * width)) - 1
    candidates = [0, 1 << 31, 1 << 32, (1 << 63) - 1, 1 << 63, (1 << 64) - 1, size - 1, size, size + 1,
                  0xFFFF, limit]
    return sorted({v for v in candidates if 0 <= v <= limit})


def patched(data, at, width, value):
    return data[:at] + value.to_bytes(width, "little") + data[at + width:]


def checked(data):
    """A starting point must be a sound archive for an independent reader."""
    with zipfile.ZipFile(io.BytesIO(data)) as z:
        assert z.testzip() is None
        assert z.read("a.txt") == CONTENT_A and z.read("b.bin") == CONTENT_B
    return data


def raw_entry(name, data, flags=0):
    return struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, flags, 0, 0, 0x5021, zlib.crc32(data), len(data),
                       len(data), len(name), 0) + name + data


def with_directory(entries):
    """Local entries (name, data) followed by a directory that names them as given."""
    out, central = bytearray(), bytearray()
    for name, data in entries:
        offset = len(out)
        out += raw_entry(name, data)
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 0, 0, 0x5021, zlib.crc32(data),
                               len(data), len(data), len(name), 0, 0, 0, 0, 0x20, offset)
        central += name
    directory_at = len(out)
    out += central
    out += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(central),
                       directory_at, 0)
    return bytes(out)


def descriptor_flood(total, with_descriptors):
    """Local headers that announce data descriptors and hold one byte each, no directory: the
    rebuild has to find every one of them and the descriptor after it, or learn once that there is
    none (then the sizes of the local headers stand)."""
    out = bytearray()
    index = 0
    data = b"x"
    while len(out) < total:
        name = b"d%06d.txt" % index
        if with_descriptors:
            out += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 8, 0, 0, 0x5021, 0, 0, 0, len(name), 0)
            out += name + data + struct.pack("<IIII", 0x08074B50, zlib.crc32(data), 1, 1)
        else:
            out += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 8, 0, 0, 0x5021, zlib.crc32(data), 1, 1,
                               len(name), 0)
            out += name + data
        index += 1
    return bytes(out), index


def main(folder):
    os.makedirs(folder, exist_ok=True)
    cases = []

    def write(name, data, kind):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
        cases.append(f"{name} {kind}")

    for base_name, (data, fields) in (("classic", (checked(classic_archive()), None)),
                                      ("zip64", zip64_archive())):
        if fields is None:
            fields = classic_fields(data)
        checked(data)
        write(f"{base_name}.zip", data, "valid")
        for (record, field), (at, width) in sorted(fields.items()):
            for value in values_for(width, len(data)):
                if data[at:at + width] == value.to_bytes(width, "little"):
                    continue
                write(f"{base_name}-{record}-{field}-{value:x}.zip", patched(data, at, width, value),
                      "hostile")

    write("name-with-nul.zip", with_directory([(b"a.txt\x00../../x", b"nul"), (b"b.txt", b"b")]),
          "hostile")
    write("name-climbing.zip", with_directory([(b"../climb.txt", b"up"), (b"/abs.txt", b"abs")]),
          "hostile")
    for name, with_descriptors in (("descriptor-flood.zip", True), ("descriptor-missing.zip", False)):
        flood, count = descriptor_flood(1 << 20, with_descriptors)
        write(name, flood, f"flood {count}")
    with open(os.path.join(folder, "cases.txt"), "w") as f:
        f.write("\n".join(cases) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
