"""The bytes of a version 48 ".bsp" file."""

import math
import struct
from enum import IntEnum

from .level import SIDES
from .surfaces import Face
from .tree import Leaf, Node, walk

IDENT = b"VXMP"
VERSION = 48
PLANAR, PATCH = 1, 2

Lump = IntEnum("Lump", "DRAW_VERTS ENTITIES SURFACES LEAFS LIGHT_GRID MODELS BRUSH_SIDES SHADERS BRUSHES VISIBILITY "
                       "LIGHTMAPS FOGS DRAW_INDEXES PLANES NODES LEAF_SURFACES LEAF_BRUSHES", start=0)

RECORDS = {
    Lump.DRAW_VERTS: "<3f 2f 2f 3f 4B",
    Lump.SURFACES: "<8i 16x 12x 3f 3f 3f 2i",
    Lump.LEAFS: "<2i 6i 4i",
    Lump.MODELS: "<6f 4i",
    Lump.BRUSH_SIDES: "<2i",
    Lump.SHADERS: "<63sx 2I",
    Lump.BRUSHES: "<3i",
    Lump.FOGS: "<63sx 2i",
    Lump.DRAW_INDEXES: "<i",
    Lump.PLANES: "<4f",
    Lump.NODES: "<3i 6i",
    Lump.LEAF_SURFACES: "<i",
    Lump.LEAF_BRUSHES: "<i",
}


def write_bsp(compiled):
    writer = _Writer()
    for model in compiled.models:
        writer.add_model(model)
    writer.add_tree(compiled.tree)
    for fog in compiled.fogs:
        writer.add(Lump.FOGS, fog.material.shader.encode(), writer.numbers[fog], SIDES.index("+z"))

    return _pack_file({lump: b"".join(records) for lump, records in writer.records.items()} | {
        Lump.ENTITIES: _entity_text(compiled.level).encode("latin-1") + b"\0",
        Lump.VISIBILITY: _pack_visibility(compiled.visibility),
        Lump.LIGHTMAPS: b"".join(compiled.lightmaps),
        Lump.LIGHT_GRID: compiled.light_grid,
    })


class _Writer:
    """Gathers the lumps that hold records, and knows the number that each thing was given."""

    def __init__(self):
        self.records = {lump: [] for lump in RECORDS}
        self.numbers = {}

    def add(self, lump, *fields):
        self.records[lump].append(struct.pack(RECORDS[lump], *fields))
        return len(self.records[lump]) - 1

    def add_range(self, lump, rows):
        """Returns the first one's number and their count."""
        first = len(self.records[lump])
        for row in rows:
            self.add(lump, *row)
        return first, len(rows)

    def add_once(self, lump, *fields):
        if (lump, fields) not in self.numbers:
            self.numbers[lump, fields] = self.add(lump, *fields)
        return self.numbers[lump, fields]

    def plane(self, plane):
        return self.add_once(Lump.PLANES, *plane.normal, plane.distance)

    def shader(self, material):
        return self.add_once(Lump.SHADERS, material.shader.encode(), material.flags, material.contents)

    def add_model(self, model):
        surfaces = self.add_range(Lump.SURFACES, [self._surface_fields(surface) for surface in model.surfaces])
        brushes = self.add_range(Lump.BRUSHES, [self._brush_fields(brush) for brush in model.brushes])
        self.numbers |= {surface: number for number, surface in enumerate(model.surfaces, surfaces[0])}
        self.numbers |= {brush: number for number, brush in enumerate(model.brushes, brushes[0])}
        self.add(Lump.MODELS, *model.bounds.mins, *model.bounds.maxs, *surfaces, *brushes)

    def add_tree(self, tree):
        nodes = [node for node in walk(tree) if isinstance(node, Node)]
        self.numbers |= {node: number for number, node in enumerate(nodes)}
        for leaf in walk(tree):
            if isinstance(leaf, Leaf):
                self.numbers[leaf] = -1 - self._add_leaf(leaf)
        for node in nodes:
            children = (self.numbers[child] for child in node.children)
            self.add(Lump.NODES, self.plane(node.plane), *children, *_whole_units(node.bounds))

    def _add_leaf(self, leaf):
        surfaces = self.add_range(Lump.LEAF_SURFACES, [(self.numbers[surface],) for surface in leaf.surfaces])
        brushes = self.add_range(Lump.LEAF_BRUSHES, [(self.numbers[brush],) for brush in leaf.brushes])
        return self.add(Lump.LEAFS, leaf.cell.cluster, leaf.cell.area, *_whole_units(leaf.bounds), *surfaces, *brushes)

    def _brush_fields(self, brush):
        sides = [(self.plane(plane), self.shader(brush.material_of(side))) for side, plane in brush.sides().items()]
        return *self.add_range(Lump.BRUSH_SIDES, sides), self.shader(brush.material)

    def _surface_fields(self, surface):
        if isinstance(surface, Face):
            kind, normal, grid = PLANAR, surface.normal, (0, 0)
            indexes = [(number,) for triangle in surface.triangles() for number in triangle]
        else:
            kind, normal, grid = PATCH, (0, 0, 0), (surface.columns, surface.rows)
            indexes = []
        vertexes = [(*v.position, *v.st, *v.lightmap_st, *v.normal, *v.color) for v in surface.vertexes]
        return (self.shader(surface.material), surface.fog, kind,
                *self.add_range(Lump.DRAW_VERTS, vertexes), *self.add_range(Lump.DRAW_INDEXES, indexes),
                surface.lightmap, *surface.bounds.mins, *surface.bounds.maxs, *normal, *grid)


def _whole_units(bounds):
    return *map(math.floor, bounds.mins), *map(math.ceil, bounds.maxs)


def _entity_text(level):
    entities = [{"classname": "worldspawn", **level.worldspawn}]
    models = 0
    for entity in level.entities:
        models += entity.has_model
        entities.append(entity.keys | ({"model": f"*{models}"} if entity.has_model else {}))
    return "".join("{\n" + "".join(f'"{key}" "{_value_text(value)}"\n' for key, value in keys.items()) + "}\n"
                   for keys in entities)


def _value_text(value):
    if isinstance(value, tuple):
        return " ".join(map(_value_text, value))
    return value if isinstance(value, str) else f"{value:g}"


def _pack_visibility(rows):
    row_bytes = (len(rows) + 63) // 64 * 8
    return struct.pack("<2i", len(rows), row_bytes) + b"".join(row.to_bytes(row_bytes, "little") for row in rows)


def _pack_file(lumps):
    directory, body = b"", b""
    body_start = 8 + 8 * len(Lump)
    for lump in Lump:
        directory += struct.pack("<2i", body_start + len(body), len(lumps[lump]))
        body += lumps[lump] + bytes(-len(lumps[lump]) % 4)
    return IDENT + struct.pack("<i", VERSION) + directory + body
