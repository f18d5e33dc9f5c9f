// The calls into effects that are not built yet. Each goes when its effect arrives.

#include "renderer/effects/world_buffer.h"

void R_FreeWorldVBO() {}
void RB_ResetWorldQueue() {}
void RB_QueueWorldItem(int /*item*/) {}
void RB_DrawWorldBatch() {}
void RB_EndWorldBatch() {}
void RB_ReleaseWorldBuffers() {}
bool RB_WorldBufferBound() { return false; }
void RB_StoreBatchInWorldBuffer(int /*item*/) {}
