"""The checksum that ties a navigation file to its map. Python's own MD4 is switched off on most systems."""

import struct

MASK = 0xFFFFFFFF

# For each round of RFC 1320: its mixing function, its constant, the order of the words, and the rotations.
ROUNDS = (
    (lambda x, y, z: x & y | ~x & z, 0, range(16), (3, 7, 11, 19)),
    (lambda x, y, z: x & y | x & z | y & z, 0x5A827999, (0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15), (3, 5, 9, 13)),
    (lambda x, y, z: x ^ y ^ z, 0x6ED9EBA1, (0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15), (3, 9, 11, 15)),
)


def map_checksum(data):
    """The MD4 digest's four words folded into one."""
    state = (0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476)
    padded = data + b"\x80" + bytes((55 - len(data)) % 64) + struct.pack("<Q", 8 * len(data))
    for words in struct.iter_unpack("<16I", padded):
        a, b, c, d = state
        for mix, constant, order, rotations in ROUNDS:
            for word, rotation in zip(order, rotations * 4):
                total = (a + mix(b, c, d) + words[word] + constant) & MASK
                a, b, c, d = d, (total << rotation | total >> 32 - rotation) & MASK, b, c
        state = tuple((old + new) & MASK for old, new in zip(state, (a, b, c, d)))
    return state[0] ^ state[1] ^ state[2] ^ state[3]
