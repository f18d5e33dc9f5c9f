"""The yard's textures and sky, the console's font and the other flat art, with the shaders that use them."""

from pathlib import Path

from . import flat, font, sky, surfaces

PICTURES = {
    "textures/yard/brick": surfaces.brick,
    "textures/yard/flagstone": surfaces.flagstone,
    "textures/yard/trim": surfaces.trim,
    "textures/yard/plaster": surfaces.plaster,
    "textures/yard/tiles": surfaces.tiles,
    "textures/yard/planks": surfaces.planks,
    "textures/yard/crate": surfaces.crate,
    "textures/yard/metal": surfaces.metal,
    "textures/yard/door": surfaces.door,
    "textures/yard/door_glow": surfaces.door_glow,
    "textures/yard/ripples": surfaces.ripples,
    "textures/yard/clouds": sky.clouds,
    "gfx/2d/bigchars": font.sheet,
    "gfx/2d/console": flat.console,
    # The menu draws the console's picture whole and still, which the console's own scrolling image cannot serve.
    "gfx/2d/backdrop": flat.console,
    "gfx/2d/crosshair": flat.crosshair,
    "gfx/effects/glow": flat.glow,
}


def files():
    for name, paint in PICTURES.items():
        yield f"{name}.png", paint().png()
    for side, picture in sky.box().items():
        yield f"textures/yard/afternoon_{side}.png", picture.png()
    for script in sorted(Path(__file__).parent.glob("*.shader")):
        yield f"scripts/{script.name}", script.read_bytes()
