// A scrolling bar graph along the bottom of the window, for developers.
#pragma once

void SCR_InitDebugGraph();

/// Adds a bar.
void SCR_DebugGraph(float value);

/// Adds a bar for the length of a frame, while `timegraph` is on.
void SCR_GraphFrameTime(int msec);

/// Draws nothing unless a variable asks for the graph.
void SCR_DrawDebugGraph();
