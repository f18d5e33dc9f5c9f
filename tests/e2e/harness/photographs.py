"""Pictures of the sample's yard, taken by harness/photograph_yard.cpp: the renderer's own files beside the window's
pixels. Files are read with ImageMagick; pictures are red, green and blue bytes in rows from the top."""

import subprocess

SIZE = (322, 181)  # Rows need padding in every format that pads them.
LEVEL_SHOT = (128, 128)


def photograph(build, folder, size=SIZE, **variables):
    """Returns each viewpoint's path without an extension. `variables` are the renderer's, or "minimised"."""
    folder.mkdir()
    words = [word for name, value in variables.items() for word in (name, str(value))]
    program = build.program("tests/e2e/photograph_yard")
    subprocess.run([*program, build.path(folder), *map(str, size), *words], check=True)
    stems = sorted(path.with_suffix("") for path in folder.glob("*.rgba"))
    assert stems
    return stems


def pixels(path, size=SIZE):
    """Of a file of ImageMagick's, of the window's pixels (".rgba") or of a raw video frame (".frame")."""
    width, height = size
    if path.suffix == ".frame":
        return raw_video_frame(path.read_bytes(), size)
    raw = ["-size", f"{width}x{height}", "-depth", "8", f"rgba:{path}", "-flip", "-alpha", "off"]
    source = raw if path.suffix == ".rgba" else [path, "-auto-orient"]
    result = subprocess.run(["convert", *source, "-depth", "8", "rgb:-"], check=True, capture_output=True).stdout
    assert len(result) == width * height * 3, path
    return result


def raw_video_frame(frame, size):
    """Its rows run from the bottom, in blue, green and red, each padded to 4 bytes."""
    width, height = size
    stride = (width * 3 + 3) & ~3
    assert len(frame) == stride * height
    rows = (frame[row * stride:row * stride + width * 3] for row in reversed(range(height)))
    return b"".join(bytes(row[i + channel] for i in range(0, len(row), 3) for channel in (2, 1, 0)) for row in rows)


def differences(first, second, size=SIZE):
    return gaps(pixels(first, size), pixels(second, size))


def gaps(first, second):
    """Between the bytes of two pictures of one size."""
    return [abs(a - b) for a, b in zip(first, second, strict=True)]


def colours(picture):
    return set(zip(picture[::3], picture[1::3], picture[2::3]))


def shrunk(picture, size, to):
    """The picture that a nearest-pixel stretch to `size` was made from, when `size` is a whole multiple of `to`."""
    (width, height), (to_width, to_height) = size, to
    assert width % to_width == 0 and height % to_height == 0
    # From the bottom, where OpenGL's pixel grid starts.
    rows = [picture[(height - 1 - y) * width * 3:][:width * 3] for y in range(0, height, height // to_height)]
    return b"".join(bytes(row[x * 3 + channel] for x in range(0, width, width // to_width) for channel in range(3))
                    for row in reversed(rows))


def level_shot(picture, size):
    """What a level shot of the picture holds: each pixel the mean of a grid of 4 x 3 samples, whole division."""
    width, height = size
    shot_width, shot_height = LEVEL_SHOT
    across, down = 4, 3
    from_bottom = [picture[(height - 1 - y) * width * 3:][:width * 3] for y in range(height)]
    sample_rows = [from_bottom[height * j // (shot_height * down)] for j in range(shot_height * down)]
    sample_columns = [3 * (width * k // (shot_width * across)) for k in range(shot_width * across)]
    shot = bytearray()
    for r in reversed(range(shot_height)):
        rows = sample_rows[r * down:][:down]
        for c in range(shot_width):
            columns = sample_columns[c * across:][:across]
            for channel in range(3):
                shot.append(sum(row[x + channel] for row in rows for x in columns) // (across * down))
    return bytes(shot)
