// The world's static surfaces, kept in a vertex buffer of the driver's with the colours and texture coordinates of
// their stages, and drawn with small programs made for each kind of stage.
#pragma once

#include <span>

struct worldSurface_t;

/// At the end of a map's load: stores every surface whose shader needs no work per frame.
void R_BuildWorldVBO(std::span<worldSurface_t> surfaces);
void R_FreeWorldVBO();

/// The items that the batch stands for. Queueing more than there are is a drop error.
void RB_ResetWorldQueue();
void RB_QueueWorldItem(int item);
void RB_DrawWorldBatch();

/// Ends a batch of such items, so that ordinary geometry may follow, and releases the buffers.
void RB_EndWorldBatch();

/// Unbinds the buffers and clears the batch's `worldBufferBatch`.
void RB_ReleaseWorldBuffers();
bool RB_WorldBufferBound();

/// While the map loads: appends the batch's geometry to the item.
void RB_StoreBatchInWorldBuffer(int item);
