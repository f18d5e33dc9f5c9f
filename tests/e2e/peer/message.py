"""Messages: a value's odd low bits travel as they are, and its whole bytes in the static code."""

import re

from .huffman import STATIC_CODES, bits_of, bytes_of

BYTE_OF_CODE = {code: byte for byte, code in enumerate(STATIC_CODES)}
ANY_CODE = re.compile("|".join(sorted(STATIC_CODES, key=len)))


def as_transmitted(text):
    return re.sub("[%\x80-\xff]", ".", text)


class Writer:
    def __init__(self):
        self.stream = ""

    def bits(self, value, width):
        self.stream += "".join(str(value >> bit & 1) for bit in range(width % 8))
        self.stream += "".join(STATIC_CODES[value >> shift & 0xFF] for shift in range(width % 8, width, 8))

    def flag(self, value):
        self.bits(value, 1)
        return value

    def string(self, text):
        for byte in as_transmitted(text).encode() + b"\0":
            self.bits(byte, 8)

    def __bytes__(self):
        return bytes_of(self.stream)


class Reader:
    """Reading past the end is an error."""

    def __init__(self, data):
        self.stream = bits_of(data)
        self.position = 0

    def flag(self):
        self.position += 1
        return self.stream[self.position - 1] == "1"

    def byte(self):
        code = ANY_CODE.match(self.stream, self.position)
        assert code, "the message ends too soon"
        self.position = code.end()
        return BYTE_OF_CODE[code[0]]

    def bits(self, width):
        """A negative width is that of a signed number."""
        size = abs(width)
        value = sum(self.flag() << bit for bit in range(size % 8))
        value += sum(self.byte() << shift for shift in range(size % 8, size, 8))
        return value - (1 << size) if width < 0 and value >> size - 1 else value

    def long(self):
        return self.bits(-32)

    def bytes(self, count):
        return bytes(self.byte() for _ in range(count))

    def string(self):
        return bytes(iter(self.byte, 0)).decode("ascii")
