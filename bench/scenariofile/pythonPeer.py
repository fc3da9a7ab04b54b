#!/usr/bin/python3
"""The Python peer of scenariofile_bench: opens a scenario file (zipfile), reads every .hts entry's header
and records (pandas.read_csv per section: date, value, flags), or saves them again (to_csv per section,
deflated into a new zip). Prints cpu seconds (process_time), wall seconds and peak RSS (MiB).
    pythonPeer.py open|save file.mvs [out.mvs]"""
import io
import resource
import sys
import time
import zipfile

import pandas as pd


def read(path):
    series = {}
    with zipfile.ZipFile(path) as archive:
        document = archive.read("scenario.xml")
        for name in archive.namelist():
            if not name.endswith(".hts"):
                continue
            text = archive.read(name).decode("latin-1")
            header, _, body = text.partition("\r\n\r\n")
            count = int(next(line for line in header.split("\r\n") if line.startswith("Count="))[6:])
            # One parse per entry: blank lines (the section breaks) skipped, sections cut by Count.
            frame = pd.read_csv(io.StringIO(body), header=None, names=["date", "value", "flags"],
                                dtype={"value": "float32", "flags": "string"}, keep_default_na=False,
                                na_values={"value": [""]}, skip_blank_lines=True)
            frame["date"] = pd.to_datetime(frame["date"], format="%Y-%m-%d %H:%M")
            sections = [frame.iloc[start:start + count] for start in range(0, len(frame), count)] if count else [frame]
            series[name] = (header, frame, count, sections)
    return document, series


def write(path, document, series):
    with zipfile.ZipFile(path, "w", compression=zipfile.ZIP_DEFLATED, compresslevel=1) as archive:
        archive.writestr("scenario.xml", document)
        for name, (header, frame, count, _) in series.items():
            # One to_csv per entry; the empty line between sections put in afterwards.
            lines = frame.to_csv(header=False, index=False, lineterminator="\r\n", date_format="%Y-%m-%d %H:%M",
                                 float_format="%.2f").split("\r\n")[:-1]
            parts = ["\r\n".join(lines[start:start + count]) for start in range(0, len(lines), count)] if count else lines
            archive.writestr(name, header + "\r\n\r\n" + "\r\n\r\n".join(parts) + "\r\n")


def main():
    operation, path = sys.argv[1], sys.argv[2]
    if operation == "open":
        cpu, wall = time.process_time(), time.perf_counter()
        read(path)
    else:
        document, series = read(path)
        cpu, wall = time.process_time(), time.perf_counter()
        write(sys.argv[3], document, series)
    cpu, wall = time.process_time() - cpu, time.perf_counter() - wall
    peak = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024
    print(f"{cpu:.3f} {wall:.3f} {peak:.0f}")


main()
