"""Smooth randomness that repeats at the edges of a texture."""

import random
from functools import cache

from .picture import mix, smoothstep

SIZE = 256


def _stretched(values, blend):
    """`SIZE` values that pass smoothly through the given ones and back to the first."""
    step = SIZE // len(values)
    weights = [smoothstep(0, step, offset) for offset in range(step)]
    return [blend(a, b, weight) for a, b in zip(values, values[1:] + values[:1]) for weight in weights]


@cache
def octave(columns, rows):
    """Rows of values from -1 to 1 with about so many bumps across and down. Both must divide `SIZE`."""
    chance = random.Random(columns * SIZE + rows)
    lattice = [[chance.random() * 2 - 1 for _ in range(columns)] for _ in range(rows)]
    return _stretched([_stretched(row, lambda a, b, weight: a + (b - a) * weight) for row in lattice], mix)


@cache
def fractal(coarsest, octaves):
    """Octaves from `coarsest` bumps on, each twice as fine and a little over half as strong as the last."""
    field = octave(coarsest, coarsest)
    if octaves == 1:
        return field
    return [mix(coarse, fine, 0.42) for coarse, fine in zip(field, fractal(coarsest * 2, octaves - 1))]


@cache
def lot(*key):
    """A number from -1 to 1 that depends only on the key, such as a brick's row and column."""
    return random.Random(repr(key)).random() * 2 - 1
