"""The bytes of an MD3 model: meshes that hold a full set of vertexes for every frame."""

import math
import struct
from dataclasses import dataclass
from itertools import accumulate

from ..maps.geometry import Box
from ..packing import pack_direction

IDENT = b"VXM3"
VERSION = 15
HEADER_SIZE = 108  # Of the model, and of each surface.
STEPS_PER_UNIT = 64


@dataclass
class Mesh:
    name: str
    shaders: list  # An entity's skin number picks one.
    triangles: list  # Triples of vertex numbers, clockwise from the front.
    st: list
    frames: list  # For each frame, a (position, normal) for each vertex.


def write_md3(meshes, tags=None):
    """`tags` gives for each name an (origin, three axes) in every frame."""
    tags = tags or {}
    numbers = range(len(meshes[0].frames))
    blocks = [
        b"".join(_frame([position for mesh in meshes for position, _ in mesh.frames[number]]) for number in numbers),
        b"".join(_tag(name, *places[number]) for number in numbers for name, places in tags.items()),
        b"".join(map(_surface, meshes)),
    ]
    return _with_header((VERSION, b"", 0, len(numbers), len(tags), len(meshes), 0), "i 64s 5i", blocks)


def _with_header(fields, layout, blocks):
    """Both kinds of header end with the offset of each block and of the end."""
    offsets = list(accumulate(map(len, blocks), initial=HEADER_SIZE))
    return IDENT + struct.pack(f"<{layout} {len(offsets)}i", *fields, *offsets) + b"".join(blocks)


def _frame(points):
    bounds = Box.around(points)
    radius = max(math.dist(point, bounds.center) for point in points)
    return struct.pack("<10f 16x", *bounds.mins, *bounds.maxs, *bounds.center, radius)


def _tag(name, origin, axes):
    return struct.pack("<63sx 12f", name.encode(), *origin, *(value for axis in axes for value in axis))


def _surface(mesh):
    blocks = [
        b"".join(struct.pack("<3i", *triangle) for triangle in mesh.triangles),
        b"".join(struct.pack("<63sx 4x", shader.encode()) for shader in mesh.shaders),
        b"".join(struct.pack("<2f", *st) for st in mesh.st),
        b"".join(struct.pack("<3h", *(round(value * STEPS_PER_UNIT) for value in position)) + pack_direction(normal)
                 for frame in mesh.frames for position, normal in frame),
    ]
    counts = map(len, (mesh.frames, mesh.shaders, mesh.st, mesh.triangles))
    return _with_header((mesh.name.encode(), 0, *counts), "63sx 5i", blocks)
