"""Seeds of the bytecode fuzzer: a small image of each version, and runs of instructions with one-byte operands."""

import random
import struct

from seeding import write_seeds

ENTER, LEAVE, CALL, PUSH, POP, CONST, LOCAL, JUMP, EQ = 3, 4, 5, 6, 7, 8, 9, 10, 11
LOAD4, STORE4, BLOCK_COPY, BCOM = 29, 32, 34, 49
ARITHMETIC = [*range(38, 49), 50, 51, 52, 54, 55, 56, 57]


def image(*instructions, magic=0x12721444, length_field=b"", table=b""):
    """Each instruction is an opcode and, for those that have one, an operand of four bytes."""
    code = b"".join(struct.pack("<Bi", *instruction) if len(instruction) > 1 else bytes(instruction)
                    for instruction in instructions)
    start = 32 + len(length_field)
    header = struct.pack("<8i", magic, len(instructions), start, len(code), start + len(code), 4, 0, 0x10000)
    return header + length_field + code + b"data" + table


def images():
    code = [(ENTER, 8), (CONST, -1), (CALL,), (LEAVE, 8), (PUSH,), (LEAVE, 8)]
    yield image(*code)
    yield image(*code, magic=0x12721445, length_field=b"\4\0\0\0", table=b"\1\0\0\0")
    # Programs that never end, with and without calls to the engine, which the harness stops.
    yield image((ENTER, 8), (CONST, 0), (CONST, 0), (EQ, 1), (PUSH,), (LEAVE, 8))
    yield image((ENTER, 8), (CONST, -1), (CALL,), (POP,), (CONST, 0), (CONST, 0), (EQ, 1), (PUSH,), (LEAVE, 8))


def bytecode():
    yield from images()
    yield bytes([CONST, 5, BCOM, BCOM, JUMP, CONST, 10, CALL, LEAVE, 0, ENTER, 0, CONST, 10, CALL, LEAVE, 0])
    yield bytes([LOCAL, 8, CONST, 40, BLOCK_COPY, 9, CONST, 0, CONST, 1, 11, 1])
    chance = random.Random(1)
    for depth in range(2, 12):
        loads = [bytes([chance.choice([LOCAL, CONST]), chance.randrange(8, 60), LOAD4, BCOM]) for _ in range(depth)]
        yield bytes([LOCAL, 12, *b"".join(loads), *chance.choices(ARITHMETIC, k=depth - 1), STORE4])


write_seeds(bytecode=bytecode)
