"""Pictures of the sample's yard, taken by harness/photograph_yard.cpp and read with ImageMagick."""

import subprocess

WIDTH, HEIGHT = 322, 181  # Rows need padding in every format that pads them.


def photograph(build, folder):
    """Returns each viewpoint's path without an extension."""
    folder.mkdir()
    subprocess.run([*build.program("tests/e2e/photograph_yard"), build.path(folder), str(WIDTH), str(HEIGHT)], check=True)
    stems = sorted(path.with_suffix("") for path in folder.glob("*.rgba"))
    assert stems
    return stems


def pixels(path):
    """Red, green and blue bytes in rows from the top."""
    raw = ["-size", f"{WIDTH}x{HEIGHT}", "-depth", "8", f"rgba:{path}", "-flip", "-alpha", "off"]
    source = raw if path.suffix == ".rgba" else [path, "-auto-orient"]
    result = subprocess.run(["convert", *source, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    assert len(result) == WIDTH * HEIGHT * 3
    return result


def differences(first, second):
    return [abs(a - b) for a, b in zip(pixels(first), pixels(second))]
