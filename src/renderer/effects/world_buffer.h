// The world's static surfaces, kept in a vertex buffer of the driver's.
#pragma once

void R_FreeWorldVBO();

/// The items that the batch stands for.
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
