"""Writes the sample game: python -m content FOLDER"""

import importlib
import sys
from pathlib import Path

from . import config
from .pack import archive, write_if_changed

GAMES = ("basevx", "pelvar")

# The topics in pak0 to pak8 of the base game, which the engine takes as complete only with all nine.
PAK_TOPICS = {
    0: [],
    1: ["maps.yard"],
    2: ["art"],
    3: ["botfiles"],
    4: ["sounds"],
    5: ["models"],
    6: [],
    7: [],
    8: [],
}


def pak_files(number):
    # An archive without files is not loaded, and two with the same contents would have the same checksum.
    yield f"about/pak{number}.txt", f"Archive {number} of the sample game.\n".encode()
    for topic in PAK_TOPICS[number]:
        yield from importlib.import_module(f".{topic}", __package__).files()


def main(folder):
    for number in PAK_TOPICS:
        write_if_changed(folder / "basevx" / f"pak{number}.pk3", archive(pak_files(number)))
    for game in GAMES:
        for path, contents in config.files():
            write_if_changed(folder / game / path, contents)


if __name__ == "__main__":
    main(Path(sys.argv[1]))
