"""From a level to its navigation file."""

import subprocess
from pathlib import Path
from tempfile import TemporaryDirectory

from .aas_file import AasFile
from .areas import divide
from .checksum import map_checksum
from .faces import make_faces
from .grid import Grid
from .volumes import Effect, volumes_of


def bare_navigation(level, map_bytes):
    """The level must be sealed. Only the spaces that hold the origin of some entity get areas."""
    volumes = list(volumes_of(level))
    grid = Grid(volumes, [entity.origin for entity in level.entities if entity.origin and not entity.has_model])
    tree, areas = divide(grid)
    faces = make_faces(areas, [volume.box for volume in volumes if volume.effect is Effect.LADDER])
    return AasFile(tree, areas, faces).to_bytes(map_checksum(map_bytes))


def finished_navigation(navcalc, bare, map_bytes):
    """Runs the program `navcalc` on a bare file."""
    with TemporaryDirectory() as folder:
        paths = [Path(folder, name) for name in ("map.bsp", "bare.aas", "finished.aas")]
        paths[0].write_bytes(map_bytes)
        paths[1].write_bytes(bare)
        subprocess.run([navcalc, *paths], check=True)
        return paths[2].read_bytes()
