#!/usr/bin/env python3
"""Makes the archive fixtures with independent tools (Info-ZIP zip, Python's zipfile, 7z).

Run once from this folder: python3 make_fixtures.py. It prints each archive's listing as Python's
infolist() reports it; the tests hold those values as literals. Contents come from the generators
below, which the tests rebuild on their own (fixtureContent.h).
"""
import os
import shutil
import subprocess
import tempfile
import zipfile
import zlib

os.environ["TZ"] = "UTC"
HERE = os.path.dirname(os.path.abspath(__file__))
STAMP = 1_600_000_000  # 2020-09-13 12:26:40 UTC


def text_content():
    return "".join(f"runoff {i} {i * i % 997}\n" for i in range(2000)).encode()


def binary_content(n=3000):
    # 32-bit linear congruential generator, high byte of each state.
    x, out = 12345, bytearray()
    for _ in range(n):
        x = (x * 1103515245 + 12345) & 0xFFFFFFFF
        out.append(x >> 24)
    return bytes(out)


def run(*args, cwd=None, stdin=None):
    return subprocess.run(args, cwd=cwd, input=stdin, check=True, capture_output=True).stdout


def make_tree(root):
    os.makedirs(os.path.join(root, "sub"))
    with open(os.path.join(root, "a.txt"), "wb") as f:
        f.write(text_content())
    with open(os.path.join(root, "sub", "b.bin"), "wb") as f:
        f.write(binary_content())
    for path in ("a.txt", "sub/b.bin", "sub"):
        os.utime(os.path.join(root, path), (STAMP, STAMP))


def out(name):
    return os.path.join(HERE, name)


def info_zip_fixtures(work):
    run("zip", "-q", "-0", out("info_stored.zip"), "a.txt", "sub/", "sub/b.bin", cwd=work)
    run("zip", "-q", "-6", out("info_deflated.zip"), "a.txt", "sub/", "sub/b.bin", cwd=work)
    shutil.copy(out("info_deflated.zip"), out("info_comment.zip"))
    run("zip", "-q", "-z", out("info_comment.zip"), cwd=work, stdin=b"Scenario archive comment\n.\n")
    # Output to a pipe: every entry carries a data descriptor.
    with open(out("info_piped.zip"), "wb") as f:
        f.write(run("zip", "-q", "-", "a.txt", "sub/b.bin", cwd=work))
    with open(out("info_stdin.zip"), "wb") as f:
        f.write(run("zip", "-q", "-", "-", cwd=work, stdin=text_content()))
    stub = b"MZ" + bytes(range(256)) * 3 + b"\0" * (1000 - 2 - 768)
    with open(out("info_deflated.zip"), "rb") as f:
        archive = f.read()
    with open(out("info_stub.zip"), "wb") as f:
        f.write(stub + archive)
    shutil.copy(out("info_stub.zip"), out("info_stub_adjusted.zip"))
    run("zip", "-q", "-A", out("info_stub_adjusted.zip"))


def python_fixtures():
    with zipfile.ZipFile(out("py_empty.zip"), "w"):
        pass
    with zipfile.ZipFile(out("py_utf8.zip"), "w", zipfile.ZIP_DEFLATED) as z:
        for name in ("plain.txt", "caf\u00e9.txt", "\u03a9/\u03bb.txt", "emoji_\U0001F600.txt"):
            z.writestr(zipfile.ZipInfo(name, (2021, 3, 4, 5, 6, 8)), name.encode("utf-8") * 3)
    with zipfile.ZipFile(out("py_zip64.zip"), "w", zipfile.ZIP_DEFLATED) as z:
        info = zipfile.ZipInfo("big.bin", (2022, 12, 31, 23, 59, 58))
        info.compress_type = zipfile.ZIP_DEFLATED
        with z.open(info, "w", force_zip64=True) as f:
            f.write(binary_content(5000))
        z.writestr(zipfile.ZipInfo("small.txt", (2022, 1, 1, 0, 0, 0)), b"small")
    many = out("py_many.zip")
    with zipfile.ZipFile(many, "w", zipfile.ZIP_STORED) as z:
        for i in range(65536):
            z.writestr(zipfile.ZipInfo(f"{i}", (1980, 1, 1, 0, 0, 0)), b"")
    with open(many, "rb") as f:
        data = f.read()
    with open(many + ".z", "wb") as f:
        f.write(zlib.compress(data, 9))
    os.remove(many)
    with zipfile.ZipFile(out("py_hostile.zip"), "w") as z:
        for name in ("ok.txt", "../escaped.txt", "/tmp/absolute.txt", "C:\\drive.txt", "sub/../../up.txt"):
            z.writestr(name, b"hostile " + name.encode())
        link = zipfile.ZipInfo("link")
        link.create_system = 3
        link.external_attr = (0o120777 << 16)
        z.writestr(link, b"../outside")
        z.writestr("link/through.txt", b"through the link")
        z.writestr("scenario.xml", b"<scenario/>")
        z.writestr("../../x/scenario.xml", b"<evil/>")


def seven_zip_fixtures(work):
    for name, method in (("7z_deflate.zip", "Deflate"), ("7z_deflate64.zip", "Deflate64"), ("7z_bzip2.zip", "BZip2")):
        run("7z", "a", "-tzip", f"-mm={method}", out(name), "a.txt", "sub/b.bin", cwd=work)


def encrypted_fixtures(work):
    # Password "Secret" throughout. 7-Zip writes AES (AE-2) and traditional entries with sizes in the
    # headers; Info-ZIP's zip -P puts them in a data descriptor (flag bit 3).
    open(os.path.join(work, "empty.txt"), "wb").close()
    for name, method, files in (("7z_aes256.zip", "AES256", ("a.txt", "sub/b.bin", "empty.txt")),
                                ("7z_aes128.zip", "AES128", ("a.txt",)),
                                ("7z_zipcrypto.zip", "ZipCrypto", ("a.txt", "sub/b.bin"))):
        run("7z", "a", "-tzip", "-pSecret", f"-mem={method}", out(name), *files, cwd=work)
    run("zip", "-q", "-P", "Secret", out("zip_classic.zip"), "a.txt", "sub/b.bin", "empty.txt", cwd=work)


def listing(name):
    path = out(name)
    if name.endswith(".z"):
        return
    with zipfile.ZipFile(path) as z:
        print(f"== {name} comment={z.comment!r}")
        for i in z.infolist()[:8]:
            print(f"  {i.filename!r} size={i.file_size} csize={i.compress_size} crc=0x{i.CRC:08X} "
                  f"offset={i.header_offset} made={i.create_version}/{i.create_system} need={i.extract_version} "
                  f"flags=0x{i.flag_bits:04X} method={i.compress_type} date_time={i.date_time} "
                  f"ext=0x{i.external_attr:08X}")


def main():
    for name in os.listdir(HERE):
        if name.endswith(".zip") or name.endswith(".zip.z"):
            os.remove(out(name))
    work = tempfile.mkdtemp()
    try:
        make_tree(work)
        info_zip_fixtures(work)
        python_fixtures()
        seven_zip_fixtures(work)
        encrypted_fixtures(work)
    finally:
        shutil.rmtree(work)
    for name in sorted(os.listdir(HERE)):
        if name.endswith(".zip"):
            listing(name)


if __name__ == "__main__":
    main()
