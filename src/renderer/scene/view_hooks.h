// What the front end asks of the back end, which fills this in when it starts.
#pragma once

#include <span>

#include "base/function.h"
#include "renderer/scene/scene.h"
#include "renderer/scene/view.h"

/// A triangle in its entity's frame, with the normal of its first corner.
struct ProbedTriangle {
    std::array<Vec3, 3> corners;
    Vec3 normal;
};
using TriangleVisitor = FunctionRef<void(const ProbedTriangle&)>;

struct ViewHooks {
    /// Queues the drawing of a view's sorted surfaces, with copies of the scene and the view.
    Hook<void(std::span<const sortedSurf_t>, const activeScene_t&, const viewDef_t&)> queueDrawSurfaces;

    /// Tessellates a surface as the view would draw it, with its key's entity current and never from the world buffer.
    /// Hands over each triangle, draws nothing and leaves the batch empty.
    Hook<void(const sortedSurf_t&, const activeScene_t&, const viewDef_t&, TriangleVisitor)> probeSurface;
};
inline ViewHooks viewHooks;
