"""What every folder's seeds.py shares: the command line "seeds.py FUZZER FOLDER"."""

import sys
from pathlib import Path


def write_seeds(**makers):
    """Writes the seeds of the fuzzer named on the command line. Each maker yields texts or bytes."""
    fuzzer, folder = sys.argv[1:]
    for number, seed in enumerate(makers[fuzzer]()):
        Path(folder, f"{number:03}").write_bytes(seed.encode("latin-1") if isinstance(seed, str) else seed)
