// The polygons of a brush, which the collision model knows only by its planes.
#pragma once

#include <vector>

#include "api/renderer_records.h"
#include "collision/map/records.h"

struct overlaySide_t {
    std::vector<polyVertex_t> verts;  // In order around the side; none for one that is cut away altogether.
    Bounds bounds = Bounds_Reset();
};

/// One for each of the brush's sides, lifted just off it.
std::vector<overlaySide_t> OutlineBrush(const cmBrush_t& brush, Vec3 offset, Rgba color);
