"""Seeds for the bot library's fuzzers."""

import struct

from seeding import write_seeds

DEFAULT_TRAVEL_FLAGS = 0x11C0FBE


def precompiler():
    yield r"""name "a\n\x41\65" "b" 'c' 0x1F 0b10 017 1.5L 10UL >>= ... /* comment */ // more"""
    yield '#define F(a, b) a ## b #a \\\n "x" ## "y"\n#define G F(p, 1)\nG F((q), r)\n#undef G\nG'
    yield "#if defined(A) || !defined B && 1 << 2 >= 3 % 2\na\n#elif ~0 ^ 1\nb\n#else\nc\n#endif"
    yield "#eval 1 ? -2 : 3 / 4\n#evalfloat 1.5 * (2 - 3)\n$evalint(7 & 3 | 8 >> 1) $evalfloat(1 / 0.5 != 2)"
    yield '#include "inc"\n#include <inc>\nX\0#ifndef X\n#define X "s"\n#include "main"\n#endif'
    yield "#ifdef A\n#pragma once\n#error stop\n#line 3\n#endif"
    yield "#define A B\n#define B A\nA"
    yield "{ name \"item\" keys {'a', 66} count TWO mins {-1, 2.5, 3} }\0TWO 2"


def corridor_lumps():
    """Three areas in a row along x, the middle one a portal, each with a floor and a face towards the next."""
    planes = [(1, 0, 0, 100 * line, 0) for line in range(4)] + [(0, 0, 1, 0, 2)]
    planes = [side for x, y, z, d, axis in planes for side in ((x, y, z, d, axis), (-x, -y, -z, -d, axis))]
    vertexes = [(100 * line, y, 0) for line in range(4) for y in (0, 100)]
    edges = [(0, 0), (0, 1), (2, 3), (4, 5), (6, 7), (1, 3), (3, 5), (5, 7), (0, 2), (2, 4), (4, 6)]
    edge_index = [edge for n in range(3) for edge in (1 + n, 5 + n, -2 - n, -8 - n)] + [2, 3]
    floors = [(8, 5, 4, 4 * n, n + 1, 0) for n in range(3)]
    faces = [(0,) * 6, *floors, (2, 0, 1, 12, 2, 1), (4, 0, 1, 13, 3, 2)]
    areas = [
        (n + 1, count, first, 100 * n, 0, 0, 100 * n + 100, 100, 100, 100 * n + 50, 50, 50)
        for n, (first, count) in enumerate([(0, 2), (2, 3), (5, 2)])
    ]
    settings = [(0,) * 7, (0, 1, 6, 1, 0, 1, 1), (8, 1, 6, -1, 0, 2, 2), (0, 1, 6, 2, 0, 1, 4)]
    ways = [(2, 100, 2), (1, 100, 4), (3, 200, 7), (2, 200, 14)]
    reachabilities = [(area, 4, 2, x, 50, 1, x + 5, 50, 9, kind, 10) for area, x, kind in ways]
    return [
        ("<2i6f", []),
        ("<3f", vertexes),
        ("<4fi", planes),
        ("<2i", edges),
        ("<i", [(edge,) for edge in edge_index]),
        ("<6i", faces),
        ("<i", [(face,) for face in (1, -4, 2, 4, -5, 3, 5)]),
        ("<3i9f", [(0,) * 12, *areas]),
        ("<7i", settings),
        ("<3i6fiH2x", [(0,) * 11, *reachabilities]),
        ("<3i", [(0, 0, 0), (8, 2, 0), (2, 3, -1), (4, -3, -2)]),
        ("<5i", [(0,) * 5, (2, 1, 2, 1, 1)]),
        ("<i", [(1,), (1,)]),
        ("<4i", [(0,) * 4, (2, 2, 1, 0), (2, 2, 1, 1)]),
    ]


def pack_nav_file(lumps):
    directory, body = b"", b""
    for layout, records in lumps:
        packed = b"".join(struct.pack(layout, *record) for record in records)
        directory += struct.pack("<2i", 124 + len(body), len(packed))
        body += packed
    return b"EAAS" + struct.pack("<2i", 4, 0) + directory + body


def nav_file():
    """The corridor finished, without clusters, and without reachabilities too."""
    lumps = corridor_lumps()
    yield pack_nav_file(lumps)
    lumps[11:] = [("", [])] * 3
    yield pack_nav_file(lumps)
    lumps[8] = ("<7i", [(*settings[:3], 0, 0, 0, 0) for settings in lumps[8][1]])
    lumps[9] = ("", [])
    yield pack_nav_file(lumps)


def cache_record(kind, cluster, goal, times, exits):
    head = struct.pack("<B3xf3i4fi40x", kind, 0, 88 + 3 * len(times), cluster, goal, 0, 0, 0, 1, DEFAULT_TRAVEL_FLAGS)
    return head + struct.pack(f"<{len(times)}H8x", *times) + bytes(exits)


def route_cache():
    """For the map in route_cache.cpp: 9 area records, 4 clusters and 3 portals."""
    portal_cache = cache_record(0, 3, 7, [0, 140, 54], [0, 1, 1])
    area_caches = cache_record(1, 1, 3, [54, 11, 1], [0, 1, 0]) + cache_record(1, 2, 4, [1, 11, 11], [0, 0, 1])
    yield b"MERC" + struct.pack("<7i", 2, 9, 4, 0, 0, 1, 2) + portal_cache + area_caches
    yield b"MERC" + struct.pack("<7i", 2, 9, 4, 0, 0, 2, 0) + portal_cache * 2


def bot_files():
    """A bot's character, item weights, weapon weights and chats, then the configs and the shared chat files."""
    character = 'skill 1 { 0 "Fuzz" 1 2.5 2 7 } skill 4 { 1 4.5 2 "x" } skill 5 { 0 "Five" }'
    weights = 'weight "item_health" switch (0) { case 50: return balance(80, 60, 100); default: return 5; }'
    weapon_weights = 'weight "Beam" { switch (1) { case 1: return 0; default: { return 100; } } }'
    chats = 'chat "fuzz" { type "kill" { "down you go, ", 0, "!"; GREET; } type "t" { 7, " and ", 1; } }'
    items = 'iteminfo "item_health" { name "Health" modelindex 1 respawntime 15 mins {-15, -15, -15} maxs {15, 15, 15} }'
    weapons = 'weaponinfo { number 1 name "Beam" projectile "beam" } projectileinfo { name "beam" damage 35 }'
    synonyms = '1 { [("hello", 3), ("hi", 1)] 2 { [("you", 1), ("u", 0)] } }'
    randoms = 'GREET = { "hi"; "hey ", GREET; }'
    templates = '1 { 0, ": where are you" | ": where r u", 1 = (1, 0); "i like ", 0 = (2, 0); }'
    replies = '["hello", &female] = 2 { "hi ", 7; } [("i like ", 0), !"not"] = 3 { "why ", 0, "?"; }'
    files = [character, weights, weapon_weights, chats, items, weapons, synonyms, randoms, templates, replies]
    yield "\0".join(files)
    yield "\0".join(files[:4] + ["", ""] + files[6:])


def chat_text():
    yield "Ada: where are you\0the gate"
    yield "i like hi and u, hello\0" + "x" * 300
    yield "Fuzz: \x01rGREET\x01 \x01v7\x01 ~~\x01"
    yield " hi " * 70


write_seeds(precompiler=precompiler, nav_file=nav_file, route_cache=route_cache, bot_files=bot_files,
            chat_text=chat_text)
