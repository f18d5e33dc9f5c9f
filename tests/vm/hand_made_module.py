"""hand_made_module.py MODULE.wasm CASES.txt: writes a module that Clang would not, and the entry calls to try on it.

Its `vmMain(call, a, b, c)` drops a quotient (call 0), selects past one (call 1), rounds the float with the bits of a
down, up, toward zero and to the nearest (calls 2 to 5), and calls slot a of a table of 6 with b (call 6). The table
has functions in slots 1, 2 and 4 only, so that it has empty slots between them and at its declared end."""

import sys

I32 = 0x7F
FUNCTION_TYPE = 0x60
FUNCTION_REFERENCE = 0x70
BLOCK, END, BR_TABLE, RETURN, CALL_INDIRECT, DROP, SELECT, LOCAL_GET, I32_CONST = (
    0x02, 0x0B, 0x0E, 0x0F, 0x11, 0x1A, 0x1B, 0x20, 0x41)
I32_ADD, I32_MUL, I32_DIV_S, I32_DIV_U = 0x6A, 0x6C, 0x6D, 0x6E
F32_CEIL, F32_FLOOR, F32_TRUNC, F32_NEAREST = 0x8D, 0x8E, 0x8F, 0x90
I32_REINTERPRET_F32, F32_REINTERPRET_I32 = 0xBC, 0xBE
NO_RESULT = 0x40


def unsigned(value):
    out = bytearray()
    while True:
        byte, value = value & 0x7F, value >> 7
        out.append(byte | (0x80 if value else 0))
        if not value:
            return bytes(out)


def signed(value):
    out = bytearray()
    while True:
        byte, value = value & 0x7F, value >> 7
        done = (value == 0 and not byte & 0x40) or (value == -1 and byte & 0x40)
        out.append(byte | (0 if done else 0x80))
        if done:
            return bytes(out)


def vector(items):
    return unsigned(len(items)) + b"".join(items)


def section(number, items):
    contents = vector(items)
    return bytes([number]) + unsigned(len(contents)) + contents


def body(*code):
    contents = vector([]) + bytes(code) + bytes([END])
    return unsigned(len(contents)) + contents


def constant(value):
    return bytes([I32_CONST]) + signed(value)


CASES = 7
rounding = [bytes([LOCAL_GET, 1, F32_REINTERPRET_I32, op, I32_REINTERPRET_F32, RETURN, END])
            for op in (F32_FLOOR, F32_CEIL, F32_TRUNC, F32_NEAREST)]
entry = (bytes([BLOCK, NO_RESULT] * CASES + [LOCAL_GET, 0, BR_TABLE]) + vector([bytes([depth]) for depth in range(6)]) +
         bytes([CASES - 1, END]) +
         bytes([LOCAL_GET, 1, LOCAL_GET, 2, I32_DIV_S, DROP]) + constant(1) + bytes([RETURN, END]) +
         constant(5) + bytes([LOCAL_GET, 1, LOCAL_GET, 2, I32_DIV_U, LOCAL_GET, 3, SELECT, RETURN, END]) +
         b"".join(rounding) +
         bytes([LOCAL_GET, 2, LOCAL_GET, 1, CALL_INDIRECT, 1, 0, RETURN]))
module = (b"\0asm\1\0\0\0" +
          section(1, [bytes([FUNCTION_TYPE]) + vector([bytes([I32])] * 4) + vector([bytes([I32])]),
                      bytes([FUNCTION_TYPE]) + vector([bytes([I32])]) + vector([bytes([I32])])]) +
          section(3, [unsigned(0), unsigned(1), unsigned(1)]) +
          section(4, [bytes([FUNCTION_REFERENCE, 0]) + unsigned(6)]) +
          section(5, [bytes([0]) + unsigned(1)]) +
          section(7, [unsigned(6) + b"vmMain" + bytes([0]) + unsigned(0)]) +
          section(9, [unsigned(0) + constant(1) + bytes([END]) + vector([unsigned(1), unsigned(2)]),
                      unsigned(0) + constant(4) + bytes([END]) + vector([unsigned(1)])]) +
          section(10, [body(*entry),
                       body(LOCAL_GET, 0, *constant(100), I32_ADD),
                       body(LOCAL_GET, 0, *constant(3), I32_MUL)]))

SIGNALLING_NAN = 0x7FA00000
floats = [SIGNALLING_NAN, SIGNALLING_NAN | -0x80000000 | 1, 0x40200000, -0x3FE00000, 0x501502F9]
cases = [(0, 7, 0, 0), (0, 7, 2, 0), (0, -0x80000000, -1, 0), (0, -0x80000000, 1, 0),
         (1, 7, 0, 1), (1, 7, 2, 1), (1, 7, 2, 0),
         *[(call, bits, 0, 0) for call in range(2, 6) for bits in floats],
         *[(6, slot, 5, 0) for slot in [*range(9), -1, 0x40000001, 0x7FFFFFFF]]]
with open(sys.argv[1], "wb") as out:
    out.write(module)
with open(sys.argv[2], "w") as out:
    out.writelines(f"{call} {a} {b} {c}\n" for call, a, b, c in cases)
