// The client's connection to the renderer.
#pragma once

#include "api/renderer.h"

/// All null while the renderer is not connected.
inline refFunctions_t re{};

inline bool CL_HasRenderer() { return re.Shutdown != nullptr; }

/// Exchanges function tables with the renderer. No window opens yet.
void CL_InitRenderer();

/// Above `RSHUT_LEVEL` it also empties `re`. Does nothing without a renderer.
void CL_ShutdownRenderer(rendererShutdown_t level);

/// Sizes the console's characters for a drawing surface with `pixelRatio` pixels to each of the window's.
void CL_SetRenderSize(float pixelRatio, int width, int height);

/// The engine's clock, times `timescale`.
int32_t CL_RefMilliseconds();
