// Turning surfaces into the vertexes and triangles of the batch, which must have been started.
#pragma once

#include "renderer/backend/batch.h"

/// Adds a surface of any type, of the current entity. The batch is drawn whenever it is full.
void RB_TessSurface(const Surface& surface);

/// The front end's look at a portal's surface; see `ViewHooks`.
void RB_ProbeSurface(const sortedSurf_t& surface, const activeScene_t& scene, const viewDef_t& view,
                     TriangleVisitor visit);

// The handlers, each for a surface of its own type.
void RB_TessFace(const Surface& surface);
void RB_TessGrid(const Surface& surface);
void RB_TessTriangles(const Surface& surface);
void RB_TessMD3(const Surface& surface);
void RB_TessEntity(const Surface& surface);

/// How many rows of `columns` vertexes a grid adds to a batch that holds this much; 0 when it is ended first.
int RB_GridRowsThatFit(int batchVertexes, int batchIndexes, int columns);
