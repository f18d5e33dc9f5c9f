"""What the models wear: painted panels, which need no script, and lamps that pulse."""

from ..art.picture import Picture, shade

SIZE = 32
PAINTS = {"orange": (0.95, 0.45, 0.12), "blue": (0.2, 0.45, 0.95), "green": (0.3, 0.75, 0.3),
          "white": (0.92, 0.92, 0.88), "steel": (0.3, 0.32, 0.36)}
GLOWS = {"visor": (0.4, 0.95, 1), "health": (0.25, 1, 0.35), "ammo": (1, 0.75, 0.15)}

GLOW_SHADER = """models/glow/{0}
{{
    {{
        map models/glow/{0}
        rgbGen wave sin 0.85 0.15 0 0.8
    }}
}}
"""


def files():
    for name, color in PAINTS.items():
        yield f"models/paint/{name}.png", _panel(color, seam=0.6)
    for name, color in GLOWS.items():
        yield f"models/glow/{name}.png", _panel(color, seam=1)
    yield "scripts/models.shader", "\n".join(map(GLOW_SHADER.format, GLOWS)).encode()


def _panel(color, seam):
    """Darker towards the bottom, with a seam round its upper part."""
    lights = [(1 - 0.3 * y / SIZE) * (seam if y == SIZE // 3 else 1) for y in range(SIZE)]
    return Picture.painted(SIZE, lambda x, y: shade(color, lights[y])).png()
