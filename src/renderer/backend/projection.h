// Switching OpenGL between a view's perspective and flat drawing in window pixels.
#pragma once

#include "renderer/scene/view.h"

/// Leaves the model-view matrix as the current one.
void RB_LoadProjection(const Mat4& projection);

/// Sets the viewport and the scissor box alike.
void RB_DrawInto(const ViewRect& rect);

/// All of the drawing surface.
ViewRect RB_WholeScreen();

/// Loads the projection, the viewport and the scissor box of the back end's view.
void RB_RestoreViewState();

Mat4 RB_SetOrthoMatrix(float left, float right, float bottom, float top, float nearest, float farthest);

/// Draws in pixels from the top left from here on, by the engine's clock. The batch must be empty.
void RB_Enter2D();

/// From the current entity's frame.
Vec3 RB_PointToEye(Vec3 point);
