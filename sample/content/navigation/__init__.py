"""Writes a level's bare ".aas" file: the areas in which a player's origin can be, their faces and their tree.

    data = bare_navigation(level, map_bytes)

The bot library adds the reachabilities and the clusters, which `finished_navigation` has it do.
"""

from .files import bare_navigation, finished_navigation
