"""Gathers equal columns into blocks, whose runs are the areas, and builds the tree that finds them."""

from dataclasses import dataclass, field
from itertools import product
from typing import NamedTuple

from ..maps import Box
from .grid import Run


@dataclass(eq=False)
class Area:
    number: int
    box: Box
    run: Run
    faces: list = field(default_factory=list)


class Split(NamedTuple):
    """Each side is another split, an area, or None for solid."""

    axis: int
    position: float
    higher: object
    lower: object


def divide(grid):
    """The tree's root, and its areas in the order of their numbers, which count from 1."""
    areas = []

    def stack(footprint, runs):
        """A column's runs, with solid below, between and above them."""
        below = None
        for run, above in zip(runs, (*runs[1:], None)):
            areas.append(Area(len(areas) + 1, footprint.with_range(2, run.bottom, run.top), run))
            below = Split(2, run.bottom, areas[-1], below)
            if above is None or above.bottom != run.top:
                below = Split(2, run.top, None, below)
        return below

    def block(extent):
        if cut := _best_cut(grid, extent):
            axis, line = cut
            parts = range(line, extent[axis].stop), range(extent[axis].start, line)
            halves = [block((part, extent[1]) if axis == 0 else (extent[0], part)) for part in parts]
            return Split(axis, grid.lines[axis][line], *halves)
        (xs, ys), (x_lines, y_lines) = extent, grid.lines
        footprint = Box((x_lines[xs.start], y_lines[ys.start], 0), (x_lines[xs.stop], y_lines[ys.stop], 0))
        return stack(footprint, grid.columns[xs.start, ys.start].runs)

    return block(grid.extent), areas


def _best_cut(grid, extent):
    """Of the lines that part unlike columns, the one that cuts through least open space that could stay whole.

    Among equals it is the most central, which keeps the tree shallow. None when all of the columns are alike.
    """
    ratings = []
    for axis in range(2):
        span, across_lines = extent[axis], grid.lines[1 - axis]
        for line in span[1:]:
            waste, parts_something = 0, False
            for across in extent[1 - axis]:
                cells = product((line - 1, line), (across,)) if axis == 0 else product((across,), (line - 1, line))
                lower, higher = (grid.columns[cell] for cell in cells)
                if lower != higher:
                    parts_something = True
                elif lower.runs:
                    waste += across_lines[across + 1] - across_lines[across]
            if parts_something:
                ratings.append((waste, abs(2 * line - span.start - span.stop) / len(span), axis, line))
    return min(ratings)[2:] if ratings else None
