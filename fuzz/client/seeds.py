"""Seeds for the client's fuzzers."""

import io
import struct
import zipfile

from seeding import BUFFER, call, data, word, write_seeds
from support.image_variants import VARIANTS

LARGE_BUFFER = b"\3"
CGAME_CALLS = [*range(21), *range(22, 90), *range(100, 116), 700]
UI_CALLS = [*range(88), *range(100, 111), 700]


def client_syscalls():
    for module, numbers in ((b"\0", CGAME_CALLS), (b"\1", UI_CALLS)):
        for number in numbers:
            yield module + call(number, *[LARGE_BUFFER] * 9) + call(number, word(1), BUFFER, word(64), BUFFER) \
                + call(number, data(b"name"), word(2), LARGE_BUFFER, word(2))
    yield b"\0" + call(27, word(3), BUFFER, BUFFER, word(8), BUFFER, word(2), BUFFER) + call(62, word(8))
    yield b"\1" + call(12, word(0), data(b"bind x quit")) + call(13, data(b"a.txt"), BUFFER, word(1))


def client_packets():
    def packet(text, flags=4):
        return bytes([flags, len(text)]) + text

    yield packet(b"challengeResponse 9 7 71") + packet(b"connectResponse 9") + packet(b"print\nhello\n")
    yield packet(b"challengeResponse 9") + packet(b"connectResponse") + packet(b"\1\0\0\0" + bytes(12), 6)
    yield packet(b"echo hello") + packet(b"infoResponse\n\\protocol\\68\\hostname\\a\\clients\\2")
    yield packet(b'statusResponse\n\\mapname\\yard\n1 20 "Ada"\n')
    yield packet(b"getserversResponse\\\xcb\0\x71\5\x6d\x38\\EOT\0\0\0", 5)
    yield packet(b"getserversExtResponse/" + bytes(range(18)) + b"\\EOT\0\0\0", 5)


def bits(value, width):
    return struct.pack("<BBH", 0xFE, width - 1, value)


def long(value):
    return struct.pack("<i", value)


def server_messages():
    end = b"\x08\xff"

    def command(number, text):
        return b"\5" + long(number) + text + b"\0"

    def entity(number):
        """Changes its first field, a time, to 0."""
        return bits(number, 10) + bits(0b10, 2) + b"\1" + bits(0b01, 2)

    def snapshot(time, distance, entities):
        unchanged_player = b"\0" + bits(0, 1)
        return b"\7" + long(time) + bytes([distance, 0, 1, 0]) + unchanged_player + entities + bits(1023, 10)

    yield snapshot(1, 0, entity(3) + entity(9)) + end + snapshot(2, 1, bits(3, 10) + bits(1, 1) + entity(5)) + end
    yield snapshot(1, 0, b"") + command(1, b"bcs0 7 a") + command(2, b"bcs1 7 b") + command(3, b"bcs2 7 c") + end
    yield command(1, b'cs 1 "\\sv_pure\\1\\sv_paks\\1 2\\sv_pakNames\\a b\\x\\y"') + command(2, b"map_restart") + end
    yield b"\2" + long(0) + b"\3\0\0\\mapname\\yard\0\3\1\0\\sv_serverid\\5\0\4" + entity(3) + b"\x08" + long(1) \
        + long(0) + end + command(1, b"disconnect bye") + end
    yield b"\6\0\0" + long(4) + b"\4\0PK\3\4" + end


def film():
    chunk = lambda kind, data, argument=0: struct.pack("<HIH", kind, len(data), argument) + data
    codebook = chunk(0x1002, bytes(range(2 * 6 + 2 * 4)), 0x0202)
    frames = chunk(0x1011, b"\xe7\xe4" + bytes(range(20))) + chunk(0x1011, b"\x55\x55" + b"\x87" * 8, 0x01ff)
    sound = chunk(0x1020, b"mono", 5) + chunk(0x1021, b"stereo", 0x8040)
    yield chunk(0x1084, b"", 30) + sound + chunk(0x1001, struct.pack("<4H", 16, 16, 8, 4)) + codebook + chunk(0x1030, frames, 2)


def jpeg_file():
    """Baseline, progressive, grey and subsampled pictures, and one cut short."""
    pictures = [contents for _, contents in VARIANTS["jpg"]()]
    yield from pictures
    yield pictures[0][: len(pictures[0]) // 2]


def demo_file():
    """The fuzzer codes the messages, and opens the demo with a gamestate."""
    for messages in server_messages():
        for flags in range(4):
            yield bytes([flags]) + messages
    yield b"\4" + long(1) + long(3) + b"abc" + long(-1) + long(-1)


def browser_answers():
    def answer(kind, text):
        return struct.pack("<BH", kind, len(text)) + text

    servers = b"".join(b"\\\xcb\0\x71" + bytes([host]) + b"\x6d\x38" for host in range(1, 40))
    info = answer(2, b"\\protocol\\71\\hostname\\a\\clients\\2\0hello\n")
    yield answer(0, servers + b"\\EOT\0\0\0") + info
    yield answer(1, b"/" + bytes(range(18)) + servers + b"\\EOT\0\0\0")
    yield info + answer(3, b'\\mapname\\yard\n1 20 "Ada"\n')


def download_messages():
    def block(number, chunk, size=None):
        return b"\6" + struct.pack("<H", number) + (b"" if size is None else long(size)) \
            + struct.pack("<H", len(chunk)) + chunk + b"\x08\xff"

    archive = io.BytesIO()
    with zipfile.ZipFile(archive, "w") as writer:
        writer.writestr(zipfile.ZipInfo("extra.txt"), "extra")
    whole = archive.getvalue()
    first = block(0, whole[:50], len(whole))
    yield b"game/extra\xff" + first + first + block(1, whole[50:]) + block(2, b"")
    yield b"game/a@game/b.cfg ../c\xff" + first
    yield b"other/extra\xff\6\0\0" + long(-1) + b"no\0\x08\xff"


write_seeds(film=film, jpeg_file=jpeg_file, demo_file=demo_file, browser_answers=browser_answers,
            download_messages=download_messages, client_syscalls=client_syscalls, client_packets=client_packets,
            server_messages=server_messages)
