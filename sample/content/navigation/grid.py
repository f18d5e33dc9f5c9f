"""Cuts a level into upright columns at every side of every volume, and finds the open spaces in each."""

from bisect import bisect_left, bisect_right
from functools import cache, reduce
from itertools import groupby, pairwise, product
from operator import or_
from typing import NamedTuple

from .volumes import AreaContents, Effect


class Run(NamedTuple):
    """An unbroken stretch of a column that is open and alike all through."""

    bottom: float
    top: float
    is_low: bool
    contents: AreaContents


class Column(NamedTuple):
    """Equal columns can be parts of the same areas."""

    runs: tuple  # From the lowest up.
    zones: tuple  # The volumes that keep it apart from its neighbours.


class Grid:
    def __init__(self, volumes, inside_points):
        """Whatever no open way joins to one of the points lies outside the level, and becomes solid."""
        self.lines = [sorted({corner[axis] for volume in volumes for corner in volume.box}) for axis in range(2)]
        self.columns = self._columns_of(volumes)
        inside = self._flood(inside_points)
        for cell, column in self.columns.items():
            runs = tuple(run for run in column.runs if (cell, run) in inside)
            self.columns[cell] = Column(runs, column.zones if runs else ())

    @property
    def extent(self):
        """The columns' numbers on the x and on the y axis."""
        return tuple(range(len(lines) - 1) for lines in self.lines)

    def _columns_of(self, volumes):
        stacks = {cell: [] for cell in product(*self.extent)}
        for volume in volumes:
            covered = (range(*(bisect_left(self.lines[axis], corner[axis]) for corner in volume.box)) for axis in range(2))
            for cell in product(*covered):
                stacks[cell].append(volume)
        column_of = cache(_column_of)
        return {cell: column_of(tuple(stack)) for cell, stack in stacks.items()}

    def _runs_meeting(self, cell, bottom, top):
        runs = self.columns[cell].runs if cell in self.columns else ()
        return [(cell, run) for run in runs if run.bottom < top and run.top > bottom]

    def _flood(self, points):
        pending = []
        for point in points:
            cell = tuple(bisect_right(self.lines[axis], point[axis]) - 1 for axis in range(2))
            pending += self._runs_meeting(cell, point[2], point[2])
        reached = set(pending)
        while pending:
            (x, y), run = pending.pop()
            neighbours = [((x, y), other) for other in self.columns[x, y].runs
                          if other.bottom == run.top or other.top == run.bottom]
            for cell in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                neighbours += self._runs_meeting(cell, run.bottom, run.top)
            pending += (neighbour for neighbour in neighbours if neighbour not in reached)
            reached.update(neighbours)
        return reached


def _column_of(volumes):
    def kind_of(slab):
        """None for solid."""
        present = [volume for volume in volumes if volume.box.mins[2] <= slab[0] and slab[1] <= volume.box.maxs[2]]
        effects = {volume.effect for volume in present}
        contents = reduce(or_, (volume.contents for volume in present), AreaContents(0))
        return None if Effect.SOLID in effects else (Effect.LOW in effects, contents)

    runs = []
    heights = sorted({corner[2] for volume in volumes for corner in volume.box})
    for kind, group in groupby(pairwise(heights), kind_of):
        slabs = list(group)
        if kind is not None:
            runs.append(Run(slabs[0][0], slabs[-1][1], *kind))
    return Column(tuple(runs), tuple(volume for volume in volumes if volume.effect in (Effect.LADDER, Effect.APART)))
