"""Numbers the open cells as clusters, groups them into areas, and finds which may see each other."""

from functools import reduce
from itertools import combinations, product
from operator import mul, or_
from typing import NamedTuple

from .geometry import Box, Plane, clip_polygon
from .tree import Cell

SIGHT_MARGIN = 1

# The rising line (1 - t) v - t u = c is the point (t, c). The lines that meet a rectangle then form a convex polygon.
ALL_LINES = [(0, -1 << 17, 0), (0, 1 << 17, 0), (1, 1 << 17, 0), (1, -1 << 17, 0)]


class Opening(NamedTuple):
    """A face that one open cell shares with another."""

    axis: int
    direction: int
    beyond: Cell


def connect(cells, viewpoints):
    """Sets the cluster and area of each cell that can be reached from a viewpoint, or of every open one when there
    is no viewpoint. Returns for each cluster the set of clusters that it may see, as the bits of a number."""
    openings = _find_openings([cell for cell in cells if not cell.is_solid])
    seeds = [cell for cell in openings if not viewpoints or any(map(cell.bounds.holds, viewpoints))]
    reached = _flood(seeds, openings, lambda cell: True)
    clusters = [cell for cell in openings if cell in reached]
    for number, cell in enumerate(clusters):
        cell.cluster = number
    _number_areas(clusters, openings)
    return [_visible_set(cell, openings) for cell in clusters]


def _find_openings(cells):
    openings = {cell: [] for cell in cells}
    for a, b in combinations(cells, 2):
        shared = a.bounds.shared_size(b.bounds)
        if min(shared) == 0 and shared.count(0) == 1:
            axis = shared.index(0)
            direction = 1 if a.bounds.mins[axis] < b.bounds.mins[axis] else -1
            openings[a].append(Opening(axis, direction, b))
            openings[b].append(Opening(axis, -direction, a))
    return openings


def _flood(seeds, openings, may_enter):
    reached, waiting = set(seeds), list(seeds)
    while waiting:
        for _, _, beyond in openings[waiting.pop()]:
            if beyond not in reached and may_enter(beyond):
                reached.add(beyond)
                waiting.append(beyond)
    return reached


def _number_areas(clusters, openings):
    """An area portal's own cells join the first area that reaches them, and the flood ends there."""
    count = 0
    for start in clusters:
        if start.area < 0 and not start.is_area_portal:
            members = _flood([start], openings, lambda cell: not cell.is_area_portal)
            for cell in _flood(members, openings, lambda cell: cell.is_area_portal and cell.area < 0):
                cell.area = count
            count += 1


def _visible_set(cell, openings):
    """Follows every chain of openings that one straight line might pass through.

    Seen along any axis, such a line is a line in a plane that meets the outline of each opening. All three views
    allowing one is necessary but not sufficient, so this errs only towards seeing too much.
    """

    def look_on(here, heading, views):
        bits = 1 << here.cluster
        for axis, direction, beyond in openings[here]:
            if direction == heading[axis]:
                gap = Box.around(map(mul, corner, heading) for corner in here.bounds.shared_with(beyond.bounds))
                narrowed = [_lines_through(lines, gap, along - 2, along - 1) for along, lines in enumerate(views)]
                if all(narrowed):
                    bits |= look_on(beyond, heading, narrowed)
        return bits

    return reduce(or_, (look_on(cell, heading, [ALL_LINES] * 3) for heading in product((1, -1), repeat=3)))


def _lines_through(lines, gap, u, v):
    """Those that pass between the gap's upper left and lower right corners, in the plane of the axes u and v."""
    low, high = gap.grown(SIGHT_MARGIN)
    lines = clip_polygon(lines, Plane((high[v] + low[u], 1, 0), high[v]))
    return clip_polygon(lines, Plane((low[v] + high[u], 1, 0), low[v]).flipped())
