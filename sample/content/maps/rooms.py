"""Lays a level out by its open spaces, and works out the solid boxes around them."""

from dataclasses import dataclass

from .geometry import Box
from .level import SIDES, axis_and_end, box
from .materials import NO_DRAW, Material


@dataclass(frozen=True)
class Room:
    """An open box. Rooms that touch are open to each other, so a doorway is a small room; none may overlap."""

    mins: tuple
    maxs: tuple
    walls: Material
    floor: Material | None = None
    ceiling: Material | None = None

    @property
    def bounds(self):
        return Box(self.mins, self.maxs)

    def material_of(self, side):
        return {"-z": self.floor, "+z": self.ceiling}.get(side) or self.walls


def enclose(rooms, thickness=64):
    """The brushes that seal the rooms. Each shows only the face that looks into its own room."""
    spaces = [room.bounds for room in rooms]
    brushes = []
    for room in rooms:
        for side in SIDES:
            axis, end = axis_and_end(side)
            surface = room.bounds[end][axis]
            low = surface if end else surface - thickness
            inward = SIDES[2 * axis + 1 - end]
            for piece in room.bounds.with_range(axis, low, low + thickness).without(spaces):
                shown = inward if piece[1 - end][axis] == surface else None
                brushes.append(box(*piece, room.material_of(side), faces={s: None for s in SIDES if s != shown}))

    # Walls that met only at an edge would leave a crack of no width, which a ray could still pass.
    for space in spaces:
        for piece in space.grown(thickness).without(spaces + [brush.bounds for brush in brushes]):
            brushes.append(box(*piece, NO_DRAW))
    return brushes
