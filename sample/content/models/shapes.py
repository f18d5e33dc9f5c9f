"""Rounded solids, and the joints that pose them."""

import math
from typing import NamedTuple

from ..maps.geometry import add, dot, normalized, scale
from .md3 import Mesh


class Joint(NamedTuple):
    """A frame of reference, whose axes point forward, left and up."""

    origin: tuple = (0, 0, 0)
    axes: tuple = ((1, 0, 0), (0, 1, 0), (0, 0, 1))

    def direction(self, local):
        return tuple(dot(local, column) for column in zip(*self.axes))

    def point(self, local):
        return add(self.origin, self.direction(local))

    def child(self, offset, swing=0):
        """A joint at the offset. What hangs from it swings forward by the angle, in degrees."""
        cos, sin = math.cos(math.radians(swing)), math.sin(math.radians(swing))
        return Joint(self.point(offset), tuple(map(self.direction, ((cos, 0, sin), (0, 1, 0), (-sin, 0, cos)))))


class Blob(NamedTuple):
    """An ellipsoid that becomes a box as its squareness goes from 0 to 1."""

    joint: Joint
    center: tuple
    radii: tuple
    squareness: float = 0.5

    def vertex(self, on_sphere):
        position = [radius * _power(value, 1 - self.squareness) for value, radius in zip(on_sphere, self.radii)]
        normal = [_power(value, 1 + self.squareness) / radius for value, radius in zip(on_sphere, self.radii)]
        return self.joint.point(add(self.center, position)), self.joint.direction(normalized(normal))


def _power(value, exponent):
    return math.copysign(abs(value) ** exponent, value) if abs(value) > 1e-9 else 0


def mesh_of(name, shaders, frames, segments=8):
    """`frames` lists the same blobs in each pose. Each has `segments` sides, and rings from pole to pole."""
    rings = segments // 2 + 1
    st = [(side / segments, ring / rings) for ring in range(rings + 1) for side in range(segments + 1)]
    sphere = [add(scale((math.cos(s * math.tau), math.sin(s * math.tau), 0), math.sin(t * math.pi)),
                  (0, 0, math.cos(t * math.pi))) for s, t in st]

    triangles = []
    for first in range(0, len(frames[0]) * len(st), len(st)):
        for ring in range(rings):
            for upper in range(first + ring * (segments + 1), first + ring * (segments + 1) + segments):
                lower = upper + segments + 1
                if ring > 0:
                    triangles.append((upper, upper + 1, lower))
                if ring < rings - 1:
                    triangles.append((lower, upper + 1, lower + 1))
    vertexes = [[blob.vertex(point) for blob in blobs for point in sphere] for blobs in frames]
    return Mesh(name, shaders, triangles, st * len(frames[0]), vertexes)
