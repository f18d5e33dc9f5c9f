/*
 * Measures faces by cutting them into triangles and areas by cutting them into pyramids on those
 * faces. Nothing is stored, so each call walks the edges again.
 */
#include "botlib/aas/reach/measures.h"

#include "botlib/aas/world.h"

float AAS_FacePolygonArea(const aas_face_t& face) {
    const auto edges = AAS_FaceEdges(face);
    if (edges.size() < 3) return 0;
    const Vec3 hub = AAS_EdgePoints(edges.front()).from;
    float total = 0;
    // The first and last edges touch the hub and span no triangle; a face with four edges gives
    // two.
    for (const int edge : edges.subspan(1, edges.size() - 2)) {
        const AasSegment rim = AAS_EdgePoints(edge);
        total += 0.5f * Length(Cross(rim.from - hub, rim.to - hub));
    }
    return total;
}

Vec3 AAS_FaceMidpoint(int face) {
    const auto edges = AAS_FaceEdges(AAS_Face(face));
    if (edges.empty()) return {};
    Vec3 sum;
    // Each corner belongs to two edges and is summed twice, hence the divisor.
    for (const int edge : edges) sum += AAS_EdgePoints(edge).from + AAS_EdgePoints(edge).to;
    return sum / static_cast<float>(2 * edges.size());
}

float AAS_VolumeOfArea(int area) {
    const auto faces = AAS_AreaFaces(area);
    if (faces.empty() || AAS_Face(faces.front()).edgeCount == 0) return 0;

    // Each face is the base of a pyramid whose tip is this corner.
    const Vec3 corner = AAS_EdgePoints(std::abs(AAS_FaceEdges(AAS_Face(faces.front())).front())).from;
    float total = 0;
    for (const int number : faces) {
        const aas_face_t& face = AAS_Face(number);
        const aas_plane_t& outward = aasworld.planes[face.backArea == area ? face.plane : face.plane ^ 1];
        // The corner lies behind each outward plane, so its distance is negative or 0. In a cube
        // of side 10 the three far faces add 1000 each, and a third of that is 1000.
        total -= outward.distanceTo(corner) * AAS_FacePolygonArea(face);
    }
    return total / 3;
}

float AAS_GroundSurfaceOfArea(int area) {
    float total = 0;
    for (const int face : AAS_AreaFaces(area)) {
        if (AAS_Face(face).flags & FACEFLAG_GROUND) total += AAS_FacePolygonArea(AAS_Face(face));
    }
    return total;
}
