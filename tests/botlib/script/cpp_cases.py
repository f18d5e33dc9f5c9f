"""Writes scripts in the language that the precompiler shares with C, each with what GNU cpp makes of it.

Usage: cpp_cases.py OUTPUT, which becomes the rows of a C++ table.
"""

import random
import subprocess
import sys
from pathlib import Path

WRITTEN = [
    "#define WIDTH 640\n#define SIZE WIDTH, HEIGHT\n#define HEIGHT 480\nSIZE\n#undef HEIGHT\nSIZE\n",
    "#define RECT(x, y, w) { x, y, x + w }\nRECT(1, 2, 3) RECT(a b,\n c, -4.5)\n",
    "#define INNER(a) [a]\n#define OUTER(a, b) INNER(b) INNER(a)\nOUTER(1, 2)\n",
    "#define GLUE(a, b) a ## b\n#define item7 found\nGLUE(x, 1) GLUE(left, right) GLUE(item, 7)\n",
    "#define THREE(a, b, c) a ## b ## c ;\nTHREE(p, q, 9) THREE(1 p, q, r 2)\n",
    "#define QUOTE(a) #a\nQUOTE(word), QUOTE(a+b), QUOTE(1.5) QUOTE(more)\n",
    "#define EMPTY\n#define NOTHING(a)\nbefore EMPTY NOTHING(1) after\n",
    "#define SPACED (a) a\nSPACED\n",
    "#define LONG one \\\n two \\\n three\nLONG four\n",
    '#define NAME "bot"\npath "models/" NAME /* still */ "/head" ; // not this\n',
    "#ifndef GUARD\n#define GUARD\nfirst\n#endif\n#ifndef GUARD\nsecond\n#else\nthird\n#endif\n",
    '#ifdef MISSING\n#include "missing.h"\n#define X 1\nname "skipped"\n#endif\nX\n',
    "#define MAX(a, b) (a > b ? a : b)\n#if MAX(3, 9) == 9 && !defined(MIN) && defined MAX\nyes\n#endif\n",
    "#if 0\na\n#elif 0\nb\n#elif 2\nc\n#else\nd\n#endif\n",
]

SMALL_OPERATORS = "* + - < > <= >= == != & ^ | && ||".split()


def operand(rng, depth):
    if depth > 0 and rng.random() < 0.3:
        return f"{rng.choice(['', '', '!', '~'])}( {expression(rng, depth - 1)} )"
    value = rng.randrange(8)
    return rng.choice([f"{value}", f"-{value}", f"0x{value:x}", f"0{value:o}", f"!{value}", f"~{value}", "THREE"])


def expression(rng, depth=2):
    """Small enough that 32 bits and cpp's 64 agree, and with no zero divisor."""
    text = operand(rng, depth)
    for _ in range(rng.randrange(1, 4)):
        if rng.random() < 0.25:
            # Something that binds no tighter must follow, or it would change the right operand.
            text += f" {rng.choice(['/', '%', '<<', '>>'])} {rng.randrange(1, 4)} {rng.choice(SMALL_OPERATORS[3:])}"
        else:
            text += f" {rng.choice(SMALL_OPERATORS)}"
        text += f" {operand(rng, depth)}"
    return text


def bits_of(text):
    """A script that spells out the sign and the low bits of an expression."""
    tests = [f"( {text} ) < 0"] + [f"( {text} ) & {1 << bit}" for bit in range(5)]
    return "#define THREE 3\n" + "".join(f"#if {test}\n1\n#else\n0\n#endif\n" for test in tests)


def section(rng, depth=3):
    """Nested conditions among defines. A name only ever stands for later ones, so that none is recursive."""
    lines = []
    for _ in range(rng.randrange(1, 5)):
        index = rng.randrange(4)
        choice = rng.randrange(5 if depth > 0 else 3)
        if choice == 0:
            lines += [f"#undef M{index}", f"#define M{index} {rng.randrange(100)} M{index + 1}"]
        elif choice == 1:
            lines += [f"#undef M{index}"]
        elif choice == 2:
            lines += [f"M{index} ;"]
        else:
            opening = rng.choice([f"#ifdef M{index}", f"#ifndef M{index}", f"#if defined(M{index}) || defined M0"])
            lines += [opening, *section(rng, depth - 1), "#else", *section(rng, depth - 1), "#endif"]
    return lines


def scripts():
    rng = random.Random(1)
    yield from WRITTEN
    for _ in range(150):
        yield bits_of(expression(rng, 1))
    for _ in range(20):
        yield bits_of(f"{expression(rng, 0)} ? {expression(rng, 0)} : {expression(rng, 0)}")
    for _ in range(40):
        yield "\n".join(section(rng) + ["M0 M1 M2 M3\n"])


def preprocess(script):
    command = ["cpp", "-P", "-undef", "-nostdinc", "-w"]
    return subprocess.run(command, input=script, text=True, stdout=subprocess.PIPE, check=True).stdout


Path(sys.argv[1]).write_text("".join(f'{{R"~({script})~", R"~({preprocess(script)})~"}},\n' for script in scripts()))
