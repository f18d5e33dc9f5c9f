// What the renderer draws over a frame for those who study it.
#pragma once

/// Of the batch that has just been drawn: `r_showtris` and `r_shownormals`. Spoils its positions.
void RB_DrawBatchOverlays();

/// `r_debugSurface`: the polygons with which the collision model stands in for curves.
void RB_DrawDebugSurfaces();

/// `r_showImages`: every image of the level, side by side.
void RB_DrawImageGrid();
