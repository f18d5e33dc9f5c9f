"""Packs the finished navigation of the sample game's map: python -m content.navigation NAVCALC FOLDER"""

import sys
from pathlib import Path
from zipfile import ZipFile

from ..maps import yard
from ..pack import archive, write_if_changed
from . import bare_navigation, finished_navigation


def main(navcalc, folder):
    game = Path(folder, "basevx")
    with ZipFile(game / "pak1.pk3") as maps:
        map_bytes = maps.read("maps/yard.bsp")
    finished = finished_navigation(navcalc, bare_navigation(yard.level(), map_bytes), map_bytes)
    write_if_changed(game / "navigation.pk3", archive([("maps/yard.aas", finished)]))


if __name__ == "__main__":
    main(*sys.argv[1:])
