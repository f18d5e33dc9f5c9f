// A frame as the client drives it. Nothing is drawn before its end, and nothing at all while unregistered.
#pragma once

#include "api/renderer.h"

/// Once for each eye. An eye that the stereo settings do not expect is a fatal error.
void RE_BeginFrame(stereoFrame_t eye);

/// Draws and shows everything that has been queued.
FrameTimes RE_EndFrame();

/// Null is opaque white.
void RE_SetDrawColor(const FloatRgba* color);

/// In window pixels from the top left.
void RE_DrawStretchPic(float x, float y, float width, float height, float s1, float t1, float s2, float t2,
                       shaderHandle_t shader);

/// Completes the 3D scene, so that what is drawn next lies over its bloom.
void RE_FinishScenePass();

/// Has this frame dropped at its end, unless something is to be captured from it.
void RE_SkipFrameBackEnd();

void RE_FinishIfSceneDrawn();
