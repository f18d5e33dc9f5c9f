"""What brushes and patches are made of."""

from dataclasses import dataclass
from enum import IntFlag


class Contents(IntFlag):
    SOLID = 0x1
    LAVA = 0x8
    SLIME = 0x10
    WATER = 0x20
    FOG = 0x40
    AREA_PORTAL = 0x8000
    PLAYER_CLIP = 0x10000
    CLUSTER_PORTAL = 0x100000
    DO_NOT_ENTER = 0x200000
    TRANSLUCENT = 0x20000000


class SurfaceFlags(IntFlag):
    NO_DAMAGE = 0x1
    SLICK = 0x2
    SKY = 0x4
    LADDER = 0x8
    NO_IMPACT = 0x10
    NO_MARKS = 0x20
    NO_DRAW = 0x80
    NO_LIGHTMAP = 0x400
    METAL_STEPS = 0x1000
    NON_SOLID = 0x4000


@dataclass(frozen=True)
class Material:
    shader: str
    contents: Contents = Contents.SOLID
    flags: SurfaceFlags = SurfaceFlags(0)
    tile: float = 128  # The world units that one repeat of the texture covers.

    @property
    def is_drawn(self):
        return SurfaceFlags.NO_DRAW not in self.flags

    @property
    def is_opaque(self):
        return Contents.SOLID in self.contents and Contents.TRANSLUCENT not in self.contents


def liquid(shader, contents=Contents.WATER):
    """Water, slime, lava or fog."""
    return Material(shader, contents | Contents.TRANSLUCENT, SurfaceFlags.NON_SOLID | SurfaceFlags.NO_LIGHTMAP)


NO_DRAW = Material("textures/common/nodraw", Contents.SOLID, SurfaceFlags.NO_DRAW)
PLAYER_CLIP = Material("textures/common/clip", Contents.PLAYER_CLIP, SurfaceFlags.NO_DRAW)
# A box of this that fills a doorway's whole cross-section divides two areas.
AREA_PORTAL = Material("textures/common/areaportal", Contents.AREA_PORTAL, SurfaceFlags.NO_DRAW)
# Stops nothing, yet has contents, without which no contact with it could be found.
TRIGGER = Material("textures/common/trigger", Contents.TRANSLUCENT, SurfaceFlags.NO_DRAW)
