/*
 * Answers which areas a box touches, whether two areas lie close together and whether a face has a
 * given edge.
 */
#include "botlib/aas/reach/probes.h"

#include "base/scope_guard.h"

std::vector<int> AAS_AreasTouchingBox(const Bounds& box) {
    aas_link_t* const links = AAS_LinkPlayerBox(box, AAS_NO_ENTITY, PRESENCETYPE_CROUCH);
    // The links are released on every way out, so the area numbers are copied and no link is
    // returned.
    const ScopeGuard release([&] { AAS_ReleaseAreaLinks(links); });
    std::vector<int> areas;
    for (const aas_link_t* link = links; link; link = link->nextOfEntity) areas.push_back(link->area);
    return areas;
}

bool AAS_AreasAreNear(int area1, int area2, float margin, std::size_t axes) {
    const Bounds& one = aasworld.areas[area1].bounds;
    const Bounds& other = aasworld.areas[area2].bounds;
    for (std::size_t axis = 0; axis < axes; ++axis) {
        // A gap wider than the margin on a single axis is enough to refuse.
        if (one.mins[axis] > other.maxs[axis] + margin || one.maxs[axis] < other.mins[axis] - margin) return false;
    }
    return true;
}

bool AAS_FaceHasEdge(int face, int edge) {
    return std::ranges::any_of(AAS_FaceEdges(AAS_Face(face)), [&](int own) { return own == edge || own == -edge; });
}
