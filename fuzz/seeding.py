"""What every folder's seeds.py shares: the command line "seeds.py FUZZER FOLDER"."""

import struct
import sys
from pathlib import Path

# System calls and their arguments, as tests/relay/fuzzed_call.cpp reads them.
BUFFER = b"\4"


def word(value):
    return struct.pack("<Bi", 1, value)


def data(contents):
    return bytes([2, len(contents)]) + contents


def call(number, *arguments):
    return struct.pack("<HB", number, len(arguments)) + b"".join(arguments)


def write_seeds(**makers):
    """Writes the seeds of the fuzzer named on the command line. Each maker yields texts or bytes."""
    fuzzer, folder = sys.argv[1:]
    for number, seed in enumerate(makers[fuzzer]()):
        Path(folder, f"{number:03}").write_bytes(seed.encode("latin-1") if isinstance(seed, str) else seed)
