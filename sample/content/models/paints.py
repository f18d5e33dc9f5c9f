"""The shaders of the models, which have plain colours in place of textures."""

PAINTS = {"orange": (0.95, 0.45, 0.12), "blue": (0.2, 0.45, 0.95), "green": (0.3, 0.75, 0.3),
          "white": (0.92, 0.92, 0.88), "steel": (0.3, 0.32, 0.36)}
GLOWS = {"visor": (0.4, 0.95, 1), "health": (0.25, 1, 0.35), "ammo": (1, 0.75, 0.15)}

SHADER = """models/{name}
{{
    {{
        map $whiteimage
        rgbGen {light}
    }}
    {{
        map $whiteimage
        blendFunc filter
        rgbGen const ( {0} {1} {2} )
    }}
}}
"""


def script():
    return "\n".join([
        *(SHADER.format(*color, name=f"paint/{name}", light="lightingDiffuse") for name, color in PAINTS.items()),
        *(SHADER.format(*color, name=f"glow/{name}", light="wave sin 0.85 0.15 0 0.8") for name, color in GLOWS.items()),
    ]).encode()
