"""Pictures painted pixel by pixel, in colours whose channels run from 0 to 1."""

import struct
import zlib
from dataclasses import dataclass

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
PNG_COLOR_TYPES = {3: 2, 4: 6}


def clamp(value):
    return 0 if value < 0 else 1 if value > 1 else value


def smoothstep(low, high, value):
    along = clamp((value - low) / (high - low))
    return along * along * (3 - 2 * along)


def mix(a, b, amount):
    return tuple(x + (y - x) * amount for x, y in zip(a, b))


def shade(color, light):
    return color[0] * light, color[1] * light, color[2] * light


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


@dataclass(frozen=True)
class Picture:
    """Square, with rows from the top of three or four bytes a pixel."""

    rows: list

    @classmethod
    def painted(cls, size, color_at):
        return cls([bytes(int(clamp(channel) * 255 + 0.5) for x in range(size) for channel in color_at(x, y))
                    for y in range(size)])

    def png(self):
        size = len(self.rows)
        header = struct.pack(">IIBBBBB", size, size, 8, PNG_COLOR_TYPES[len(self.rows[0]) // size], 0, 0, 0)
        data = zlib.compress(b"".join(b"\0" + row for row in self.rows))
        return PNG_SIGNATURE + png_chunk(b"IHDR", header) + png_chunk(b"IDAT", data) + png_chunk(b"IEND", b"")
