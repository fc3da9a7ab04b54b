#!/usr/bin/env python3
"""Makes scenario files with decompression bombs from a scenario file saved by the tests.

Usage: make_bombs.py SOURCE.mvs RESERVOIR_ID OUTPUT_FOLDER

Each output holds the entries of SOURCE (deflated again by zlib) plus one bomb: a deflate stream of
1 GiB of zeros about 1 MiB long, built by repeating the output that zlib gives for one mebibyte of
zeros once its window is all zeros.

- series_bomb.mvs: "rain_<id>.hts" declares and holds 1 GiB.
- series_liar.mvs: "rain_<id>.hts" holds 1 GiB but declares 100 bytes.
- document_bomb.mvs: "scenario.xml" declares and holds 1 GiB, and nothing else is there.
"""
import os
import struct
import sys
import zipfile
import zlib

MIB = 1 << 20
GIB_IN_MIB = 1024


def zero_bomb():
    compressor = zlib.compressobj(9, zlib.DEFLATED, -15)
    chunk = bytes(MIB)
    first = compressor.compress(chunk) + compressor.flush(zlib.Z_SYNC_FLUSH)
    second = compressor.compress(chunk) + compressor.flush(zlib.Z_SYNC_FLUSH)
    third = compressor.compress(chunk) + compressor.flush(zlib.Z_SYNC_FLUSH)
    assert second == third, "zlib's output for a zero window should repeat"
    tail = compressor.flush(zlib.Z_FINISH)
    data = first + second * (GIB_IN_MIB - 1) + tail
    crc = 0
    for _ in range(GIB_IN_MIB):
        crc = zlib.crc32(chunk, crc)
    return data, crc, GIB_IN_MIB * MIB


def archive(entries):
    """entries: (name, packed, crc, declared size) with deflated data."""
    out, central = bytearray(), bytearray()
    for name, packed, crc, size in entries:
        raw = name.encode()
        offset = len(out)
        out += struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0, 8, 0, 0, crc, len(packed), size, len(raw), 0)
        out += raw + packed
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0, 8, 0, 0, crc, len(packed), size,
                               len(raw), 0, 0, 0, 0, 0x20, offset)
        central += raw
    at = len(out)
    out += central
    out += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(central), at, 0)
    return bytes(out)


def deflated(name, data):
    compressor = zlib.compressobj(6, zlib.DEFLATED, -15)
    return name, compressor.compress(data) + compressor.flush(), zlib.crc32(data), len(data)


def main(source, reservoir, folder):
    with zipfile.ZipFile(source) as z:
        entries = [deflated(name, z.read(name)) for name in z.namelist()]
    bomb, crc, size = zero_bomb()
    rain = f"rain_{reservoir}.hts"
    outputs = {
        "series_bomb.mvs": entries + [(rain, bomb, crc, size)],
        "series_liar.mvs": entries + [(rain, bomb, crc, 100)],
        "document_bomb.mvs": [("scenario.xml", bomb, crc, size)],
    }
    os.makedirs(folder, exist_ok=True)
    for name, content in outputs.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(archive(content))
    # An independent reader agrees that the bomb is what it says.
    with zipfile.ZipFile(os.path.join(folder, "series_bomb.mvs")) as z, z.open(rain) as f:
        assert f.read(MIB) == bytes(MIB)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2], sys.argv[3])
