// How thick fog is, by the coordinates of the fog image.
#pragma once

void R_BuildFogTable();

/// From 0, clear, to 1. `s` grows with the distance from the viewer and `t` with the depth inside the volume.
float R_FogDensityAt(float s, float t);
