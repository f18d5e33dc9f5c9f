"""Seeds of the network's fuzzers."""

import random
import struct

from seeding import write_seeds

FRAGMENT_FLAG = 1 << 31
FRAGMENT_PAYLOAD = 1300


def message():
    noise = random.Random(1)
    for reader in range(12):
        yield bytes([4, reader, 3, reader, 6]) + noise.randbytes(200)
    yield bytes([3, 10, 4, 5]) + b"x" * 10000


def adaptive_huffman():
    yield bytes.fromhex("000B868C701263636203")
    yield b"\\name\\player\\rate\\25000\\protocol\\71"
    yield b"\xff\xff" + bytes(range(256)) * 4


def channel():
    for options in range(4):
        # With a challenge of 0, every checksum is 0.
        middle = bytes((2 if options & 1 else 0) + (0 if options & 2 else 4))
        for length in (1300, 2601, 16380, 16384):
            packets = [(struct.pack("<I", 1) + middle + b"a whole message", 0)]
            for start in range(0, length + 1, FRAGMENT_PAYLOAD):
                part = min(length - start, FRAGMENT_PAYLOAD)
                packets.append((struct.pack("<I", 3 | FRAGMENT_FLAG) + middle + struct.pack("<HH", start, part), part))
            yield bytes([options]) + b"".join(struct.pack("<HH", len(head), zeros) + head for head, zeros in packets)


write_seeds(message=message, adaptive_huffman=adaptive_huffman, channel=channel)
