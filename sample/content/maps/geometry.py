"""Vectors as plain tuples, planes, axis-aligned boxes and convex polygons."""

import math
from typing import NamedTuple

EPSILON = 1e-3


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def scale(v, factor):
    return (v[0] * factor, v[1] * factor, v[2] * factor)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def normalized(v):
    length = math.hypot(*v)
    return scale(v, 1 / length) if length else v


def with_axis(v, axis, value):
    """The vector with one component replaced."""
    return (*v[:axis], value, *v[axis + 1:])


class Plane(NamedTuple):
    normal: tuple
    distance: float

    @classmethod
    def axial(cls, axis, position, sign=1):
        return cls(with_axis((0, 0, 0), axis, sign), sign * position)

    def height_of(self, point):
        """Positive in front."""
        return dot(point, self.normal) - self.distance

    def flipped(self):
        return Plane(sub((0, 0, 0), self.normal), -self.distance)


class Box(NamedTuple):
    mins: tuple
    maxs: tuple

    @classmethod
    def around(cls, points):
        columns = list(zip(*points))
        return cls(tuple(map(min, columns)), tuple(map(max, columns)))

    @property
    def center(self):
        return scale(add(self.mins, self.maxs), 0.5)

    @property
    def size(self):
        return sub(self.maxs, self.mins)

    def corners(self):
        return [(self[i & 1][0], self[i >> 1 & 1][1], self[i >> 2][2]) for i in range(8)]

    def sides(self):
        """The outward planes, in the order -x, +x, -y, +y, -z, +z."""
        return [Plane.axial(axis, self[end][axis], 2 * end - 1) for axis in range(3) for end in range(2)]

    def grown(self, margin):
        return Box(sub(self.mins, (margin,) * 3), add(self.maxs, (margin,) * 3))

    def with_range(self, axis, low, high):
        return Box(with_axis(self.mins, axis, low), with_axis(self.maxs, axis, high))

    def split(self, axis, position):
        """The higher and the lower part."""
        return self.with_range(axis, position, self.maxs[axis]), self.with_range(axis, self.mins[axis], position)

    def shared_with(self, other):
        return Box(tuple(map(max, self.mins, other.mins)), tuple(map(min, self.maxs, other.maxs)))

    def shared_size(self, other):
        """How far the boxes overlap on each axis: 0 where they only touch, negative across a gap."""
        return self.shared_with(other).size

    def overlaps(self, other):
        return min(self.shared_size(other)) > 0

    def touches(self, other):
        return min(self.shared_size(other)) >= 0

    def holds(self, point):
        return all(self.mins[axis] <= point[axis] <= self.maxs[axis] for axis in range(3))

    def without(self, holes):
        """Boxes that make up what is left of this one."""
        pieces = [self]
        for hole in holes:
            pieces = [rest for piece in pieces for rest in piece._around_hole(hole)]
        return pieces

    def _around_hole(self, hole):
        if not self.overlaps(hole):
            yield self
            return
        rest = self
        for axis in range(3):
            if rest.mins[axis] < hole.mins[axis]:
                rest, lower = rest.split(axis, hole.mins[axis])
                yield lower
            if rest.maxs[axis] > hole.maxs[axis]:
                higher, rest = rest.split(axis, hole.maxs[axis])
                yield higher


def plane_axes(normal):
    """Unit vectors to the right and downwards, as seen by someone who faces the plane's front."""
    right = (1, 0, 0) if abs(normal[2]) > 1 - EPSILON else normalized(cross((0, 0, 1), normal))
    return right, cross(right, normal)


def clip_polygon(points, plane):
    """The part of a convex polygon that lies behind the plane or on it; empty when that has no area."""
    heights = [height if abs(height) > EPSILON else 0 for height in map(plane.height_of, points)]
    kept = []
    for a, b, from_a, from_b in zip(points, points[1:] + points[:1], heights, heights[1:] + heights[:1]):
        if from_a <= 0:
            kept.append(a)
        if from_a * from_b < 0:
            kept.append(add(a, scale(sub(b, a), from_a / (from_a - from_b))))
    return kept if len(kept) >= 3 else []


def face_of_solid(plane, other_planes):
    """The corners, clockwise from outside, of one face of a convex solid; none if the plane only grazes it."""
    right, down = (scale(axis, 1 << 17) for axis in plane_axes(plane.normal))
    middle = scale(plane.normal, plane.distance)
    points = [add(middle, add(scale(right, x), scale(down, y))) for x, y in ((-1, -1), (1, -1), (1, 1), (-1, 1))]
    for other in other_planes:
        points = clip_polygon(points, other)
    return [tuple(round(value, 4) + 0.0 for value in point) for point in points]


def polygon_area(points):
    total = (0, 0, 0)
    for b, c in zip(points[1:], points[2:]):
        total = add(total, cross(sub(b, points[0]), sub(c, points[0])))
    return math.hypot(*total) / 2
