import io
import struct
import zipfile
import zlib

from seeding import write_seeds


def zip_archive():
    for method in (zipfile.ZIP_STORED, zipfile.ZIP_DEFLATED):
        for stub in (b"", b"stub"):
            buffer = io.BytesIO()
            with zipfile.ZipFile(buffer, "w", method) as archive:
                archive.comment = stub
                for name, contents in [("Maps\\A.bsp", "abc" * 40), ("autoexec.cfg", "quit"), ("d/", ""), ("e", "1")]:
                    archive.writestr(zipfile.ZipInfo(name), contents, method)
            yield stub + buffer.getvalue()


def cache_record(extra):
    """Describes the archive of archive_cache.cpp, whose directory begins at byte 82."""
    path, names = b"a.pk3\0\0\0", b"a.txt\0b/c.txt\0\0\0"
    header = struct.pack("<5i2qi", len(path), len(names), 2, 3, len(extra), 0, 0, 0)
    entries = struct.pack("<6I", 0, 5, 82, 6, 5, 133)
    return header + path + names + entries + struct.pack("<2I", zlib.crc32(b"first"), zlib.crc32(b"other")) + extra


def archive_cache():
    magic = b"\0\0\x5c\x37"
    yield magic + cache_record(b"")
    yield magic + cache_record(b"more") + cache_record(b"")


write_seeds(zip_archive=zip_archive, archive_cache=archive_cache)
