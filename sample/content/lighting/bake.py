"""Works out the light at every texel and at every point of the light grid."""

import math
from itertools import product

from ..maps.geometry import Box, add, dot, scale
from ..maps.materials import SurfaceFlags
from ..maps.tree import Node
from ..packing import pack_direction
from .charts import chart_of, pack
from .shadows import clearance, is_blocked, obstacles_of, within
from .sources import lights_of

FULL_LIGHT = 64  # The renderer brightens a map's light fourfold, so that it can be brighter than white.
AMBIENT = (0.3, 0.29, 0.3)
CORNER_SHADE = 0.45  # How much of the ambient light is lost right in a corner,
CORNER_WIDTH = 40  # and within what distance of it.
GLANCING_LIGHT = 0.25  # What a light gives to a surface that it only grazes, as light that has bounced would.
BLOCK = 8  # Squares of this many texels share one search for obstacles.
GRID_SPACING = (64, 64, 128)
GRID_NUDGES = [(x, y, z) for z in (24, -24) for x in (8, -8) for y in (8, -8)]


def bake(compiled, sky=None):
    """Lights the map in place, from its "light" entities and the sky, and returns it."""
    obstacles = obstacles_of(compiled.level.brushes)
    lights = [(light, obstacles) for light in lights_of(compiled, sky)]
    charts = [chart_of(surface) for surface in compiled.surfaces
              if SurfaceFlags.NO_LIGHTMAP not in surface.material.flags]
    for chart in charts:
        chart.texels = _smoothed(_light_chart(chart, lights, obstacles))
    compiled.lightmaps = pack(charts)
    compiled.light_grid = b"".join(_grid_sample(point, compiled.tree, lights, obstacles)
                                   for point in _grid_points(compiled.models[0].bounds))
    return compiled


def _narrowed(lights, box):
    """The lights that may reach the box, each with the obstacles that may be in its way."""
    return [(light, within(obstacles, space)) for light, obstacles in lights if (space := light.space_towards(box))]


def _light_chart(chart, lights, obstacles):
    """Rows of light levels, with None for a texel that a brush covers."""
    bounds = Box.around(point for row in chart.samples for point, _ in row)
    lights, obstacles = _narrowed(lights, bounds), within(obstacles, bounds.grown(CORNER_WIDTH))
    levels = {}
    for top, left in product(range(0, chart.height, BLOCK), range(0, chart.width, BLOCK)):
        block = {(x, y): sample for y, row in enumerate(chart.samples[top:top + BLOCK], top)
                 for x, sample in enumerate(row[left:left + BLOCK], left)}
        bounds = Box.around(point for point, _ in block.values())
        block_lights = _narrowed(lights, bounds)
        walls = _rising_from(block[left, top], within(obstacles, bounds.grown(CORNER_WIDTH)))
        for place, (point, normal) in block.items():
            if room := clearance(walls, point):
                levels[place] = _surface_light(point, normal, room, block_lights)
    return [[levels.get((x, y)) for x in range(chart.width)] for y in range(chart.height)]


def _rising_from(sample, obstacles):
    """Those that stand out in front of the sample's plane, and so make a corner with it."""
    point, normal = sample

    def rises(obstacle):
        farthest = [high if part > 0 else low for part, low, high in zip(normal, obstacle[:3], obstacle[3:6])]
        return dot(farthest, normal) > dot(point, normal) and not (obstacle.slope and obstacle.slope.normal == normal)

    return list(filter(rises, obstacles))


def _surface_light(point, normal, room, lights):
    total = scale(AMBIENT, 1 - CORNER_SHADE * max(1 - room / CORNER_WIDTH, 0))
    for light, obstacles in lights:
        offset, distance, share = light.ray_from(point)
        facing = dot(offset, normal) / distance
        if share and facing >= 0 and not is_blocked(obstacles, point, offset):
            total = add(total, scale(light.color, share * (GLANCING_LIGHT + (1 - GLANCING_LIGHT) * facing)))
    return total


def _smoothed(levels):
    """Softens the steps along shadows, and fills covered texels from their neighbours, lest darkness seep out."""
    weighted = [[(*level, 1) if level else (0, 0, 0, 0) for level in row] for row in levels]
    for _ in range(2):
        weighted = [_blurred(line) for line in zip(*weighted)]
    return [[_encoded(scale(texel, 1 / texel[3]) if texel[3] else AMBIENT) for texel in row] for row in weighted]


def _blurred(line):
    return [(a[0] + 3 * b[0] + c[0], a[1] + 3 * b[1] + c[1], a[2] + 3 * b[2] + c[2], a[3] + 3 * b[3] + c[3])
            for a, b, c in zip((line[0], *line), line, (*line[1:], line[-1]))]


def _encoded(level):
    return bytes(min(round(channel * FULL_LIGHT), 255) for channel in level)


def _grid_points(bounds):
    xs, ys, zs = (range(math.ceil(low / step) * step, math.floor(high / step) * step + 1, step)
                  for low, high, step in zip(*bounds, GRID_SPACING))
    return [(x, y, z) for z in zs for y in ys for x in xs]


def _grid_sample(corner, tree, lights, obstacles):
    """Grid points tend to lie right on walls and floors, so the light is taken from an open spot nearby."""
    for nudge in GRID_NUDGES:
        point = add(corner, nudge)
        if _cell_at(tree, point).cluster >= 0 and not within(obstacles, Box(point, point)):
            break
    else:
        return bytes(8)

    directed = towards = (0, 0, 0)
    for light, in_the_way in lights:
        offset, distance, share = light.ray_from(point)
        if share and not is_blocked(in_the_way, point, offset):
            directed = add(directed, scale(light.color, share))
            towards = add(towards, scale(offset, share * sum(light.color) / distance))
    ambient = add(AMBIENT, scale(directed, GLANCING_LIGHT))
    return _encoded(ambient) + _encoded(scale(directed, 1 - GLANCING_LIGHT)) + pack_direction(towards)


def _cell_at(node, point):
    while isinstance(node, Node):
        node = node.children[node.plane.height_of(point) < 0]
    return node.cell
