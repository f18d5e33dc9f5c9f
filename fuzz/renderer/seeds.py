from content.lighting import bake
from content.maps import Contents, Entity, Level, Material, Patch, box, compile_map, cylinder, liquid
from content.models.md3 import write_md3
from content.models.shapes import Blob, Joint, mesh_of
from seeding import write_seeds


def world_maps():
    plain = Material("plain")
    floor = box((0, 0, -16), (128, 128, 0), plain, faces=dict.fromkeys(("-x", "+x", "-y", "+y", "-z")))
    mirror = box((128, 0, 0), (136, 64, 64), Material("mirror"), faces=dict.fromkeys(("+x", "-y", "+y", "-z", "+z")))
    mist = box((0, 0, 0), (64, 64, 16), liquid("mist", Contents.FOG))
    hill = Patch([[(64 * i, 64 * j, 90 * (i * j == 1)) for i in range(3)] for j in range(3)], plain)
    door = Entity("func_door", patches=[cylinder((0, 0, 0), 16, 64, plain, quarters=2)])
    keys = {"remapshader": "plain;glass", "gridsize": (64, 64, 128)}
    for level in (Level([floor, mirror], worldspawn=keys), Level([floor, mist], [hill, hill], [door])):
        compiled = bake(compile_map(level))
        yield compiled.to_bytes()
        compiled.lightmaps = []
        yield compiled.to_bytes()


def md3_models():
    frames = [[Blob(Joint(), (0, 0, height), (4, 4, 4))] for height in (0, 8)]
    meshes = [mesh_of(name, ["plain", "glass"], frames, segments=3) for name in ("head_1", "legs")]
    yield write_md3(meshes[:1])
    yield write_md3(meshes, {"tag": [Joint(), Joint().child((1, 2, 3), 45)]})


write_seeds(world_map=world_maps, md3_model=md3_models)
