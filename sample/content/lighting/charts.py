"""Each lit surface's rectangle of texels: where they lie in the world, and where they go on the pages."""

import math
from dataclasses import dataclass

from ..maps.geometry import add, dot, normalized, plane_axes, scale
from ..maps.surfaces import Face

TEXEL = 16  # World units.
PAGE_SIZE = 128
LIFT = 0.5  # Samples float this far off their surface, which must not shade itself.


@dataclass
class Chart:
    surface: object
    samples: list  # Rows of (point, normal), at the middle of each texel.
    places: list  # For each of the surface's vertexes, in texels from the corner.
    texels: list = None  # Rows of RGB bytes.

    @property
    def width(self):
        return len(self.samples[0])

    @property
    def height(self):
        return len(self.samples)


def chart_of(surface):
    return _face_chart(surface) if isinstance(surface, Face) else _curve_chart(surface)


def _face_chart(face):
    axes = plane_axes(face.normal)
    flat = [[dot(point, axis) for point in face.outline] for axis in axes]
    steps = [_steps(min(values), max(values)) for values in flat]
    origin = scale(face.normal, dot(face.outline[0], face.normal) + LIFT)
    across = [scale(axes[0], s) for s in steps[0]]
    starts = [add(origin, scale(axes[1], t)) for t in steps[1]]
    samples = [[(add(start, offset), face.normal) for offset in across] for start in starts]
    places = zip(*([(value - min(values)) / (max(values) - min(values)) * len(middles) for value in values]
                   for values, middles in zip(flat, steps)))
    return Chart(face, samples, list(places))


def _curve_chart(curve):
    rows = [curve.vertexes[row * curve.columns:(row + 1) * curve.columns] for row in range(curve.rows)]
    width, height = (_texels_along(_length(line)) for line in (rows[0], [row[0] for row in rows]))

    def sample(u, v):
        point, normal = (_on_spline([_on_spline([getattr(vertex, field) for vertex in row], u) for row in rows], v)
                         for field in ("position", "normal"))
        normal = normalized(normal)
        return add(point, scale(normal, LIFT)), normal

    samples = [[sample((x + 0.5) / width, (y + 0.5) / height) for x in range(width)] for y in range(height)]
    places = [(column / (curve.columns - 1) * width, row / (curve.rows - 1) * height)
              for row in range(curve.rows) for column in range(curve.columns)]
    return Chart(curve, samples, places)


def _texels_along(length):
    return min(max(round(length / TEXEL), 1), PAGE_SIZE - 2)


def _steps(low, high):
    count = _texels_along(high - low)
    return [low + (high - low) * (index + 0.5) / count for index in range(count)]


def _length(vertexes):
    return sum(math.dist(a.position, b.position) for a, b in zip(vertexes, vertexes[1:]))


def _on_spline(controls, fraction):
    """Below 1, the fraction runs along all of the quadratic spans."""
    span, t = divmod(fraction * (len(controls) // 2), 1)
    weights = ((1 - t) ** 2, 2 * t * (1 - t), t * t)
    return tuple(dot(weights, values) for values in zip(*controls[2 * int(span):2 * int(span) + 3]))


def pack(charts):
    """Returns the pages, and tells the surfaces where their texels are. A border of one keeps neighbours apart."""
    pages = []
    x, y, shelf_height = 0, PAGE_SIZE, 0
    for chart in sorted(charts, key=lambda chart: (-chart.height, -chart.width)):
        if x + chart.width + 2 > PAGE_SIZE:
            x, y, shelf_height = 0, y + shelf_height, 0
        if y + chart.height + 2 > PAGE_SIZE:
            pages.append(bytearray(3 * PAGE_SIZE * PAGE_SIZE))
            x, y, shelf_height = 0, 0, 0

        for line, row in enumerate([chart.texels[0], *chart.texels, chart.texels[-1]], y):
            start = 3 * (line * PAGE_SIZE + x)
            pages[-1][start:start + 3 * (len(row) + 2)] = b"".join([row[0], *row, row[-1]])
        chart.surface.lightmap = len(pages) - 1
        for vertex, (s, t) in zip(chart.surface.vertexes, chart.places):
            vertex.lightmap_st = ((x + 1 + s) / PAGE_SIZE, (y + 1 + t) / PAGE_SIZE)
            vertex.color = (*chart.texels[min(int(t), chart.height - 1)][min(int(s), chart.width - 1)], 255)
        x, shelf_height = x + chart.width + 2, max(shelf_height, chart.height + 2)
    return [bytes(page) for page in pages]
