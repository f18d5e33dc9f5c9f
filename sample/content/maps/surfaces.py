"""What the renderer draws: a planar face for each shown side of a brush, and the patches."""

import math
from dataclasses import dataclass, field
from itertools import accumulate

from .geometry import EPSILON, Box, Plane, clip_polygon, cross, dot, normalized, plane_axes, polygon_area, sub
from .materials import Material

NO_LIGHTMAP = -1
NO_FOG = -1


@dataclass
class Vertex:
    position: tuple
    normal: tuple
    st: tuple
    lightmap_st: tuple = (0, 0)
    color: tuple = (255, 255, 255, 255)


@dataclass(eq=False)
class Face:
    """A convex polygon, clockwise from the front. Some of its vertexes may lie along its edges."""

    material: Material
    normal: tuple
    vertexes: list = field(default_factory=list)
    lightmap: int = NO_LIGHTMAP
    fog: int = NO_FOG

    @property
    def outline(self):
        return [vertex.position for vertex in self.vertexes]

    @property
    def bounds(self):
        return Box.around(self.outline)

    def set_outline(self, points):
        """The texture is fixed to the world, so that it runs on across neighbouring faces."""
        axes = plane_axes(self.normal)
        self.vertexes = [Vertex(point, self.normal, tuple(dot(point, axis) / self.material.tile for axis in axes))
                         for point in points]

    def triangles(self):
        """Triples of vertex numbers that use every vertex, none of them without area."""
        outline = self.outline
        ring = list(range(len(outline)))

        def has_area(numbers):
            return polygon_area([outline[number] for number in numbers]) > EPSILON

        while len(ring) > 3:
            turns = (ring[i:] + ring[:i] for i in range(len(ring)))
            ring = next(turn for turn in turns if has_area(turn[:3]) and has_area(turn[:1] + turn[2:]))
            yield tuple(ring[:3])
            del ring[1]
        yield tuple(ring)


@dataclass(eq=False)
class Curve:
    """A patch's control points, row after row."""

    material: Material
    columns: int
    rows: int
    vertexes: list
    lightmap: int = NO_LIGHTMAP
    fog: int = NO_FOG

    @property
    def bounds(self):
        return Box.around(vertex.position for vertex in self.vertexes)


def faces_of(brushes):
    for brush in brushes:
        for side, plane in brush.sides().items():
            if brush.is_drawn(side) and (outline := brush.outline(side)):
                face = Face(brush.material_of(side), plane.normal)
                face.set_outline(outline)
                yield face


def cut_at_fog(surface, fog):
    """Fog is worked out at the vertexes, so a wall needs some at the fog's top or the fog creeps up it."""
    top = fog.maxs[2]
    bounds = surface.bounds
    if not (isinstance(surface, Face) and bounds.touches(fog) and bounds.mins[2] < top < bounds.maxs[2]):
        return [surface]
    pieces = [Face(surface.material, surface.normal) for _ in range(2)]
    for piece, sign in zip(pieces, (1, -1)):
        piece.set_outline(clip_polygon(surface.outline, Plane.axial(2, top, sign)))
    return pieces


def curve_of(patch):
    rows = patch.rows
    columns = list(zip(*rows))
    across, upwards = _distances_along(rows[0]), _distances_along(columns[0])
    tile = patch.material.tile
    vertexes = [Vertex(point, normalized(cross(_tangent(row, i), _tangent(columns[i], j))),
                       (across[i] / tile, -upwards[j] / tile))
                for j, row in enumerate(rows) for i, point in enumerate(row)]
    return Curve(patch.material, len(columns), len(rows), vertexes)


def _distances_along(points):
    return list(accumulate(map(math.dist, points, points[1:]), initial=0))


def _tangent(points, index):
    return sub(points[min(index + 1, len(points) - 1)], points[max(index - 1, 0)])


def weld(faces):
    """Adds to each edge the corners of other faces that lie on it; without them, pixels show through the joint."""
    corners = sorted({point for face in faces for point in face.outline})
    for face in faces:
        outline, reach = face.outline, face.bounds.grown(EPSILON)
        nearby = [corner for corner in corners if reach.holds(corner)]
        face.set_outline([point for a, b in zip(outline, outline[1:] + outline[:1])
                          for point in (a, *_points_between(a, b, nearby))])


def _points_between(a, b, points):
    direction, length = normalized(sub(b, a)), math.dist(a, b)
    on_line = (point for point in points if math.hypot(*cross(sub(point, a), direction)) < EPSILON)
    along = sorted((dot(sub(point, a), direction), point) for point in on_line)
    return [point for distance, point in along if EPSILON < distance < length - EPSILON]
