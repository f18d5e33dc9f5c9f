// The shadows of models: volumes in the stencil buffer, or the model flattened onto the ground.
#pragma once

/// Draws the batch, which has the stencil shadow shader, as a volume.
void RB_DrawShadowVolume();

/// Darkens what the view's volumes cover.
void RB_FinishShadows();

void RB_DeformProjectionShadow();
