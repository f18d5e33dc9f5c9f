"""The list that describes a level. The map, its lighting and its navigation are all made from it."""

from dataclasses import dataclass, field

from .geometry import Box, Plane, dot, face_of_solid, normalized, with_axis
from .materials import Contents, Material

SIDES = ("-x", "+x", "-y", "+y", "-z", "+z")
SLOPE = "slope"


def axis_and_end(side):
    """For "+y", axis 1 and end 1, which indexes a box's maxs."""
    return divmod(SIDES.index(side), 2)


@dataclass(eq=False)
class Brush:
    """A box, less whatever lies in front of its slope."""

    bounds: Box
    material: Material
    faces: dict = field(default_factory=dict)  # By side's name: another material, or None to leave it undrawn.
    detail: bool = False  # Makes no clusters and hides nothing from them.
    slope: Plane | None = None

    def sides(self):
        """The outward planes by name, those of the bounds first."""
        return dict(zip(SIDES, self.bounds.sides())) | ({SLOPE: self.slope} if self.slope else {})

    def material_of(self, side):
        return self.faces.get(side) or self.material

    def is_drawn(self, side):
        return self.faces.get(side, self.material) is not None and self.material_of(side).is_drawn

    def outline(self, side):
        """The side's corners, clockwise from outside; none for a side that only bounds the brush."""
        sides = self.sides()
        return face_of_solid(sides.pop(side), sides.values())

    @property
    def is_structural(self):
        return self.material.is_opaque and not self.detail and not self.slope

    @property
    def is_area_portal(self):
        return Contents.AREA_PORTAL in self.material.contents


@dataclass(eq=False)
class Patch:
    """A quadratic surface through an odd number of rows, each of an odd number of control points.

    It is drawn and solid from one side: the one from which the rows run to the right and follow each other upwards.
    """

    rows: list
    material: Material

    @property
    def bounds(self):
        return Box.around(point for row in self.rows for point in row)


class Entity:
    """Keys and values, where a value may be a number or a tuple. Brushes and patches become its inline model."""

    def __init__(self, classname, brushes=(), patches=(), **keys):
        self.keys = {"classname": classname, **keys}
        self.brushes = list(brushes)
        self.patches = list(patches)

    @property
    def classname(self):
        return self.keys["classname"]

    @property
    def origin(self):
        return self.keys.get("origin")

    @property
    def has_model(self):
        return bool(self.brushes or self.patches)


@dataclass
class Level:
    """Brushes may overlap, but two faces in one plane are then both drawn."""

    brushes: list
    patches: list = field(default_factory=list)
    entities: list = field(default_factory=list)
    worldspawn: dict = field(default_factory=dict)  # Further keys of the first entity.

    def find(self, classname):
        return [entity for entity in self.entities if entity.classname == classname]


def box(mins, maxs, material, *, faces=None, detail=False):
    bounds = Box(tuple(mins), tuple(maxs))
    if min(bounds.size) <= 0:
        raise ValueError(f"{bounds} has no volume")
    return Brush(bounds, material, dict(faces or {}), detail)


def ramp(mins, maxs, rises, material, *, faces=None):
    """A wedge that climbs from the box's bottom to its top towards the side `rises`, such as "+y"."""
    brush = box(mins, maxs, material, faces=faces, detail=True)
    axis, high_end = axis_and_end(rises)
    size = brush.bounds.size
    normal = normalized(with_axis((0, 0, size[axis]), axis, -size[2] if high_end else size[2]))
    brush.slope = Plane(normal, dot(normal, with_axis(brush.bounds.maxs, axis, brush.bounds[high_end][axis])))
    return brush


def stairs(mins, maxs, rises, count, material, *, faces=None):
    """`count` equal steps that fill the box and reach its top at the side `rises`."""
    bounds = Box(tuple(mins), tuple(maxs))
    axis, high_end = axis_and_end(rises)
    tread, riser = bounds.size[axis] / count, bounds.size[2] / count
    steps = []
    for number in range(count):
        low = mins[axis] + tread * (number if high_end else count - 1 - number)
        step = bounds.with_range(axis, low, low + tread).with_range(2, mins[2], mins[2] + riser * (number + 1))
        steps.append(box(*step, material, faces=faces, detail=True))
    return steps


def cylinder(base, radius, height, material, *, first_quarter=0, quarters=4):
    """An upright wall that faces away from `base`, running anticlockwise; quarter 0 lies between +x and +y."""
    square = ((1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1), (0, -1), (1, -1))
    ring = [square[(2 * first_quarter + i) % 8] for i in range(2 * quarters + 1)]
    return Patch([[(base[0] + x * radius, base[1] + y * radius, base[2] + z) for x, y in ring]
                  for z in (0, height / 2, height)], material)
