// Drawing into the renderer's own framebuffers, and bringing the picture from there to the window.
// `glDriver.framebufferInUse` says whether frames take this way.
#pragma once

#include "renderer/gl/constants.h"

struct FramebufferState {
    bool resolvePending = false;  // The scene is still in the multisample framebuffer.
    bool supersampleActive = false;
};
inline FramebufferState fboState;

void FBO_SetupRenderScale(bool verbose);
void FBO_Start();

/// Deletes every framebuffer and its images.
void FBO_DestroyAll();

/// These two do nothing while frames go straight to the window.
void FBO_BindScene();
void FBO_BloomBefore2D();

void FBO_ResolveMultisample(bool depthOnly);

/// True when the final picture has gone to the window.
bool FBO_Bloom(float gamma, float overbrightScale, bool finalStage);

/// Makes the small, blurred copy of the view that shaders may show.
void FBO_BuildScreenMap();
GLuint FBO_ScreenMapTexture();

void FBO_Present();

/// Reduces the supersampled picture to the capture size, and leaves it to be read.
void FBO_BlitForCapture();
