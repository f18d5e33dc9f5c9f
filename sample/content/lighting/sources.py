"""The lights of a level. A level of 1 shows a texture as it was painted."""

import math
from dataclasses import dataclass

from ..maps.geometry import Box, add, normalized, scale, sub
from ..maps.materials import SurfaceFlags

LAMP_PEAK = 1.5
LAMP_REACH = 2.2  # Units for each point of an entity's "light".


@dataclass(frozen=True)
class Sky:
    sun_direction: tuple  # Towards the sun.
    sunlight: tuple
    skylight: tuple  # From straight above. It softens the shadows.


@dataclass(frozen=True)
class Lamp:
    origin: tuple
    reach: float
    color: tuple

    def space_towards(self, box):
        """The box that holds every ray from that one to the light; None when it is out of reach."""
        nearest = tuple(map(min, map(max, self.origin, box.mins), box.maxs))
        return Box.around([*box, self.origin]) if math.dist(nearest, self.origin) < self.reach else None

    def ray_from(self, point):
        """The way to the light, its length, and the share of the colour that arrives."""
        offset = sub(self.origin, point)
        distance = math.hypot(*offset) or 1
        return offset, distance, LAMP_PEAK * max(1 - distance / self.reach, 0) ** 2


@dataclass(frozen=True)
class DistantLight:
    """Reaches whatever has a free way to the height at which the sky begins."""

    direction: tuple
    color: tuple
    sky_height: float

    def space_towards(self, box):
        return Box.around([*box, *(add(corner, self.ray_from(box.mins)[0]) for corner in box)])

    def ray_from(self, point):
        distance = (max(self.sky_height - point[2], 0) + 1) / self.direction[2]
        return scale(self.direction, distance), distance, 1


def lights_of(compiled, sky):
    lights = [Lamp(entity.origin, LAMP_REACH * entity.keys["light"], entity.keys.get("color", (1, 1, 1)))
              for entity in compiled.level.find("light")]
    heights = [surface.bounds.mins[2] for surface in compiled.surfaces if SurfaceFlags.SKY in surface.material.flags]
    if sky and heights:
        lights += [DistantLight(normalized(sky.sun_direction), sky.sunlight, min(heights)),
                   DistantLight((0, 0, 1), sky.skylight, min(heights))]
    return lights
