// Finding the areas that look like doorways, and so may become portals.
#pragma once

/// Marks the area as a portal, with the lower spaces that belong to it, when all its ways out lie in two planes and
/// lead to one connected space beyond each. Returns how many areas it marked.
int AAS_CheckPortalCandidate(int area);
