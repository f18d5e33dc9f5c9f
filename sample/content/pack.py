"""Makes archives and puts files in place. To pack built files: python -m content.pack ARCHIVE GAME_FOLDER FILE..."""

import io
import os
import sys
import zipfile
from pathlib import Path


def archive(files):
    """The bytes of a zip archive of (game path, bytes) pairs, the same whenever and in whatever order they come."""
    entries = sorted(files)
    if len(dict(entries)) != len(entries):
        raise ValueError("two files have the same game path")
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as packed:
        for path, contents in entries:
            packed.writestr(zipfile.ZipInfo(path), contents, zipfile.ZIP_DEFLATED)
    return buffer.getvalue()


def write_if_changed(path, contents):
    """Replaces the file in one step, since another build or a running engine may be using it."""
    if path.exists() and path.read_bytes() == contents:
        return
    path.parent.mkdir(parents=True, exist_ok=True)
    draft = path.with_name(f"{path.name}.{os.getpid()}.tmp")
    draft.write_bytes(contents)
    draft.replace(path)


def main(target, game_folder, *sources):
    files = ((f"{game_folder}/{source.name}", source.read_bytes()) for source in map(Path, sources))
    write_if_changed(Path(target), archive(files))


if __name__ == "__main__":
    main(*sys.argv[1:])
