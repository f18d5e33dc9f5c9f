/*
 * Measures a portal surface against the current view, triangle by triangle. The probe hook hands
 * over triangles in the surface's frame, and their corners are moved to the world and gathered
 * into a shared outcode, a nearest distance and a covered window. The surface counts as unseen if
 * its corners all lie beyond one side or no triangle faces the camera.
 */
#include "renderer/scene/portal_sight.h"

#include <limits>
#include <utility>

#include "renderer/scene/front_end.h"
#include "renderer/scene/portal.h"
#include "renderer/scene/view_hooks.h"

namespace {

/// A bit for each side of the clip volume that the point is on or beyond.
unsigned Outcode(const Vec4& clip) {
    unsigned code = 0;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // Each axis has two bits, the high side's first: x uses 1 and 2, y uses 4 and 8, z uses 16
        // and 32.
        if (clip[axis] >= clip[3]) code |= 1u << 2 * axis;
        if (clip[axis] <= -clip[3]) code |= 2u << 2 * axis;
    }
    return code;
}

/// What points cover of one direction of the viewport, which runs from -1 to 1.
class Coverage {
public:
    void include(float position) {
        // A corner beyond the screen counts as its edge, so the window never leaves the viewport.
        position = Com_LimitFloat(-1, 1, position);
        low_ = std::min(low_, position);
        high_ = std::max(high_, position);
    }

    /// A point behind the camera cannot be projected, but what leads to it leaves the screen on its side.
    void includeFromBehind(Vec3 point, const cmPlane_t& lowSide, const cmPlane_t& highSide) {
        const float insideLow = lowSide.distanceTo(point);
        const float insideHigh = highSide.distanceTo(point);
        // A point inside both sides adds nothing. With -3 to the low side and 5 to the high side,
        // coverage is stretched to -1.
        if (insideLow < 0 || insideHigh < 0) include(insideHigh < insideLow ? 1 : -1);
    }

    /// The first pixel and the number of pixels.
    std::pair<int, int> pixels(int viewportStart, int viewportSize) const {
        const auto size = static_cast<float>(viewportSize);
        // Both ends are widened by half a pixel. Positions 0 to 0.5 in 640 pixels give 319.5 and
        // 480.5 before the cast.
        const int first = SaturatingCast(((low_ + 1) * size - 1) * 0.5f);
        const int end = SaturatingCast(((high_ + 1) * size + 1) * 0.5f);
        return {WrappingAdd(viewportStart, first), std::max(end - first, 0)};
    }

private:
    // The range starts inside out, so the first position sets both ends. If none is included, the
    // end falls before the start and the size becomes 0.
    float low_ = 1;
    float high_ = -1;
};

class SightGatherer {
public:
    explicit SightGatherer(const viewDef_t& view) : view_(view) {}

    void addCorner(Vec3 point) {
        const Vec4 clip = R_ProjectToClip(point, view_.world.modelView, view_.projection).clip;
        // A bit survives only if every corner has it. Corners off to the left and off to the right
        // share none, as the surface may cross the screen between them.
        sharedOutcode_ &= Outcode(clip);
        if (clip[3] > 0) {
            across_.include(clip[0] / clip[3]);
            up_.include(clip[1] / clip[3]);
        } else {
            // The names follow the order in which BuildFrustum returns its planes.
            const auto& [right, left, bottom, top, nearPlane] = view_.frustum;
            across_.includeFromBehind(point, left, right);
            up_.includeFromBehind(point, bottom, top);
        }
    }

    void addFacet(Vec3 point, Vec3 normal) {
        const Vec3 fromCamera = point - view_.camera.origin;
        anyFacing_ |= Dot(fromCamera, normal) < 0;
        // Only the corner passed in is measured, so a large triangle can be nearer than this says.
        nearestSquared_ = std::min(nearestSquared_, LengthSquared(fromCamera));
    }

    std::optional<PortalSight> result() const {
        // The outcode starts with all bits set, so a surface that yields no triangles is also
        // unseen.
        if (sharedOutcode_ != 0 || !anyFacing_) return std::nullopt;
        const auto [x, width] = across_.pixels(view_.viewport.x, view_.viewport.width);
        const auto [y, height] = up_.pixels(view_.viewport.y, view_.viewport.height);
        return PortalSight{nearestSquared_, {x, y, width, height}};
    }

private:
    const viewDef_t& view_;
    unsigned sharedOutcode_ = ~0u;
    bool anyFacing_ = false;
    float nearestSquared_ = std::numeric_limits<float>::infinity();
    Coverage across_;
    Coverage up_;
};

}  // namespace

std::optional<PortalSight> R_SightOfPortal(const sortedSurf_t& surface, const viewOrientation_t& frame) {
    const bool lacksNormals = surface.surface->type == SURFTYPE_POLY;
    SightGatherer sight(frontEnd.view);
    viewHooks.probeSurface(surface, frontEnd.scene, frontEnd.view, [&](const ProbedTriangle& triangle) {
        for (const Vec3 corner : triangle.corners) sight.addCorner(R_LocalPosToWorld(corner, frame));
        // Polygons take one normal from their first three vertexes, in place of the probe's.
        const Vec3 normal = lacksNormals ? R_SurfacePlane(*surface.surface).normal : triangle.normal;
        sight.addFacet(R_LocalPosToWorld(triangle.corners[0], frame), R_LocalDirToWorld(normal, frame));
    });
    return sight.result();
}
