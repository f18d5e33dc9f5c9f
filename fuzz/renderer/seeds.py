import re
import struct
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


def mdr_models():
    """Two bones, a triangle that hangs from both, and a tag; with plain and with compressed frames."""
    identity = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0]
    moved = [0, -1, 0, 10, 1, 0, 0, 0, 0, 0, 1, 0]
    for compressed in (False, True):
        frames = b""
        for bones in ((identity, identity), (identity, moved)):
            frames += struct.pack("<10f", -8, -8, -8, 8, 8, 8, 0, 0, 0, 14)
            if not compressed:
                frames += bytes(16) + b"".join(struct.pack("<12f", *bone) for bone in bones)
            else:
                for bone in bones:
                    values = [bone[3] * 64, bone[7] * 64, bone[11] * 64] + [bone[i] * 32766 for i in (0, 1, 2, 4, 5, 6, 8, 9, 10)]
                    frames += struct.pack("<12H", *(round(v) + 0x8000 for v in values))
        verts = b"".join(struct.pack("<3f2fi", 0, 0, 1, i, 0, 2) + struct.pack("<if3f", 0, 0.5, i, 0, 0)
                         + struct.pack("<if3f", 1, 0.5, 0, i, 0) for i in range(3))
        triangles = struct.pack("<3i", 0, 1, 2)
        surface_end = 168 + len(verts) + len(triangles)
        surface = struct.pack("<i64s64s2i", 0, b"Body", b"plain", 0, 0)
        surface += struct.pack("<7i", 3, 168, 1, 168 + len(verts), 0, 0, surface_end) + verts + triangles
        level = struct.pack("<3i", 1, 12, 12 + len(surface)) + surface
        lods = 104 + len(frames)
        tags = lods + len(level)
        end = tags + 36
        header = struct.pack("<4si64s8i", b"RDM5", 2, b"seed", 2, 2, -104 if compressed else 104, 1, lods, 1, tags, end)
        yield header + frames + level + struct.pack("<i32s", 1, b"tag")


def iqm_models():
    """Two joints and a mesh of one triangle, with two frames of poses and their bounds."""
    text = b"\0body\0plain\0root\0tag\0"
    parts = [text, struct.pack("<6I", 1, 6, 0, 3, 0, 1)]
    arrays = [(0, 7, 3, struct.pack("<9f", 0, 0, 0, 10, 0, 0, 0, 10, 0)), (1, 7, 2, struct.pack("<6f", 0, 0, 1, 0, 0, 1)),
              (2, 7, 3, struct.pack("<9f", *[0, 0, 1] * 3)), (4, 1, 4, bytes([0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0])),
              (5, 1, 4, bytes([255, 0, 0, 0, 255, 0, 0, 0, 128, 127, 0, 0])), (6, 1, 4, bytes(range(12)))]
    offset = 124 + len(text) + 24
    table = b""
    for kind, form, size, contents in arrays:
        table += struct.pack("<5I", kind, 0, form, size, offset)
        parts.append(contents)
        offset += len(contents)
    ofs_arrays = offset
    parts.append(table)
    offset += len(table)
    ofs_triangles = offset
    parts.append(struct.pack("<3I", 0, 1, 2))
    ofs_joints = offset + 12
    joints = struct.pack("<Ii10f", 12, -1, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1) + struct.pack("<Ii10f", 17, 0, 10, 0, 0, 0, 0, 0, 1, 1, 1, 1)
    parts.append(joints)
    ofs_poses = ofs_joints + len(joints)
    poses = b"".join(struct.pack("<iI20f", parent, 0x60, x, 0, 0, 0, 0, -1, -1, 1, 1, 1, *([0] * 5 + [2 / 65535] * 2 + [0] * 3))
                     for parent, x in ((-1, 0), (0, 10)))
    parts.append(poses)
    ofs_frames = ofs_poses + len(poses)
    frames = struct.pack("<8H", 32767, 65535, 32767, 65535, 32767, 65535, 55000, 55000)
    parts.append(frames)
    ofs_bounds = ofs_frames + len(frames)
    parts.append(struct.pack("<8f", -1, -1, -1, 11, 11, 1, 0, 0) * 2)
    body = b"".join(parts)
    size = 124 + len(body)
    header = bytes(16) + struct.pack("<27I", 2, size, 0, len(text), 124, 1, 124 + len(text), len(arrays), 3, ofs_arrays,
                                     1, ofs_triangles, 0, 2, ofs_joints, 2, ofs_poses, 0, 0, 2, 4, ofs_frames, ofs_bounds,
                                     0, 0, 0, 0)
    whole = header + body
    yield whole
    # An array whose size times the vertex count overflows.
    yield whole[:48] + struct.pack("<I", 0xFFFD0003) + whole[52 : ofs_arrays + 12] + struct.pack("<I", 0xBF800000) \
        + whole[ofs_arrays + 16 :]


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
            shader_drawing=drawn_shaders, skin_and_font=skins_and_fonts, mdr_model=mdr_models, iqm_model=iqm_models)
