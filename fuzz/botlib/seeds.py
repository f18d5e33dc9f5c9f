"""Seeds for the bot library's fuzzers."""

from seeding import write_seeds


def precompiler():
    yield r"""name "a\n\x41\65" "b" 'c' 0x1F 0b10 017 1.5L 10UL >>= ... /* comment */ // more"""
    yield '#define F(a, b) a ## b #a \\\n "x" ## "y"\n#define G F(p, 1)\nG F((q), r)\n#undef G\nG'
    yield "#if defined(A) || !defined B && 1 << 2 >= 3 % 2\na\n#elif ~0 ^ 1\nb\n#else\nc\n#endif"
    yield "#eval 1 ? -2 : 3 / 4\n#evalfloat 1.5 * (2 - 3)\n$evalint(7 & 3 | 8 >> 1) $evalfloat(1 / 0.5 != 2)"
    yield '#include "inc"\n#include <inc>\nX\0#ifndef X\n#define X "s"\n#include "main"\n#endif'
    yield "#ifdef A\n#pragma once\n#error stop\n#line 3\n#endif"
    yield "#define A B\n#define B A\nA"
    yield "{ name \"item\" keys {'a', 66} count TWO mins {-1, 2.5, 3} }\0TWO 2"


write_seeds(precompiler=precompiler)
