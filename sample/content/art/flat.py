"""Small pictures for the console, the crosshair, and whatever shines."""

import math

from .noise import SIZE, fractal
from .picture import Picture, mix, shade, smoothstep


def _round(size, color_at):
    """`color_at` is given the distance from the centre, which is 1 at the middle of an edge."""
    centre = (size - 1) / 2
    return Picture.painted(size, lambda x, y: color_at(math.hypot(x - centre, y - centre) / (size / 2)))


def console():
    def color_at(x, y):
        return mix((0.03, 0.045, 0.08), (0.07, 0.13, 0.2), smoothstep(-0.6, 0.8, fractal(4, 4)[2 * y][2 * x]))

    return Picture.painted(SIZE // 2, color_at)


def crosshair():
    def color_at(distance):
        from_mark = min(distance - 0.1, abs(distance - 0.68) - 0.04)
        return *shade((1, 1, 1), smoothstep(0.06, 0, from_mark)), smoothstep(0.14, 0, from_mark)

    return _round(32, color_at)


def glow():
    return _round(64, lambda distance: shade((1, 1, 1), smoothstep(0.95, 0, distance) ** 2))
