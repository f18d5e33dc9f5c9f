// Shaders that move or replace the batch's vertexes.
#pragma once

/// Applies the deforms of the batch's shader in order. They may leave the batch empty.
void RB_DeformBatch();
