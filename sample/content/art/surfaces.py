"""The yard's walls and floors. All tile, and all have their relief lit from the top left."""

from .noise import SIZE, fractal, lot, octave
from .picture import Picture, mix, shade, smoothstep

HALF_SIZE = SIZE // 2

WOOD = (0.55, 0.38, 0.22)
STEEL = (0.44, 0.47, 0.5)
RUST = (0.42, 0.27, 0.17)
SIGNAL = (0.25, 0.85, 1)


def _weathering(x, y):
    return fractal(4, 4)[y][x]


def _grit(x, y):
    return fractal(32, 3)[y][x]


def _grain(along, across):
    return 0.6 * octave(4, 128)[across % SIZE][along % SIZE] + 0.4 * octave(2, 32)[across % SIZE][along % SIZE]


def _slab(x, y, width, height, joint, bevel):
    """How much of the pixel is a raised slab and not the joint round it, and how its edge is lit."""
    near, far = min(x, y), min(width - 1 - x, height - 1 - y)
    inset = min(near, far) - joint
    return smoothstep(-1, 0, inset), 1 + (0.22 if near < far else -0.3) * (1 - smoothstep(0, bevel, inset))


def _masonry(size, width, height, stagger, joint, mortar, stone_color):
    """Courses of stones. `stone_color` is given the pixel and two numbers from -1 to 1 that are each stone's own."""

    def color_at(x, y):
        course, down = divmod(y, height)
        column, across = divmod((x + course * stagger) % size, width)
        cover, light = _slab(across, down, width, height, joint + _grit(y, x), 4)
        stone = stone_color(x, y, lot(width, course, column), lot(column, course))
        return shade(mix(mortar, shade(stone, light), cover), 1 + 0.2 * _grit(x, y))

    return Picture.painted(size, color_at)


def brick():
    def clay(x, y, hue, tone):
        color = mix((0.62, 0.33, 0.24), (0.7, 0.47, 0.32), (hue + 1) / 2)
        return shade(color, 1 + 0.1 * tone + 0.2 * _weathering(x, y))

    return _masonry(SIZE, 64, 32, 32, 1.8, (0.5, 0.46, 0.4), clay)


def flagstone():
    def stone(x, y, hue, tone):
        color = mix((0.56, 0.55, 0.52), (0.62, 0.57, 0.48), (hue + 1) / 2)
        return shade(color, 1 + 0.08 * tone + 0.25 * _weathering(x, y))

    return _masonry(SIZE, 128, 64, 64, 1.8, (0.26, 0.28, 0.2), stone)


def trim():
    def sandstone(x, y, _, tone):
        return shade((0.74, 0.68, 0.56), 1 + 0.04 * tone + 0.15 * _weathering(2 * x, 2 * y))

    return _masonry(HALF_SIZE, 128, 64, 0, 1, (0.42, 0.38, 0.32), sandstone)


def tiles():
    def glaze(_x, _y, hue, tone):
        return shade(mix((0.25, 0.55, 0.66), (0.45, 0.72, 0.72), (hue + 1) / 2), 1 + 0.08 * tone)

    return _masonry(HALF_SIZE, 32, 32, 0, 1.5, (0.75, 0.75, 0.7), glaze)


def planks():
    def board(x, y, shift, tone):
        return shade(WOOD, 1 + 0.12 * tone + 0.22 * _grain(x + int(100 * shift), y))

    return _masonry(SIZE, 256, 32, 96, 0.8, (0.14, 0.1, 0.06), board)


def plaster():
    def color_at(x, y):
        stain = smoothstep(-0.1, 0.8, _weathering(x, y))
        return shade(mix((0.8, 0.75, 0.65), (0.69, 0.63, 0.52), stain), 1 + 0.08 * _grit(x, y))

    return Picture.painted(SIZE, color_at)


def _rivet(dx, dy):
    """The light on a rivet's head, from the pixel's offset to its centre; 1 beside it."""
    return 1 - 0.13 * (dx + dy) if dx * dx + dy * dy < 9 else 1


def crate():
    frame = 16

    def color_at(x, y):
        across, down = min(x, HALF_SIZE - 1 - x), min(y, HALF_SIZE - 1 - y)
        inset = min(across, down)
        if inset < frame:
            grain = _grain(x, y) if down <= across else _grain(y, x)
            light = _slab(x, y, HALF_SIZE, HALF_SIZE, 0, 3)[1] * _rivet(across - frame / 2, down - frame / 2)
            return shade(WOOD, (1.25 + 0.2 * grain) * light)
        from_brace = abs(x - y) - frame * 0.7
        if from_brace < 0:
            return shade(WOOD, 1.18 + 0.2 * _grain(x + y, x - y))
        shadow = 0.55 + 0.45 * smoothstep(0, 5, min(inset - frame, from_brace))
        gap = 0.5 if (x - frame) % 24 == 0 else 1
        return shade(WOOD, (1 + 0.22 * _grain(y, x)) * shadow * gap)

    return Picture.painted(HALF_SIZE, color_at)


def _plate(x, y, width, height):
    across, down = x % width, y % height
    cover, light = _slab(across, down, width, height, 1, 3)
    dx, dy = across - (10 if across < width / 2 else width - 11), down - (10 if down < height / 2 else height - 11)
    color = mix(STEEL, RUST, 0.6 * smoothstep(0.15, 0.7, _weathering(x, y) + 0.3 * _grit(x, y)))
    return shade(color, (0.35 + 0.65 * cover) * light * _rivet(dx, dy) * (1 + 0.06 * _grain(x, y)))


def metal():
    return Picture.painted(SIZE, lambda x, y: _plate(x, y, 128, 128))


def _chevrons(x, y):
    """1 on the arrows that show which way the door opens, fading to 0 round them."""
    aside = abs(x - HALF_SIZE + 0.5)
    return smoothstep(44, 41, aside) * smoothstep(7, 4, abs((y - 0.6 * aside) % 64 - 20))


def door():
    return Picture.painted(SIZE, lambda x, y: mix(_plate(x, y, 256, 64), shade(SIGNAL, 0.3), _chevrons(x, y)))


def door_glow():
    return Picture.painted(HALF_SIZE, lambda x, y: shade(SIGNAL, _chevrons(2 * x + 0.5, 2 * y + 0.5)))


def ripples():
    def color_at(x, y):
        crest = smoothstep(0.16, 0, abs(fractal(8, 2)[2 * y][2 * x]))
        return *mix((0.1, 0.36, 0.46), (0.55, 0.8, 0.85), crest), 0.3 + 0.12 * crest

    return Picture.painted(HALF_SIZE, color_at)
