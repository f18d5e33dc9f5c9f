// The calls into parts of the renderer that are not built yet. Each goes when its part arrives.
#pragma once

#include "api/renderer.h"

// backend/
inline void RB_InitBackEnd() {}  // Its state, the batch, the noise tables, the command list and its hooks.
inline void RE_SetDrawColor(const FloatRgba*) {}
inline void RE_DrawStretchPic(float, float, float, float, float, float, float, float, shaderHandle_t) {}
inline void Draw_StretchRaw(int, int, int, int, int, int, std::span<const Rgba>, int, bool) {}
inline void RE_UploadCinematicFrame(int, int, std::span<const Rgba>, int, bool) {}
inline void RE_BeginFrame(stereoFrame_t) {}
inline FrameTimes RE_EndFrame() { return {}; }
inline void RE_CaptureVideoFrame(int, int, MutableBytes, MutableBytes, bool) {}
inline void RE_SkipFrameBackEnd() {}
inline void RE_FinishScenePass() {}
inline void RE_FinishIfSceneDrawn() {}
inline void R_Screenshot_f() {}
