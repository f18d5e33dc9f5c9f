"""The rectangles in which areas meet one another, or solid."""

from bisect import bisect_left, bisect_right
from collections import defaultdict
from dataclasses import dataclass, field
from enum import IntFlag
from itertools import pairwise, product

from ..maps import Box
from ..maps.geometry import with_axis


class FaceFlags(IntFlag):
    SOLID = 0x1
    LADDER = 0x2
    GROUND = 0x4


@dataclass(eq=False)
class Face:
    """It lies on one side of its front area, and faces into that."""

    rectangle: Box  # Flat on `axis`.
    axis: int
    sign: int  # Of its normal.
    front: object
    back: object = None  # None for solid.
    flags: FaceFlags = FaceFlags(0)
    outline: list = field(default_factory=list)  # Clockwise from the front.

    @property
    def position(self):
        return self.rectangle.mins[self.axis]

    def corners(self):
        first, second = (self.axis + 1) % 3, (self.axis + 2) % 3
        low, high = self.rectangle
        corners = [low, with_axis(low, second, high[second]), high, with_axis(low, first, high[first])]
        return corners if self.sign > 0 else corners[::-1]


def make_faces(areas, ladders):
    """Also lists each face in its areas. `ladders` are the boxes whose outside can be climbed."""
    by_side = defaultdict(list)
    for area, axis, end in product(areas, range(3), range(2)):
        by_side[axis, end, area.box[end][axis]].append(area)

    faces = []
    for area, axis, end in product(areas, range(3), range(2)):
        faces += _faces_on_side(area, axis, end, by_side[axis, 1 - end, area.box[end][axis]], ladders)
    for face in faces:
        for area in filter(None, (face.front, face.back)):
            area.faces.append(face)
    _draw_outlines(faces)
    return faces


def _faces_on_side(area, axis, end, opposite_areas, ladders):
    """A face between two areas is made by the higher of them."""
    position, sign = area.box[end][axis], 1 - 2 * end

    # Boxes can only be cut while they have a volume, so the work is done on slabs.
    def slab(box):
        return box.with_range(axis, 0, 1)

    def face(piece, back=None, flags=FaceFlags(0)):
        return Face(piece.with_range(axis, position, position), axis, sign, area, back, flags)

    side = slab(area.box)
    neighbours = [other for other in opposite_areas if side.overlaps(slab(other.box))]
    if end == 0:
        yield from (face(side.shared_with(slab(other.box)), other) for other in neighbours)

    solid = FaceFlags.SOLID | (FaceFlags.GROUND if (axis, end) == (2, 0) else 0)
    pieces = side.without(slab(other.box) for other in neighbours)
    for rungs in (slab(ladder) for ladder in ladders if ladder[1 - end][axis] == position):
        yield from (face(piece.shared_with(rungs), None, solid | FaceFlags.LADDER) for piece in pieces if piece.overlaps(rungs))
        pieces = [rest for piece in pieces for rest in piece.without([rungs])]
    yield from (face(piece, None, solid) for piece in pieces)


def _draw_outlines(faces):
    """An outline takes in every other face's corner that lies on it, so that faces which meet have an edge in common."""
    stops = defaultdict(set)
    for face in faces:
        for corner, axis in product(face.corners(), range(3)):
            stops[with_axis(corner, axis, None)].add(corner[axis])
    stops = {line: sorted(positions) for line, positions in stops.items()}

    for face in faces:
        corners = face.corners()
        for start, end in pairwise((*corners, corners[0])):
            axis = next(axis for axis in range(3) if start[axis] != end[axis])
            line = stops[with_axis(start, axis, None)]
            low, high = sorted((start[axis], end[axis]))
            passed = line[bisect_left(line, low):bisect_right(line, high)]
            face.outline += [with_axis(start, axis, stop) for stop in (passed[:-1] if start < end else passed[:0:-1])]
