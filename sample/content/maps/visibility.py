"""Numbers the open cells as clusters, groups them into areas, and finds which may see each other."""

from itertools import combinations, product
from typing import NamedTuple

from .tree import Cell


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
    return _visible_sets(clusters, openings)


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


def _visible_sets(clusters, openings):
    """A line of sight never turns back along an axis, so it can only reach the cells that some walk through the
    openings reaches without doing so. That is generous, and never hides what can be seen."""
    visible = [0] * len(clusters)
    for heading in product((1, -1), repeat=3):
        ahead = {}
        for cell in clusters:
            visible[cell.cluster] |= _clusters_ahead(cell, heading, openings, ahead)
    return visible


def _clusters_ahead(cell, heading, openings, known):
    if cell not in known:
        bits = 1 << cell.cluster
        for axis, direction, beyond in openings[cell]:
            if direction == heading[axis]:
                bits |= _clusters_ahead(beyond, heading, openings, known)
        known[cell] = bits
    return known[cell]
