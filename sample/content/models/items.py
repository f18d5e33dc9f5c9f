"""What lies about to be picked up. Each is centred on its origin, about which it is meant to spin."""

from .md3 import write_md3
from .shapes import Blob, Joint, mesh_of


def health():
    """A cross on a plate."""
    plate = [Blob(Joint(), (0, 0, 0), (2.5, 11, 11), 0.4)]
    cross = [Blob(Joint(), (0, 0, 0), radii, 0.85) for radii in ((3.6, 7.5, 2.6), (3.5, 2.6, 7.5))]
    return write_md3([mesh_of("plate", ["models/paint/white"], [plate], 16),
                      mesh_of("cross", ["models/glow/health"], [cross], 16)])


def ammo():
    """Three cells in a rack."""
    rack = [Blob(Joint(), (0, 0, -4), (5, 11.5, 4.5), 0.8)]
    cells = [Blob(Joint(), (0, y, 1), (2.8, 2.8, 9), 0.3) for y in (-6.5, 0, 6.5)]
    return write_md3([mesh_of("rack", ["models/paint/steel"], [rack], 16),
                      mesh_of("cells", ["models/glow/ammo"], [cells], 8)])


def weapon():
    """The beam gun, which points along x with its grip at the origin."""
    body = [Blob(Joint(), (3, 0, 2.5), (6.5, 1.7, 1.9), 0.6), Blob(Joint(), (-0.5, 0, -0.5), (1.3, 1, 3), 0.6)]
    barrel = [Blob(Joint(), (11, 0, 2.7), (7, 0.8, 0.8), 0.7), Blob(Joint(), (2, 0, 4.5), (3.5, 0.5, 0.5), 0.7)]
    coils = [Blob(Joint(), (x, 0, 2.7), (0.45, 1.5, 1.5), 0.3) for x in (11, 13, 15)]
    return write_md3([mesh_of("body", ["models/paint/white"], [body], 16),
                      mesh_of("barrel", ["models/paint/steel"], [barrel], 12),
                      mesh_of("coils", ["models/glow/visor"], [coils], 12)])
