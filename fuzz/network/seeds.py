"""Seeds of the network's fuzzers."""

import random
import struct

from e2e.peer.delta import ENTITY_FIELDS, PLAYER_ARRAYS, PLAYER_FIELDS, UserCommand, write_user_command
from e2e.peer.message import Writer
from seeding import write_seeds

FRAGMENT_FLAG = 1 << 31
FRAGMENT_PAYLOAD = 1300


def write_value(out, width, value):
    """An integral float in range goes in the short form, any other in full."""
    if width:
        return out.bits(value & (1 << abs(width)) - 1, abs(width))
    if out.flag(not (isinstance(value, int) and -4096 <= value < 4096)):
        return out.bits(struct.unpack("<I", struct.pack("<f", value))[0], 32)
    out.bits(value + 4096, 13)


def write_fields(out, fields, changes, zero_form):
    """Changes maps a field's index to its value; the count covers the last of them."""
    out.bits(max(changes, default=-1) + 1, 8)
    for index, (_, width) in enumerate(fields[: max(changes, default=-1) + 1]):
        if out.flag(index in changes) and (not zero_form or out.flag(changes[index] != 0)):
            write_value(out, width, changes[index])


def deltas():
    """Whole user commands, entities and player states, each as its reader expects it."""
    noise = random.Random(2)
    entity, player, command = Writer(), Writer(), Writer()
    write_user_command(command, 0, UserCommand(), UserCommand(time=300, pitch=5, yaw=-2, forward=127, buttons=3))
    write_user_command(command, 0, UserCommand(), UserCommand(time=7, weapon=4))
    yield [0, 0], command
    entity.bits(42, 10)
    entity.flag(0), entity.flag(1)
    changes = {index: noise.choice((0, 3, -7, 2.5, 1e9)) if width is None else noise.randrange(1 << width)
               for index, (_, width) in enumerate(ENTITY_FIELDS) if index % 3 != 1}
    write_fields(entity, ENTITY_FIELDS, changes, True)
    entity.bits(43, 10), entity.flag(1)  # Removed.
    entity.bits(44, 10), entity.flag(0), entity.flag(0)  # Unchanged.
    entity.bits(45, 10), entity.flag(0), entity.flag(1), entity.bits(255, 8)  # Too many fields.
    yield [1, 1, 1, 1], entity
    changes = {index: noise.choice((1, -4096, 4095.0, 0.125)) if width is None
               else noise.randrange(-1 << abs(width) - 1, 1 << abs(width) - 1)
               for index, (_, width) in enumerate(PLAYER_FIELDS) if index % 2 == 0}
    write_fields(player, PLAYER_FIELDS, changes, False)
    player.flag(1)
    for number, width in enumerate(PLAYER_ARRAYS.values()):
        if player.flag(number != 1):
            mask = 0b1000000000100101 >> number
            player.bits(mask, 16)
            for i in range(16):
                if mask >> i & 1:
                    player.bits(noise.randrange(1 << abs(width)), abs(width))
    write_fields(player, PLAYER_FIELDS, {}, False)
    player.flag(0)
    yield [2, 2], player


def message():
    noise = random.Random(1)
    for reader in range(12):
        yield bytes([4, reader, 3, reader, 6]) + noise.randbytes(200)
    yield bytes([3, 10, 4, 5]) + b"x" * 10000
    for readers, contents in deltas():
        yield bytes([len(readers), *readers]) + bytes(contents) + bytes(8)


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
