"""What the bot library reads: the game's items and weapon, three characters, and what they want and say."""

from pathlib import Path

FOLDER = Path(__file__).parent


def files():
    for script in sorted(FOLDER.rglob("*.[ch]")):
        yield f"botfiles/{script.relative_to(FOLDER).as_posix()}", script.read_bytes()
