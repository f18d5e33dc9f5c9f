// Making a level's trigger and clip brushes visible.
#pragma once

/// Called when the client-game module has loaded the collision map.
void CL_BuildBrushOverlays();

/// Called before each of that module's scenes is drawn.
void CL_AddBrushOverlays();
