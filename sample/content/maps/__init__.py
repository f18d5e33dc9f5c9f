"""Writes ".bsp" maps from a short list of boxes, ramps, patches and entities.

    level = Level(brushes=enclose([Room((0, 0, 0), (512, 512, 256), STONE)]), entities=[...])
    compiled = compile_map(level)  # Lighting fills in its surfaces, lightmaps and light grid here.
    data = compiled.to_bytes()
"""

from .compiler import CompiledMap, compile_map
from .geometry import Box, Plane
from .level import Brush, Entity, Level, Patch, box, cylinder, ramp, stairs
from .materials import AREA_PORTAL, NO_DRAW, PLAYER_CLIP, TRIGGER, Contents, Material, SurfaceFlags, liquid
from .rooms import Room, enclose
