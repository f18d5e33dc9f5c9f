"""The sample arena: a courtyard under the open sky, a bath house to its west, and a vault behind a door to its east.

Stairs and a ramp climb to the courtyard's north ledge, from which a gallery leads round to the bath house's balcony.
Every fixed solid keeps x and y on multiples of 64, which keeps the bots' navigation small.
"""

from pathlib import Path

from ..lighting import Sky, bake
from .compiler import compile_map
from .level import SIDES, Entity, Level, box, cylinder, ramp, stairs
from .materials import AREA_PORTAL, PLAYER_CLIP, Contents, Material, SurfaceFlags, liquid
from .rooms import Room, enclose

BRICK = Material("textures/yard/brick")
FLAGSTONE = Material("textures/yard/flagstone")
TRIM = Material("textures/yard/trim", tile=64)
PLASTER = Material("textures/yard/plaster")
TILES = Material("textures/yard/tiles", tile=64)
PLANKS = Material("textures/yard/planks")
CRATE = Material("textures/yard/crate", tile=64)
METAL = Material("textures/yard/metal", flags=SurfaceFlags.METAL_STEPS)
DOOR = Material("textures/yard/door", flags=SurfaceFlags.METAL_STEPS)
SKY = Material("textures/yard/sky", flags=SurfaceFlags.SKY | SurfaceFlags.NO_IMPACT | SurfaceFlags.NO_LIGHTMAP)
WATER = liquid("textures/yard/water")
MIST = liquid("textures/yard/mist", Contents.FOG)
MIRROR = Material("textures/yard/mirror", Contents(0), SurfaceFlags.NON_SOLID | SurfaceFlags.NO_LIGHTMAP, tile=256)
MIRROR_FRAME = Material(TRIM.shader, Contents(0), SurfaceFlags.NON_SOLID, TRIM.tile)

WALL_HEIGHT = 320
UPSTAIRS = 128

COURTYARD = Room((-512, -512, 0), (512, 512, WALL_HEIGHT), BRICK, FLAGSTONE)
OPEN_SKY = Room((-512, -512, WALL_HEIGHT), (512, 512, 512), SKY)
BATH_ARCH = Room((-576, -320, 0), (-512, -192, 128), TRIM, FLAGSTONE)
BATH_HOUSE = Room((-1216, -512, 0), (-576, 320, WALL_HEIGHT), PLASTER, FLAGSTONE, PLANKS)
POOL = Room((-1024, -320, -96), (-704, 64, 0), TILES)
LEDGE_ARCH = Room((-576, 384, UPSTAIRS), (-512, 512, 256), TRIM, FLAGSTONE)
GALLERY = Room((-960, 384, UPSTAIRS), (-576, 512, 288), BRICK, PLANKS, PLANKS)
BALCONY_ARCH = Room((-960, 320, UPSTAIRS), (-832, 384, 256), TRIM, PLANKS)
VAULT_ARCH = Room((512, -256, 0), (576, -128, 128), TRIM, METAL)
VAULT = Room((576, -448, 0), (1088, 64, 192), BRICK, METAL, PLASTER)

ROOMS = [COURTYARD, OPEN_SKY, BATH_ARCH, BATH_HOUSE, POOL, LEDGE_ARCH, GALLERY, BALCONY_ARCH, VAULT_ARCH, VAULT]

# How far above the floor an origin lies.
PLAYER_HEIGHT = 25
ITEM_HEIGHT = 16

WARM_LIGHT = (1, 0.85, 0.65)
COOL_LIGHT = (0.65, 0.85, 1)
AFTERNOON = Sky(sun_direction=(0.45, -0.3, 0.75), sunlight=(0.76, 0.62, 0.42), skylight=(0.14, 0.2, 0.32))


def files():
    yield "maps/yard.bsp", bake(compile_map(level()), AFTERNOON).to_bytes()
    yield "scripts/yard_optics.shader", Path(__file__).with_name("yard_optics.shader").read_bytes()


def level():
    return Level(
        brushes=[*enclose(ROOMS), *_courtyard(), *_bath_house(), *_mirror(), *_vault()],
        patches=[cylinder((-512, -512, 0), 128, WALL_HEIGHT, BRICK, first_quarter=0, quarters=1),
                 cylinder((512, -512, 0), 128, WALL_HEIGHT, BRICK, first_quarter=1, quarters=1)],
        entities=[_door(), Entity("misc_mirror", origin=(-896, -496, 96)), *_starts(), *_items(), *_lights()],
        worldspawn={"message": "The Yard"},
    )


def _pillar(x, y, height):
    return box((x, y, 0), (x + 64, y + 64, height), TRIM, detail=True)


def _crate(x, y, z=0):
    return box((x, y, z), (x + 64, y + 64, z + 64), CRATE, detail=True)


def _courtyard():
    return [
        box((-512, 320, 0), (512, 512, UPSTAIRS), BRICK, faces={"+z": FLAGSTONE}),
        *stairs((-512, -128, 0), (-384, 320, UPSTAIRS - 16), "+y", 7, TRIM, faces={"+z": FLAGSTONE}),
        ramp((384, -64, 0), (512, 320, UPSTAIRS), "+y", TRIM, faces={"slope": FLAGSTONE}),
        box((-128, -192, 0), (128, 64, 16), TRIM, faces={"+z": TILES}, detail=True),
        *(_pillar(x, y, 192) for x in (-256, 192) for y in (-320, 128)),
        _crate(0, -512), _crate(64, -512), _crate(64, -512, 64),
        box(*OPEN_SKY.bounds, PLAYER_CLIP),
    ]


def _bath_house():
    return [
        box(POOL.mins, (-704, 64, -8), WATER),
        box((-1216, -512, -96), (-576, 320, 20), MIST, faces=dict.fromkeys(SIDES[:-1])),
        *stairs((-1024, -64, -96), (-704, 64, -16), "+x", 5, TILES),
        box((-1216, 192, UPSTAIRS - 16), (-576, 320, UPSTAIRS), PLANKS, detail=True),
        *stairs((-1216, -256, 0), (-1088, 192, UPSTAIRS - 16), "+y", 7, TRIM, faces={"+z": PLANKS}),
        *(_pillar(x, 192, UPSTAIRS - 16) for x in (-1024, -768)),
    ]


def _mirror():
    """On the bath house's south wall. It reflects while a module puts a portal entity where "misc_mirror" is."""
    glass = box((-1024, -512, 32), (-768, -510, 160), MIRROR, faces={side: None for side in SIDES if side != "+y"})
    frame = glass.bounds.grown(8).with_range(1, -512, -508).without([glass.bounds.with_range(1, -512, -508)])
    return [glass, *(box(*bar, MIRROR_FRAME, faces={"-y": None}) for bar in frame)]


def _vault():
    return [
        box((540, -256, 0), (548, -128, 128), AREA_PORTAL),
        box((896, -256, 0), (1024, -128, 16), TRIM, faces={"+z": TILES}, detail=True),
        *(_pillar(768, y, 192) for y in (-384, -64)),
        _crate(576, 0), _crate(1024, -448),
    ]


def _door():
    """Thicker than the area portal within it, so that it touches both areas. Angle -1 slides it upwards."""
    return Entity("func_door", [box((536, -256, 0), (552, -128, 128), DOOR)], angle=-1, speed=200, wait=2, lip=8)


def _starts():
    places = [((-96, -416, 0), 75), ((288, 416, UPSTAIRS), 240), ((-288, 32, 0), 345), ((288, -96, 0), 180),
              ((-1120, -416, 0), 30), ((-672, 256, UPSTAIRS), 225), ((-672, 128, 0), 240), ((992, -32, 0), 205)]
    return [Entity("info_player_deathmatch", origin=(x, y, z + PLAYER_HEIGHT), angle=angle)
            for (x, y, z), angle in places]


def _items():
    places = {
        "item_health": [(960, -192, 16), (-416, 416, UPSTAIRS), (-864, -192, -96), (288, -416, 0)],
        "item_ammo": [(0, -64, 16), (416, 416, UPSTAIRS), (-1120, 256, UPSTAIRS), (-672, -416, 0), (672, -384, 0)],
    }
    return [Entity(classname, origin=(x, y, z + ITEM_HEIGHT))
            for classname, spots in places.items() for x, y, z in spots]


def _lights():
    lamps = [((-448, -256, 160), 150, WARM_LIGHT),
             ((448, -192, 160), 150, WARM_LIGHT), ((-736, 448, 256), 200, WARM_LIGHT),
             ((-896, -320, 240), 350, WARM_LIGHT), ((-896, 96, 256), 350, WARM_LIGHT),
             ((-864, 256, 80), 120, WARM_LIGHT), ((-864, -160, -48), 160, COOL_LIGHT),
             ((704, -192, 160), 250, WARM_LIGHT), ((960, -192, 128), 300, COOL_LIGHT)]
    return [Entity("light", origin=origin, light=strength, color=color) for origin, strength, color in lamps]
