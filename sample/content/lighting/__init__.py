"""Bakes a compiled map's static light into lightmaps, vertex colours and the light grid."""

from .bake import bake
from .sources import Sky
