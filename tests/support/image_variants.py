"""Image files in every variant that the engine reads, each with the pixels that ImageMagick or ffmpeg finds in it.

python image_variants.py FOLDER EXTENSION... writes FILE and FILE.rgba for each, and lists them in "index.txt" as
"FILE WIDTH HEIGHT".
"""

import random
import struct
import subprocess
import sys
import zlib
from pathlib import Path

WIDTH, HEIGHT = 13, 9
PNG_CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
PNG_DEPTHS = {0: (1, 2, 4, 8, 16), 2: (8, 16), 3: (1, 2, 4, 8), 4: (8, 16), 6: (8, 16)}
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]

chance = random.Random(1)


def magick(*arguments, given=None):
    return subprocess.run(["convert", *arguments], input=given, check=True, stdout=subprocess.PIPE).stdout


def drawn_by_magick(kind, *options, size="38x21"):
    return magick("-seed", "1", "-size", size, "plasma:red-blue", "-depth", "8", *options, f"{kind}:-")


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def filtered(row, above, pixel_bytes):
    kind = chance.randrange(5)
    yield kind
    for value, left, up, corner in zip(row, bytes(pixel_bytes) + row, above, bytes(pixel_bytes) + above):
        paeth = min(left, up, corner, key=lambda near: abs(left + up - corner - near))
        yield (value - (0, left, up, (left + up) // 2, paeth)[kind]) % 256


def packed(pixels, depth):
    bits = "".join(f"{sample:0{depth}b}" for pixel in pixels for sample in pixel)
    return bytes(int(bits[start:start + 8].ljust(8, "0"), 2) for start in range(0, len(bits), 8))


def png(color_type, depth, interlaced=False, transparent=False, width=WIDTH, height=HEIGHT):
    channels = PNG_CHANNELS[color_type]
    pixels = [[[chance.getrandbits(depth) for _ in range(channels)] for _ in range(width)] for _ in range(height)]
    key = pixels[0][0]
    pixels[-1][-1] = [*key[:-1], key[-1] ^ 1]  # As near to the transparent colour as can be.

    data = b""
    for first_x, first_y, step_x, step_y in ADAM7 if interlaced else [(0, 0, 1, 1)]:
        rows = [packed(row[first_x::step_x], depth) for row in pixels[first_y::step_y] if first_x < width]
        for row, above in zip(rows, [bytes(8 * width), *rows]):
            data += bytes(filtered(row, above, max(channels * depth // 8, 1)))
    data = zlib.compress(data)

    chunks = [chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, color_type, 0, 0, interlaced))]
    if color_type == 3:
        chunks.append(chunk(b"PLTE", chance.randbytes(3 << depth)))
    if transparent:
        alphas = chance.randbytes(1 << depth - 1) if color_type == 3 else struct.pack(f">{channels}H", *key)
        chunks.append(chunk(b"tRNS", alphas))
    chunks += [chunk(b"tEXt", b"Title\0skipped"), *(chunk(b"IDAT", part) for part in (data[:1], b"", data[1:]))]
    return b"\x89PNG\r\n\x1a\n" + b"".join(chunks) + chunk(b"IEND", b"")


def pngs():
    for color_type, depths in PNG_DEPTHS.items():
        for depth in depths:
            yield f"type{color_type}_{depth}", png(color_type, depth)
            yield f"type{color_type}_{depth}_interlaced", png(color_type, depth, interlaced=True)
            if color_type <= 3:
                yield f"type{color_type}_{depth}_transparent", png(color_type, depth, transparent=True)
    for width, height in (1, 1), (1, 6), (3, 2):
        yield f"empty_passes_{width}x{height}", png(2, 8, interlaced=True, width=width, height=height)
    yield "magick", drawn_by_magick("png", "-interlace", "PNG")


def tga(image_type, bits):
    """Its packets, if it has any, cross the ends of rows."""
    data = b""
    left = WIDTH * HEIGHT
    while left:
        count, repeats = min(chance.randint(1, 20), left), image_type == 10 and chance.getrandbits(1)
        data += bytes([repeats << 7 | count - 1] if image_type == 10 else [])
        data += chance.randbytes((1 if repeats else count) * bits // 8)
        left -= count
    return struct.pack("<BBB9xHHBB", 2, 0, image_type, WIDTH, HEIGHT, bits, 8 if bits == 32 else 0) + b"id" + data


def tgas():
    for image_type, bits in (2, 24), (2, 32), (3, 8), (10, 24), (10, 32):
        yield f"type{image_type}_{bits}", tga(image_type, bits)


def bmp(bits, info_bytes=40, colors=0, height=HEIGHT):
    """A header as long as asked, its fields beyond the 40 bytes of the usual one 0 but for the alpha mask that 32 bits
    want. 8 bits come with `colors` palette entries, 0 meaning 256, and pixels that use only those."""
    info = struct.pack("<IiiHH16xI4x", info_bytes, WIDTH, height, 1, bits, colors)
    info += struct.pack("<4I4s48x", 0xFF0000, 0xFF00, 0xFF, 0xFF000000, b"BGRs") if bits == 32 else bytes(88)
    info = info[:info_bytes]
    palette = chance.randbytes(4 * (colors or 256) if bits == 8 else 0)
    row_bytes = (WIDTH * bits + 31) // 32 * 4
    data = chance.randbytes(row_bytes * height)
    if colors:
        data = bytes(value % colors for value in data)
    offset = 14 + len(info + palette)
    return struct.pack("<2sI4xI", b"BM", offset + len(data), offset) + info + palette + data


def bmps():
    for bits in 8, 16, 24, 32:
        yield f"bits{bits}", bmp(bits, 108 if bits == 32 else 40)
    # The palette follows the header, whichever its kind: OS/2 2.x, version 4 or version 5. Those files that declare
    # fewer colours are tall enough for all 256 entries to seem wanted, and short enough for them not to fit.
    longer_headers = ("os2", 64), ("v4", 108), ("v5", 124)
    for kind, info_bytes in longer_headers:
        yield f"bits8_{kind}", bmp(8, info_bytes)
    for kind, info_bytes in longer_headers:
        yield f"bits8_{kind}_colors16", bmp(8, info_bytes, colors=16, height=59)
    # An OS/2 2.x header may stop after the bits per pixel. ImageMagick then takes the first palette entry for the
    # compression, which only black leaves at none. The first pixel shows that entry.
    short = bytearray(bmp(8, 16))
    short[30:34] = bytes(4)
    short[14 + 16 + 1024] = 0
    yield "bits8_os2_header16", bytes(short)
    yield "magick", drawn_by_magick("bmp3")
    yield "magick_palette", drawn_by_magick("bmp", "-type", "Palette", "-colors", "256", "-compress", "None")


def pcxs():
    yield "few_colors", drawn_by_magick("pcx", "+dither", "-colors", "20")
    yield "many_colors", drawn_by_magick("pcx", "-colors", "256")


def jpgs():
    yield "subsampled", drawn_by_magick("jpg", "-sampling-factor", "2x2")
    yield "full_color", drawn_by_magick("jpg", "-sampling-factor", "1x1")
    yield "progressive", drawn_by_magick("jpg", "-interlace", "JPEG")
    yield "grey", drawn_by_magick("jpg", "-colorspace", "Gray")
    yield "one_pixel", drawn_by_magick("jpg", size="1x1")


VARIANTS = {"png": pngs, "tga": tgas, "bmp": bmps, "pcx": pcxs, "jpg": jpgs}


def seen_by_magick(name, contents):
    """The size as "WIDTH HEIGHT", and the pixels."""
    if name == "bits32.bmp":  # It heeds the alpha mask only in a file that calls itself bit fields.
        contents = contents[:30] + b"\3" + contents[31:]
    source = f"{Path(name).suffix[1:]}:-"
    size = magick(source, "-format", "%w %h", "info:", given=contents).decode()
    # The engine cuts 16 bits down to 8, and fills 5 bits up with zeros, where ImageMagick would scale.
    pixels = magick(source, "-auto-orient", "-depth", "16", "-endian", "MSB", "rgba:-", given=contents)[::2]
    if name in ("bits8_os2.bmp", "bits8_os2_colors16.bmp"):  # ImageMagick takes their palette entries for three bytes.
        pixels = subprocess.run(["ffmpeg", "-v", "error", "-f", "bmp_pipe", "-i", "-", "-f", "rawvideo", "-pix_fmt",
                                 "rgba", "-"], input=contents, check=True, stdout=subprocess.PIPE).stdout
    if name == "bits16.bmp":
        pixels = bytes(value if at % 4 == 3 else value & 0xF8 for at, value in enumerate(pixels))
    return size, pixels


def main(folder, *extensions):
    Path(folder).mkdir(parents=True, exist_ok=True)
    index = []
    for extension in extensions:
        for stem, contents in VARIANTS[extension]():
            name = f"{stem}.{extension}"
            size, pixels = seen_by_magick(name, contents)
            Path(folder, name).write_bytes(contents)
            Path(folder, f"{name}.rgba").write_bytes(pixels)
            index.append(f"{name} {size}\n")
    Path(folder, "index.txt").write_text("".join(index))


if __name__ == "__main__":
    main(*sys.argv[1:])
