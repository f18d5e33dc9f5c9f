// Drawing a batch: one pass for each stage of its shader, then its dynamic lights and its fog.
#pragma once

void RB_IterateStagesGeneric();

/// Lights the batch with the classic dynamic lights that touch it, by projecting a round image from above.
void RB_ProjectVertexDlights();
