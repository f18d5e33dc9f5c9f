"""The sample's models, with the paints that they wear."""

from . import items, paints, player


def files():
    yield from paints.files()
    yield "models/player.md3", player.model(segments=8)
    yield "models/player_1.md3", player.model(segments=4)
    yield "models/health.md3", items.health()
    yield "models/ammo.md3", items.ammo()
    yield "models/weapon.md3", items.weapon()
