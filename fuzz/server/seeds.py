"""Seeds for the server's fuzzers."""

import struct

from seeding import BUFFER, call, data, word, write_seeds

SYSTEM_CALLS = [*range(46), *range(100, 114), *range(200, 212), *range(300, 319), *range(400, 424), *range(500, 582), 700]


def entity(number, field=0):
    return bytes([3, number, field])


def game_syscalls():
    for number in SYSTEM_CALLS:
        yield call(number, BUFFER, word(1), BUFFER, word(64), BUFFER) + call(number, word(1), BUFFER, word(64)) \
            + call(number, *[BUFFER] * 13)
    low, high = data(struct.pack("<3f", -16, -16, 8)), data(struct.pack("<3f", 200, 1600, 130))
    yield call(23, entity(9), data(b"*3")) + call(24, BUFFER, low, word(0), word(0), high, word(-1), word(-1)) \
        + call(32, low, high, BUFFER, word(8)) + call(28, entity(9), word(1)) + call(31, entity(9))
    yield call(15, entity(0), word(80), word(516), entity(100), word(468)) + call(100, entity(1, 104), word(255), word(16))
    yield call(10, data(b"a.txt"), BUFFER, word(1)) + call(12, data(b"text"), word(4), word(1)) + call(13, word(1))
    yield call(5, data(b"sv_hostname"), data(b"x")) + call(18, word(7), data(b"text")) + call(16, word(1), data(b"bye"))
    yield call(100, entity(100), word(97), word(70000)) + call(38, entity(100), entity(100), BUFFER, word(64))
    yield call(200) + call(578, data(b"default.cfg")) + call(580, word(1), BUFFER) + call(400, word(0), data(b"hi"))
    # A prediction that stops only on hitting a box runs one trace a frame; the harness keeps it from running millions.
    tenth, hit_box = struct.unpack("<i", struct.pack("<f", 0.1))[0], 0x800
    for frames in (30, 67373106):
        origin = data(struct.pack("<3f", 64, 64, 40))
        yield call(318, BUFFER, word(-1), origin, word(2), word(0), BUFFER, BUFFER, word(3), word(frames), word(tenth),
                   word(hit_box), word(0), word(1))
    # Searches of a text of 64,000 characters for one nearly as long, each of which would take seconds; the harness
    # keeps the texts short.
    fill, find_substring = 100, 517
    yield call(fill, entity(100), word(ord("b")), word(64001)) + call(fill, entity(100), word(ord("a")), word(64000)) \
        + call(find_substring, entity(100), entity(100, 255), word(0)) * 32


def step(kind, contents=b"", sender=0):
    contents = contents.encode() if isinstance(contents, str) else contents
    return struct.pack("<BBH", kind, sender, len(contents)) + contents


def packets():
    raw, request, connect, operations, commands, wait = range(6)
    for sender in range(7):
        moves = step(operations, bytes([2, 3, 255, 9, 255, 255, 7, 7]), sender)
        for pure in (b"\0", b"\1"):
            yield pure + step(commands, "cp 999999 1 2 @ 3 4\nvdr", sender) + moves + step(wait, b"\1")
        yield b"\0" + step(commands, 'say "a;b"\nuserinfo \\name\\Eve\\rate\\1\\x\nlocations\ndisconnect', sender) + moves
        yield b"\0" + step(commands, "download game/file.pk3", sender) + step(wait, b"\2") \
            + step(commands, "nextdl 0\nnextdl 1\nstopdl\ndonedl\ndonedl", sender) + step(wait, b"\xff")
        yield b"\0" + step(connect, "\\protocol\\68\\zxport\\1004\\name\\Ann\\ip\\1\\handicap\\0", sender) + moves
        yield b"\0" + step(raw, struct.pack("<IHIHH", 1 << 31 | 9, 1000 + sender, 0, 0, 1300) + bytes(1300), sender)
    for text in ("getstatus x", "getinfo x", "getchallenge 5", "rcon a status", "connect \0\x10abcdefgh"):
        yield b"\0" + step(request, text)


def filter_file():
    yield 'ip * "10.*" drop "Network"\ntld "SE" {\n fname * "*bot*" drop\n rate < 5000 drop\n}\n'
    yield '// note\r\nname != "$sv_hostname" /* and */ snaps >= $sv_fps\r\n{ drop }\nrate <= -1.5 {\ndrop'
    yield 'name "Bot" { date "2000-01-01" drop\ndate > "2000" date == "x" drop "a" drop\n}'


write_seeds(game_syscalls=game_syscalls, packets=packets, filter_file=filter_file)
