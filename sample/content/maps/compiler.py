"""Turns a level's list into the parts of a map."""

from dataclasses import dataclass, field

from .bsp_file import write_bsp
from .geometry import Box
from .level import Level
from .materials import Contents
from .surfaces import Face, curve_of, cut_at_fog, faces_of, weld
from .tree import Leaf, Node, build_tree, leafs_facing, walk
from .visibility import connect


@dataclass
class Model:
    bounds: Box
    brushes: list
    surfaces: list


@dataclass
class CompiledMap:
    """Unlit as it comes: lighting sets the surfaces' lightmap fields and colours, and the last two fields here."""

    level: Level
    tree: Node
    visibility: list  # For each cluster, the bits of those that it may see.
    models: list  # The world, then those of the entities in their order.
    fogs: list  # Brushes, by the surfaces' fog numbers.
    lightmaps: list = field(default_factory=list)  # Pages of 128 x 128 RGB texels, as bytes.
    light_grid: bytes = b""

    @property
    def surfaces(self):
        return [surface for model in self.models for surface in model.surfaces]

    def to_bytes(self):
        return write_bsp(self)


def compile_map(level):
    """Whatever cannot be reached from the origin of some entity is outside the map, and is neither seen nor drawn."""
    world = _model(level.brushes, level.patches)
    tree = build_tree(level.brushes, world.bounds)
    leafs = [leaf for leaf in walk(tree) if isinstance(leaf, Leaf)]
    viewpoints = [entity.origin for entity in level.entities if entity.origin and not entity.has_model]
    visibility = connect(list(dict.fromkeys(leaf.cell for leaf in leafs)), viewpoints)

    fogs = [brush for brush in level.brushes if Contents.FOG in brush.material.contents]
    for fog in fogs:
        world.surfaces = [piece for surface in world.surfaces for piece in cut_at_fog(surface, fog.bounds)]
    world.surfaces = [surface for surface in world.surfaces if _list_in_leafs(surface, tree, leafs)]
    weld([surface for surface in world.surfaces if isinstance(surface, Face)])

    for number, fog in enumerate(fogs):
        for surface in world.surfaces:
            if surface.bounds.touches(fog.bounds):
                surface.fog = number

    inline = [_model(entity.brushes, entity.patches) for entity in level.entities if entity.has_model]
    return CompiledMap(level, tree, visibility, [world, *inline], fogs)


def _model(brushes, patches):
    bounds = Box.around(corner for part in (*brushes, *patches) for corner in part.bounds)
    return Model(bounds, brushes, [*faces_of(brushes), *map(curve_of, patches)])


def _list_in_leafs(surface, tree, leafs):
    """Whether any leaf took it."""
    if isinstance(surface, Face):
        takers = [leaf for leaf in leafs_facing(tree, surface.outline, surface.normal) if leaf.cell.cluster >= 0]
    else:
        # Traces find patches through these lists too, so leafs that are never drawn need them as well.
        bounds = surface.bounds
        takers = [leaf for leaf in leafs if leaf.bounds.touches(bounds)]
    for leaf in takers:
        leaf.surfaces.append(surface)
    return bool(takers)
