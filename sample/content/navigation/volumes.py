"""A level's brushes as a player's origin meets them: each is grown by the box around that origin."""

import math
from enum import Enum, IntFlag, auto
from typing import NamedTuple

from ..maps import Box, Contents, SurfaceFlags
from ..maps.geometry import sub
from ..maps.level import SIDES, axis_and_end

STANDING_BOX = Box((-15, -15, -24), (15, 15, 32))
CROUCHING_BOX = Box((-15, -15, -24), (15, 15, 8))

# Ramps become stairs that lie just within them. Half of the highest step keeps a player on the real slope close
# enough to count as standing on them, and whatever looks like a step from the side really is one.
RAMP_RISER = 9.5

# The floor in front of a ladder is an area of its own, so that a climb starts near the ladder.
LADDER_APPROACH = 32


class AreaContents(IntFlag):
    WATER = 0x1
    LAVA = 0x2
    SLIME = 0x4
    CLUSTER_PORTAL = 0x8
    TELEPORTER = 0x40
    JUMP_PAD = 0x80
    DO_NOT_ENTER = 0x100


LIQUIDS = AreaContents.WATER | AreaContents.LAVA | AreaContents.SLIME

BRUSH_CONTENTS = {
    Contents.WATER: AreaContents.WATER,
    Contents.LAVA: AreaContents.LAVA,
    Contents.SLIME: AreaContents.SLIME,
    Contents.CLUSTER_PORTAL: AreaContents.CLUSTER_PORTAL,
    Contents.DO_NOT_ENTER: AreaContents.DO_NOT_ENTER,
}
TRIGGER_CONTENTS = {"trigger_teleport": AreaContents.TELEPORTER, "trigger_push": AreaContents.JUMP_PAD}


class Effect(Enum):
    SOLID = auto()
    LOW = auto()  # Too low to stand in.
    FILLED = auto()
    LADDER = auto()  # Solid too; its outside can be climbed.
    APART = auto()  # Shares no area with what lies beside it.


class Volume(NamedTuple):
    box: Box
    effect: Effect
    contents: AreaContents = AreaContents(0)


def volumes_of(level):
    """Movers are left out, and a patch counts as its bounds."""
    obstacles = [patch.bounds for patch in level.patches if _blocks(patch.material)]
    for brush in level.brushes:
        if _blocks(brush.material):
            obstacles += _stairs_within(brush) if brush.slope else [brush.bounds]
            yield from _ladders_on(brush)
        for brush_contents, area_contents in BRUSH_CONTENTS.items():
            if brush_contents in brush.material.contents:
                yield Volume(_grown(brush.bounds), Effect.FILLED, area_contents)
    for obstacle in obstacles:
        yield Volume(_grown(obstacle), Effect.SOLID)
        yield Volume(_grown(obstacle, STANDING_BOX), Effect.LOW)
    for classname, area_contents in TRIGGER_CONTENTS.items():
        for trigger in level.find(classname):
            yield from (Volume(_grown(brush.bounds), Effect.FILLED, area_contents) for brush in trigger.brushes)


def _blocks(material):
    return bool(material.contents & (Contents.SOLID | Contents.PLAYER_CLIP))


def _grown(box, player=CROUCHING_BOX):
    return Box(sub(box.mins, player.maxs), sub(box.maxs, player.mins))


def _stairs_within(ramp):
    bounds, normal = ramp.bounds, ramp.slope.normal
    axis = 0 if normal[0] else 1
    for number in range(1, math.ceil(bounds.size[2] / RAMP_RISER)):
        height = number * RAMP_RISER
        run = round(bounds.size[axis] * height / bounds.size[2] * 8) / 8
        low, high = bounds.mins[axis], bounds.maxs[axis]
        step = bounds.with_range(axis, *((low + run, high) if normal[axis] < 0 else (low, high - run)))
        yield step.with_range(2, bounds.mins[2], bounds.mins[2] + height)


def _ladders_on(brush):
    for side in SIDES[:4]:
        if SurfaceFlags.LADDER not in brush.material_of(side).flags:
            continue
        ladder = _grown(brush.bounds)
        axis, end = axis_and_end(side)
        start = ladder.maxs[axis] if end else ladder.mins[axis] - LADDER_APPROACH
        yield Volume(ladder, Effect.LADDER)
        yield Volume(ladder.with_range(axis, start, start + LADDER_APPROACH), Effect.APART)
