"""An afternoon sky: a box that fades from the horizon to the zenith, and a layer of clouds to drift across it."""

import math

from .noise import SIZE, fractal
from .picture import Picture, mix, smoothstep

BOX_SIZE = 64
HORIZON = (0.84, 0.85, 0.84)
ZENITH = (0.22, 0.44, 0.8)


def _side(height_at):
    """`height_at` gives the upward part of the direction through a point of the side, which is 2 wide and 1 away."""

    def color_at(x, y):
        across, up = (2 * x + 1) / BOX_SIZE - 1, 1 - (2 * y + 1) / BOX_SIZE
        elevation = max(height_at(up) / math.hypot(across, up, 1), 0)
        return mix(ZENITH, HORIZON, (1 - elevation) ** 2.5)

    return Picture.painted(BOX_SIZE, color_at)


def box():
    walls = dict.fromkeys(("rt", "bk", "lf", "ft"), _side(lambda up: up))
    return {**walls, "up": _side(lambda _: 1), "dn": _side(lambda _: -1)}


def clouds():
    def color_at(x, y):
        depth = fractal(4, 5)[y][x]
        return *mix((1, 0.98, 0.94), (0.8, 0.81, 0.87), smoothstep(0.25, 0.7, depth)), 0.92 * smoothstep(0, 0.35, depth)

    return Picture.painted(SIZE, color_at)
