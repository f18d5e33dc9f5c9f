// Lending the current monitor's gamma ramp to the renderer, and giving it back.
#pragma once

/// Puts the desktop's ramp back. Returns whether the engine's had been in its place.
bool GLW_RestoreGamma();

/// Asks the renderer for its ramp again, once it has probed this window.
void GLW_ReapplyGamma();

/// Restores the ramp for good, as the window closes.
void GLW_EndGamma();
