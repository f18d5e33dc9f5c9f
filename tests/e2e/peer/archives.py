"""What a client tells a pure server about its archives."""

import functools
import operator
import struct
import subprocess
import zipfile


def _xor(numbers):
    return functools.reduce(operator.xor, numbers, 0)


def pure_checksum(path, feed):
    with zipfile.ZipFile(path) as archive:
        words = [feed & 0xFFFFFFFF, *(entry.CRC for entry in archive.infolist() if entry.file_size)]
    digest = subprocess.run(["openssl", "dgst", "-md4", "-binary", "-provider", "legacy"], check=True,
                            input=struct.pack(f"<{len(words)}I", *words), capture_output=True).stdout
    return _xor(struct.unpack("<4i", digest))


def pure_command(server_id, feed, archives):
    """The first of `archives` holds both modules."""
    sums = [pure_checksum(path, feed) for path in archives]
    return " ".join(map(str, ["cp", server_id, sums[0], sums[0], "@", *sums, _xor([feed, len(sums), *sums])]))
