"""The space partition. Structural brushes cut the world into cells; the rest is sorted into each cell's leafs."""

from collections import Counter
from dataclasses import dataclass, field

from .geometry import EPSILON, Box, Plane, clip_polygon

WORLD_MARGIN = 64
BRUSHES_PER_LEAF = 4


@dataclass(eq=False)
class Cell:
    """A box that is all open or all solid. An open one that players can reach becomes a cluster."""

    bounds: Box
    is_solid: bool
    is_area_portal: bool
    cluster: int = -1
    area: int = -1


@dataclass(eq=False)
class Leaf:
    bounds: Box
    cell: Cell
    brushes: list
    surfaces: list = field(default_factory=list)


@dataclass(eq=False)
class Node:
    bounds: Box
    plane: Plane
    children: tuple  # Front and back.


def build_tree(brushes, bounds):
    """The root, which is a node even where one leaf would do."""
    bounds = bounds.grown(WORLD_MARGIN)
    root = _cut_cells(bounds, brushes)
    if isinstance(root, Leaf):
        return _split(bounds, brushes, 0, bounds.center[0], _cut_cells)
    return root


def walk(tree):
    """Every node and leaf, parents first."""
    yield tree
    if isinstance(tree, Node):
        for child in tree.children:
            yield from walk(child)


def leafs_facing(tree, polygon, normal):
    """The leafs from which a part of the polygon's front is seen."""
    if not polygon:
        return []
    if isinstance(tree, Leaf):
        return [tree]
    front, back = tree.children
    if all(abs(tree.plane.height_of(point)) <= EPSILON for point in polygon):
        faces_front = Plane(tree.plane.normal, 0).height_of(normal) > 0
        return leafs_facing(front if faces_front else back, polygon, normal)
    return (leafs_facing(front, clip_polygon(polygon, tree.plane.flipped()), normal)
            + leafs_facing(back, clip_polygon(polygon, tree.plane), normal))


def _split(bounds, brushes, axis, position, build):
    # A point on the plane lies in front of it, so a brush that touches the plane from behind is listed in front too,
    # where a point on its face finds it. One that touches it from the front is not listed behind: a traced box that
    # reaches the plane looks on both sides.
    higher, lower = bounds.split(axis, position)
    front = build(higher, [brush for brush in brushes if brush.bounds.maxs[axis] >= position])
    back = build(lower, [brush for brush in brushes if brush.bounds.mins[axis] < position])
    return Node(bounds, Plane.axial(axis, position), (front, back))


def _faces_inside(bounds, brushes):
    """The area of the brushes' sides within the bounds by (axis, position), less where they lie back to back."""
    areas = Counter()
    for brush in brushes:
        shared = brush.bounds.shared_size(bounds)
        for axis in range(3):
            for end, corner in enumerate(brush.bounds):
                if bounds.mins[axis] < corner[axis] < bounds.maxs[axis]:
                    areas[axis, corner[axis]] += (1 if end else -1) * shared[axis - 1] * shared[axis - 2]
    return {face: abs(area) for face, area in areas.items()}


def _cut_cells(bounds, brushes):
    inside = [brush for brush in brushes if brush.bounds.overlaps(bounds)]
    walls = [brush for brush in inside if brush.is_structural]
    portals = [brush for brush in inside if brush.is_area_portal]
    is_solid = not bounds.without(wall.bounds for wall in walls)

    # The largest faces go first, which leaves few and roomy cells.
    faces = {} if is_solid else _faces_inside(bounds, walls) or _faces_inside(bounds, portals)
    if faces:
        return _split(bounds, brushes, *max(faces, key=faces.get), _cut_cells)
    return _sort_into_leafs(Cell(bounds, is_solid, bool(portals)), bounds, brushes)


def _sort_into_leafs(cell, bounds, brushes):
    inside = [brush for brush in brushes if brush.bounds.overlaps(bounds)]
    faces = _faces_inside(bounds, inside) if len(inside) > BRUSHES_PER_LEAF else {}
    if faces:
        axis = max({axis for axis, _ in faces}, key=lambda axis: (bounds.size[axis], axis))
        positions = sorted(position for face_axis, position in faces if face_axis == axis)
        return _split(bounds, brushes, axis, positions[len(positions) // 2],
                      lambda part, its_brushes: _sort_into_leafs(cell, part, its_brushes))

    for slope in (brush.slope for brush in inside if brush.slope):
        sides = (slope, slope.flipped())
        if all(_reaches(bounds, side, EPSILON) for side in sides):
            return Node(bounds, slope, tuple(
                Leaf(bounds, cell, [brush for brush in brushes if _reaches(brush.bounds, side, -EPSILON)])
                for side in sides))
    return Leaf(bounds, cell, brushes)


def _reaches(bounds, plane, height):
    return max(map(plane.height_of, bounds.corners())) > height
