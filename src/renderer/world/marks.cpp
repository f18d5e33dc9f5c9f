/*
 * Projects a convex outline onto the world and hands back the pieces of surface that it covers.
 * The entry point walks the world's tree with a box around the outline and gathers candidate
 * surfaces, relying on the front end's view counter to consider each one once. It then builds a
 * prism of inward-facing planes, and the writer cuts the candidates' triangles by one plane after
 * another, between two buffers that swap roles. What survives is packed end to end into the
 * caller's points, with a record for each piece. Running out of room shortens the result and
 * raises no error.
 */
#include "renderer/world/marks.h"

#include <algorithm>
#include <array>

#include "api/trace.h"
#include "base/fixed_vector.h"
#include "renderer/scene/front_end.h"
#include "renderer/shader/shader.h"
#include "renderer/variables.h"
#include "renderer/world/surfaces.h"
#include "renderer/world/world.h"

namespace {

// Limits both the outline and a polygon that is being cut. A prism has room for one side plane for
// each outline point and two end planes.
constexpr std::size_t MAX_MARK_POLY_POINTS = 64;
constexpr std::size_t MAX_MARK_SURFACES = 64;

/// How far a mark reaches against its projection and along it, whatever the projection's length.
constexpr float REACH_BEFORE = 32;
constexpr float REACH_BEHIND = 20;

constexpr float ON_PLANE = 0.5f;

/// The cosines between projection and normal up to which a face, and the two halves of a grid's cell, take a mark.
constexpr float FACE_SLANT = -0.5f;
// A cosine of -1 is head-on. Faces are therefore taken up to 60 degrees away from that, and the
// two halves of a cell up to about 84 and 87 degrees.
constexpr float FIRST_HALF_SLANT = -0.1f;
constexpr float SECOND_HALF_SLANT = -0.05f;

using Triangle = std::array<Vec3, 3>;

/// Clipping adds at most one point for each that it is given, and takes none that is already near the limit.
using ClipBuffer = FixedVector<Vec3, 2 * MAX_MARK_POLY_POINTS>;

/// Keeps what lies in front of the plane.
void R_ClipPolyToPlane(const ClipBuffer& in, ClipBuffer& out, const cmPlane_t& plane) {
    out.clear();
    if (in.size() >= MAX_MARK_POLY_POINTS - 2) return;
    // With no point clearly in front, at most a sliver along the plane would remain. `out` stays
    // empty, which makes emitFragment drop the triangle.
    if (std::ranges::none_of(in, [&](Vec3 point) { return plane.distanceTo(point) > ON_PLANE; })) return;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const Vec3 point = in[i];
        const Vec3 next = in[(i + 1) % in.size()];
        const float height = plane.distanceTo(point);
        const float nextHeight = plane.distanceTo(next);
        if (height >= -ON_PLANE) out.push_back(point);
        // Only an edge whose ends are clearly on opposite sides is cut, so the divisor is always
        // larger than 1 in size. For heights 3 and -1 the new point lies 3/4 of the way to `next`.
        if (std::min(height, nextHeight) < -ON_PLANE && std::max(height, nextHeight) > ON_PLANE) {
            out.push_back(point + height / (height - nextHeight) * (next - point));
        }
    }
}

/// The prism that the outline sweeps out, as planes that face into it.
using Prism = FixedVector<cmPlane_t, MAX_MARK_POLY_POINTS + 2>;

Prism PrismOf(std::span<const Vec3> outline, Vec3 projection, Vec3 direction) {
    Vec3 centre;
    for (const Vec3 point : outline) centre += point / static_cast<float>(outline.size());

    Prism prism;
    for (std::size_t i = 0; i < outline.size(); ++i) {
        Vec3 normal = Cross(outline[(i + 1) % outline.size()] - outline[i], projection);
        normal *= Zx_InvSqrtFast(LengthSquared(normal));
        // The sign of the cross product depends on which way round the outline runs. Turning the
        // normal towards the centre makes both windings give planes that face inwards.
        if (Dot(normal, centre - outline[i]) < 0) normal = -normal;
        prism.push_back({normal, Dot(normal, outline[i])});
    }
    // The two end planes. If the outline lies at depth 100 along the direction, depths from 68 to
    // 120 are kept. The second plane has the opposite normal, so its distance is negated as well.
    const float depth = Dot(direction, outline[0]);
    prism.push_back({direction, depth - REACH_BEFORE});
    prism.push_back({-direction, -depth - REACH_BEHIND});
    return prism;
}

struct SurfaceSearch {
    Bounds bounds;
    Vec3 direction;
    FixedVector<const Surface*, MAX_MARK_SURFACES> found;

    bool takesMarks(const worldSurface_t& surface) const {
        const shader_t& shader = *surface.shader;
        if (shader.surfaceFlags & (SFLAG_NOIMPACT | SFLAG_NOMARKS) || shader.contentFlags & CFLAG_FOG) return false;
        // One normal serves a whole face, so its slant can be settled here. A grid's normal
        // varies, which is why addIfFacing tests its triangles one by one.
        if (const auto* face = surface.data->as<faceSurface_t>()) {
            return Bounds_PlaneSide(bounds, face->plane) == SIDE_CROSS &&
                   Dot(face->plane.normal, direction) <= FACE_SLANT;
        }
        return AsWorldMesh(*surface.data) != nullptr;
    }
};

void R_CollectMarkSurfaces(const worldNode_t* node, SurfaceSearch& search) {
    while (!node->isLeaf()) {
        const PlaneSide side = Bounds_PlaneSide(search.bounds, *node->plane);
        // A box that straddles the plane needs both children: the first is handled by recursion,
        // the second by carrying on with the loop.
        if (side == SIDE_CROSS) R_CollectMarkSurfaces(node->children[0], search);
        node = node->children[side == SIDE_FRONT ? 0 : 1];
    }
    for (worldSurface_t* surface : node->markSurfaces) {
        if (search.found.full()) return;
        // Several leaves can list the same surface. The stamp is set before the test, so a
        // rejected surface is not tested again either.
        if (surface->visitStamp == frontEnd.viewCount) continue;
        surface->visitStamp = frontEnd.viewCount;
        if (search.takesMarks(*surface)) search.found.push_back(surface->data);
    }
}

/// Cuts triangles to the prism and writes what is left of them into the caller's buffers.
class FragmentWriter {
public:
    FragmentWriter(const Prism& prism, Vec3 direction, std::span<Vec3> points, std::span<markFragment_t> fragments)
        : prism_(prism), direction_(direction), points_(points), fragments_(fragments) {}

    void addSurface(const Surface& surface) {
        if (const auto* face = surface.as<faceSurface_t>()) {
            addMesh(face->verts, face->indexes);
        } else if (const auto* grid = surface.as<gridSurface_t>()) {
            addGrid(*grid);
        } else if (const auto* soup = surface.as<triSurface_t>(); soup && r_marksOnTriangleMeshes->integer) {
            addMesh(soup->verts, soup->indexes);
        }
    }

    int count() const { return fragmentCount_; }

private:
    void addMesh(std::span<const mapDrawVert_t> verts, std::span<const uint32_t> indexes) {
        for (std::size_t i = 0; i < indexes.size(); i += 3) {
            emitFragment({verts[indexes[i]].xyz, verts[indexes[i + 1]].xyz, verts[indexes[i + 2]].xyz});
        }
    }

    void addGrid(const gridSurface_t& grid) {
        for (int row = 0; row + 1 < grid.height; ++row) {
            for (int column = 0; column + 1 < grid.width; ++column) {
                const Vec3 beside = grid.at(row, column + 1).xyz;
                const Vec3 below = grid.at(row + 1, column).xyz;
                // Both halves of the cell are wound alike, so their normals point to the same side
                // of the grid and the same sign test works for both.
                addIfFacing({grid.at(row, column).xyz, below, beside}, FIRST_HALF_SLANT);
                addIfFacing({beside, below, grid.at(row + 1, column + 1).xyz}, SECOND_HALF_SLANT);
            }
        }
    }

    void addIfFacing(const Triangle& corners, float slant) {
        const Vec3 normal = Normalized(Cross(corners[0] - corners[1], corners[2] - corners[1]));
        if (Dot(normal, direction_) < slant) emitFragment(corners);
    }

    void emitFragment(const Triangle& corners) {
        if (fragmentCount_ == std::ssize(fragments_)) return;
        ClipBuffer* polygon = &buffers_[0];
        ClipBuffer* spare = &buffers_[1];
        polygon->clear();
        for (const Vec3 corner : corners) polygon->push_back(corner);
        for (const cmPlane_t& plane : prism_) {
            R_ClipPolyToPlane(*polygon, *spare, plane);
            // After the swap `polygon` is the piece just cut, and `spare` holds the previous
            // stage, which the next cut may overwrite.
            std::swap(polygon, spare);
            if (polygon->empty()) return;
        }
        const auto size = static_cast<int32_t>(polygon->size());
        // A piece that does not fit leaves both counts unchanged, so a later and smaller one can
        // still be written.
        if (!IsRange(pointCount_, size, std::ssize(points_))) return;
        std::ranges::copy(*polygon, points_.begin() + pointCount_);
        // A record is the index of the first point and the number of points: pieces of 3 and then
        // 5 points give {0, 3} and {3, 5}.
        fragments_[fragmentCount_++] = {pointCount_, size};
        pointCount_ += size;
    }

    const Prism& prism_;
    Vec3 direction_;
    std::span<Vec3> points_;
    std::span<markFragment_t> fragments_;
    int32_t pointCount_ = 0;
    int fragmentCount_ = 0;
    std::array<ClipBuffer, 2> buffers_;
};

}  // namespace

int RE_ClipMarkFragments(std::span<const Vec3> outline, Vec3 projection, std::span<Vec3> points,
                         std::span<markFragment_t> fragments) {
    const bspWorld_t* world = R_World();
    if (!world || outline.empty() || fragments.empty()) return 0;
    // Points past the limit are ignored, since PrismOf adds a plane for each one and the prism's
    // capacity is fixed.
    outline = outline.first(std::min(outline.size(), MAX_MARK_POLY_POINTS));
    const Vec3 direction = Normalized(projection);

    SurfaceSearch search{Bounds_Reset(), direction, {}};
    for (const Vec3 point : outline) {
        for (const Vec3 offset : {Vec3{}, projection, -REACH_BEHIND * direction}) {
            Bounds_Include(search.bounds, point + offset);
        }
    }
    // Must come before the walk: it makes the stamps of the current view stale, and surfaces
    // already stamped would otherwise be passed over.
    ++frontEnd.viewCount;
    R_CollectMarkSurfaces(&world->nodes.front(), search);

    const Prism prism = PrismOf(outline, projection, direction);
    FragmentWriter writer(prism, direction, points, fragments);
    for (const Surface* surface : search.found) writer.addSurface(*surface);
    return writer.count();
}
