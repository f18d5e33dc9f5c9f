"""Makes archives with `zip` and zipfile, and works out their checksums with OpenSSL: foreign_archives.py FOLDER

Every archive holds the files of FOLDER/plain. Each line of checksums.txt is "NAME SUM PURE_SUM".
"""

import io
import random
import shutil
import struct
import subprocess
import sys
import zipfile
from pathlib import Path

FEED = 0x5EEDF00D


def plain_files():
    chance = random.Random(1)
    words = [chance.randbytes(chance.randint(2, 9)) for _ in range(300)]
    return {
        "noise.bin": chance.randbytes(150_000),
        "deep/words.bin": b"".join(chance.choices(words, k=60_000)),
        "zeros.bin": bytes(200_000),
        "one.bin": b"1",
        "empty.bin": b"",
    }


class Unseekable(io.BytesIO):
    """Makes zipfile put each entry's sizes after its data."""

    def seek(self, *_):
        raise OSError


def with_zipfile(files, method, sink=io.BytesIO, comment=b"", extras=()):
    buffer = sink()
    with zipfile.ZipFile(buffer, "w", method) as archive:
        archive.comment = comment
        for extra in extras:
            archive.writestr(*extra)
        for name, contents in files.items():
            archive.writestr(name, contents)
    return buffer.getvalue()


def with_zip(folder, *options):
    target = folder / "made.zip"
    subprocess.run(["zip", "-qr", *options, target, "."], cwd=folder / "plain", check=True)
    contents = target.read_bytes()
    target.unlink()
    return contents


def folded_md4(words):
    data = struct.pack(f"<{len(words)}I", *words)
    command = ["openssl", "dgst", "-md4", "-binary", "-provider", "legacy"]
    a, b, c, d = struct.unpack("<4i", subprocess.run(command, input=data, capture_output=True, check=True).stdout)
    return a ^ b ^ c ^ d


def checksums(path):
    with zipfile.ZipFile(path) as archive:
        usable = [e for e in archive.infolist() if e.compress_type in (zipfile.ZIP_STORED, zipfile.ZIP_DEFLATED)]
    crcs = [entry.CRC for entry in usable if entry.file_size]
    return f"{path.stem} {folded_md4(crcs)} {folded_md4([FEED, *crcs])}\n"


def main(folder):
    shutil.rmtree(folder, ignore_errors=True)
    files = plain_files()
    for name, contents in files.items():
        (folder / "plain" / name).parent.mkdir(parents=True, exist_ok=True)
        (folder / "plain" / name).write_bytes(contents)

    oddities = [("AutoExec.cfg", "quit"), ("vxconfig.cfg", "quit"), ("other.bin", "x" * 99, zipfile.ZIP_BZIP2)]
    archives = {
        "zip_stored": with_zip(folder, "-0"),
        "zip_deflated": with_zip(folder, "-9"),
        "zip_descriptors": with_zip(folder, "-fd"),
        "stored": with_zipfile(files, zipfile.ZIP_STORED),
        "descriptors": with_zipfile(files, zipfile.ZIP_DEFLATED, sink=Unseekable),
        "stub": b"MZ" * 3001 + with_zipfile(files, zipfile.ZIP_DEFLATED),
        "comment": with_zipfile(files, zipfile.ZIP_DEFLATED, comment=b"c" * 65535),
        "oddities": with_zipfile(files, zipfile.ZIP_DEFLATED, extras=oddities),
    }
    for name, contents in archives.items():
        (folder / f"{name}.pk3").write_bytes(contents)
    (folder / "checksums.txt").write_text("".join(checksums(folder / f"{name}.pk3") for name in archives))


if __name__ == "__main__":
    main(Path(sys.argv[1]))
