// Decals: the pieces of world surface that a polygon covers when it is projected onto them.
#pragma once

#include <span>

#include "api/renderer_records.h"
#include "base/vec3.h"

/// The convex `outline` may run either way round. Returns the number of fragments written; one that `points` has no
/// room for is left out.
int RE_ClipMarkFragments(std::span<const Vec3> outline, Vec3 projection, std::span<Vec3> points,
                         std::span<markFragment_t> fragments);
