"""What stands between a point and a light."""

import math
from typing import NamedTuple

from ..maps.geometry import Plane, dot
from ..maps.materials import SurfaceFlags


class Obstacle(NamedTuple):
    """A brush with its bounds spelt out, since the baker's time goes into reading them."""

    x0: float
    y0: float
    z0: float
    x1: float
    y1: float
    z1: float
    slope: Plane | None


def obstacles_of(brushes):
    return [Obstacle(*brush.bounds.mins, *brush.bounds.maxs, brush.slope) for brush in brushes
            if brush.material.is_opaque and SurfaceFlags.SKY not in brush.material.flags]


def within(obstacles, box):
    """Those that reach into the box."""
    (x0, y0, z0), (x1, y1, z1) = box
    return [o for o in obstacles if o.x0 < x1 and o.x1 > x0 and o.y0 < y1 and o.y1 > y0 and o.z0 < z1 and o.z1 > z0]


def clearance(obstacles, point):
    """The distance to the nearest of them, roughly so for a slope; 0 inside one."""
    x, y, z = point
    nearest = math.inf
    for x0, y0, z0, x1, y1, z1, slope in obstacles:
        distance = math.hypot(max(x0 - x, 0, x - x1), max(y0 - y, 0, y - y1), max(z0 - z, 0, z - z1))
        nearest = min(nearest, max(distance, slope.height_of(point)) if slope else distance)
    return nearest


def is_blocked(obstacles, start, offset):
    """Whether any of them lies on the way from `start` to `start + offset`."""
    x, y, z = start
    per_x, per_y, per_z = (1 / (value or 1e-9) for value in offset)
    for x0, y0, z0, x1, y1, z1, slope in obstacles:
        enter_x, leave_x = ((x0 - x) * per_x, (x1 - x) * per_x) if per_x > 0 else ((x1 - x) * per_x, (x0 - x) * per_x)
        enter_y, leave_y = ((y0 - y) * per_y, (y1 - y) * per_y) if per_y > 0 else ((y1 - y) * per_y, (y0 - y) * per_y)
        if enter_x >= leave_y or enter_y >= leave_x:
            continue
        enter_z, leave_z = ((z0 - z) * per_z, (z1 - z) * per_z) if per_z > 0 else ((z1 - z) * per_z, (z0 - z) * per_z)
        enter, leave = max(enter_x, enter_y, enter_z, 0), min(leave_x, leave_y, leave_z, 1)
        if enter < leave and (not slope or _dips_below(slope, start, offset, enter, leave)):
            return True
    return False


def _dips_below(plane, start, offset, enter, leave):
    climb = dot(offset, plane.normal)
    return plane.height_of(start) + min(enter * climb, leave * climb) < 0
