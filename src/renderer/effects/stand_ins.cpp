// The calls into effects that are not built yet. Each goes when its effect arrives.

#include "renderer/effects/framebuffers.h"
#include "renderer/effects/world_buffer.h"

void FBO_SetupRenderScale(bool /*verbose*/) {}
void FBO_DestroyAll() {}
void FBO_Start() {}
void FBO_BindScene() {}
void FBO_BloomBefore2D() {}
void FBO_ResolveMultisample(bool /*depthOnly*/) {}
bool FBO_Bloom(float /*gamma*/, float /*overbrightScale*/, bool /*finalStage*/) { return false; }
void FBO_BuildScreenMap() {}
GLuint FBO_ScreenMapTexture() { return 0; }
void FBO_Present() {}
void FBO_BlitForCapture() {}

void R_FreeWorldVBO() {}
void RB_ResetWorldQueue() {}
void RB_QueueWorldItem(int /*item*/) {}
void RB_DrawWorldBatch() {}
void RB_EndWorldBatch() {}
void RB_ReleaseWorldBuffers() {}
bool RB_WorldBufferBound() { return false; }
void RB_StoreBatchInWorldBuffer(int /*item*/) {}
