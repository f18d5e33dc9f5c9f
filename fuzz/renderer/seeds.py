import re
from pathlib import Path

from content import art
from content.lighting import bake
from content.maps import Contents, Entity, Level, Material, Patch, box, compile_map, cylinder, liquid
from content.models.md3 import write_md3
from content.models.shapes import Blob, Joint, mesh_of
from seeding import write_seeds
from support.image_variants import VARIANTS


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


def image_files():
    for choice, extension in enumerate(("png", "tga", "bmp", "pcx")):
        for number, (_, contents) in enumerate(VARIANTS[extension]()):
            yield bytes([4 * number + choice]) + contents


def shader_scripts():
    for script in Path(art.__file__).parent.glob("*.shader"):
        yield re.sub(r"(map) (gfx|textures)/\S+", r"\1 a", script.read_text())
    yield """x {
        deformVertexes wave 4 sin 0 1 0 1
        deformVertexes move 1 2 3 square 0 1 0 1
        deformVertexes bulge 1 2 3
        if ( $vid_width >= 640 && "a" != $r_mode || 0 ) { animMap 2 a a a
            alphaFunc GE128 depthFunc equal depthWrite depthFragment }
        elif ( 1 ) sort additive
        else { videoMap film }
        { screenMap a blendFunc GL_DST_COLOR GL_ZERO detail tcGen vector ( 1 0 0 ) ( 0 1 0 ) alphaGen portal 9
            tcMod stretch noise 1 1 0 1
            tcMod transform 1 0 0 1 0 0
        }
        fogParms ( 1 1 1 ) 100
    }"""


def drawn_shaders():
    yield from shader_scripts()
    for deform in ("autosprite", "autosprite2", "text3", "normal 1 2", "projectionShadow", "wave 0 triangle 0 1e30 0 1"):
        yield f"""x {{
            deformVertexes {deform}
            {{ map a tcGen environment firstPerson
                rgbGen wave noise 0 1 0 1e30 alphaGen lightingSpecular }}
            {{ animMap -3 a a
                blendFunc add rgbGen lightingDiffuse tcMod rotate 1e30
                tcMod turb 0 1 0 1
            }}
        }}"""


def skins_and_fonts():
    yield '// A skin.\nhead,a\ntag_gun,\n/* */ "left arm", a.tga\n'
    yield bytes(48) + b"a".ljust(32, b"\0")


write_seeds(world_map=world_maps, md3_model=md3_models, image_file=image_files, shader_script=shader_scripts,
            shader_drawing=drawn_shaders, skin_and_font=skins_and_fonts)
