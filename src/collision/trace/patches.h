// Traces against the facets of one patch.
#pragma once

#include "collision/patch/facets.h"
#include "collision/trace/sweep.h"

/// Shortens the move to the first facet that it meets from the front. A point goes on to `CM_PatchSweepPoint`.
void CM_PatchSweepBox(traceSweep_t& sweep, const patchFacets_t& patch);

/// Does nothing while `cm_playerCurveClip` is off.
void CM_PatchSweepPoint(traceSweep_t& sweep, const patchFacets_t& patch);

/// Whether the shape at its start reaches through a facet.
bool CM_PatchPositionTest(const traceSweep_t& sweep, const patchFacets_t& patch);
