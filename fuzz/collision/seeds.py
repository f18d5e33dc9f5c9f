from content.maps import AREA_PORTAL, NO_DRAW, Entity, Level, Material, Patch, box, compile_map, cylinder, ramp
from seeding import write_seeds

STONE = Material("stone")


def maps():
    block = box((-64, -64, -64), (64, 64, 0), NO_DRAW)
    hill = Patch([[(64 * i, 64 * j, 90 * (i * j == 1)) for i in range(3)] for j in range(3)], STONE)
    door = Entity("func_door", [box((0, 0, 0), (8, 64, 64), NO_DRAW)], [hill])
    for level in (Level([block]),
                  Level([ramp((0, 0, 0), (128, 64, 64), "+x", STONE)], [cylinder((0, 0, 0), 64, 64, STONE)]),
                  Level([block, box((0, 0, 0), (8, 64, 64), AREA_PORTAL)], [hill], [door])):
        yield compile_map(level).to_bytes()


write_seeds(collision_map=maps)
