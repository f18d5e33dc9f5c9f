"""Seeds of the bytecode fuzzer: a small image of each version, and runs of instructions with one-byte operands."""

import random
import struct

from seeding import write_seeds

ENTER, LEAVE, CALL, PUSH, CONST, LOCAL, JUMP, LOAD4, STORE4, BLOCK_COPY, BCOM = 3, 4, 5, 6, 8, 9, 10, 29, 32, 34, 49
ARITHMETIC = [*range(38, 49), 50, 51, 52, 54, 55, 56, 57]


def images():
    code = struct.pack("<BiBiBBiBBi", ENTER, 8, CONST, -1, CALL, LEAVE, 8, PUSH, LEAVE, 8)
    for magic, length_field, table in (0x12721444, b"", b""), (0x12721445, b"\4\0\0\0", b"\1\0\0\0"):
        start = 32 + len(length_field)
        header = struct.pack("<8i", magic, 6, start, len(code), start + len(code), 4, 0, 0x10000)
        yield header + length_field + code + b"data" + table


def bytecode():
    yield from images()
    yield bytes([CONST, 5, BCOM, BCOM, JUMP, CONST, 10, CALL, LEAVE, 0, ENTER, 0, CONST, 10, CALL, LEAVE, 0])
    yield bytes([LOCAL, 8, CONST, 40, BLOCK_COPY, 9, CONST, 0, CONST, 1, 11, 1])
    chance = random.Random(1)
    for depth in range(2, 12):
        loads = [bytes([chance.choice([LOCAL, CONST]), chance.randrange(8, 60), LOAD4, BCOM]) for _ in range(depth)]
        yield bytes([LOCAL, 12, *b"".join(loads), *chance.choices(ARITHMETIC, k=depth - 1), STORE4])


write_seeds(bytecode=bytecode)
