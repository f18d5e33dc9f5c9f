/*
 * Tests a point against the edges of a face, and uses this to find the face of an area that lies
 * under a point or that stopped a trace. Both searches walk the area's faces and return the first
 * match, but one looks along the vertical and the other along the face's normal. The plane and
 * line functions are arithmetic on their arguments alone.
 */
#include "botlib/aas/faces.h"

#include "botlib/aas/world.h"

namespace {

constexpr float ON_FACE_EPSILON = 0.01f;

}  // namespace

bool AAS_FaceContainsPoint(const aas_face_t& face, Vec3 normal, Vec3 point, float epsilon) {
    // The cross product points into the face and is as long as the edge. For an edge from (0, 0,
    // 0) to (10, 0, 0) and an upward normal it is (0, -10, 0), so (5, -2, 0) gives 20, inside, and
    // (5, 2, 0) gives -20, outside. A face without edges contains every point.
    return std::ranges::none_of(AAS_FaceEdges(face), [&](int32_t edge) {
        const auto [from, to] = AAS_EdgePoints(edge);
        return Dot(Cross(to - from, normal), point - from) < -epsilon;
    });
}

bool AAS_PointInFace(int face, Vec3 point, float epsilon) {
    return aasworld.loaded && AAS_FaceContainsPoint(AAS_Face(face), AAS_FacePlaneOf(face).normal, point, epsilon);
}

const aas_plane_t& AAS_FacePlaneOf(int face) { return aasworld.planes[AAS_Face(face).plane]; }

const aas_face_t* AAS_GroundFaceUnder(int area, Vec3 point) {
    if (!AAS_IsArea(area)) return nullptr;
    for (const int32_t number : AAS_AreaFaces(area)) {
        const aas_face_t& face = AAS_Face(number);
        // Must point to the same side as the face's normal, or the edges would run the wrong way
        // round and inside would count as outside.
        const Vec3 vertical = {0, 0, AAS_FacePlaneOf(number).normal.z < 0 ? -1.0f : 1.0f};
        if ((face.flags & FACEFLAG_GROUND) && AAS_FaceContainsPoint(face, vertical, point, ON_FACE_EPSILON)) {
            return &face;
        }
    }
    return nullptr;
}

const aas_face_t* AAS_TraceEndFace(const aas_trace_result_t& trace) {
    if (trace.startSolid || !AAS_IsArea(trace.lastArea)) return nullptr;
    for (const int32_t number : AAS_AreaFaces(trace.lastArea)) {
        const aas_face_t& face = AAS_Face(number);
        // Planes come in pairs that differ in the lowest bit, so 6 and 7 both become 7 and either
        // side matches.
        const bool liesInHitPlane = (face.plane | 1) == (trace.plane | 1);
        if (liesInHitPlane && AAS_PointInFace(number, trace.endPoint, ON_FACE_EPSILON)) return &face;
    }
    return nullptr;
}

float AAS_BoxPlaneOffset(Vec3 normal, const Bounds& box, bool frontCorner) {
    constexpr float PARALLEL_EPSILON = 0.001f;
    Vec3 corner;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        if (std::abs(normal[axis]) <= PARALLEL_EPSILON) continue;
        // The front corner is the one furthest along the normal. For an upward normal and a box
        // from -24 to 32 in z, the back corner gives 24 and the front corner -32.
        corner[axis] = (normal[axis] > 0) == frontCorner ? box.maxs[axis] : box.mins[axis];
    }
    return -Dot(normal, corner);
}

Vec3 AAS_ProjectPointOntoLine(Vec3 point, Vec3 lineStart, Vec3 lineEnd) {
    const Vec3 direction = Normalized(lineEnd - lineStart);
    return lineStart + Dot(point - lineStart, direction) * direction;
}
