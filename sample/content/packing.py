"""The two bytes in which models and light grids keep a direction."""

import math


def pack_direction(direction):
    """The angle from straight up, then the angle about the vertical, each in 256ths of a turn."""
    x, y, z = direction
    return bytes(round(angle / math.tau * 256) % 256 for angle in (math.atan2(math.hypot(x, y), z), math.atan2(y, x)))
