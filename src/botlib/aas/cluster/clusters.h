// Dividing the areas into clusters that meet only in portals.
#pragma once

/// Builds them unless the file had them. False, after an error, when the world cannot be divided.
bool AAS_BuildClusters();
