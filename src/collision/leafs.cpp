/*
 * Finds leafs, and through them brushes, by walking the map's tree from node 0, where a negative
 * child stands for a leaf. A point follows one path down; a box goes through WalkBox, which hands
 * each leaf it touches to the caller's visitor. The leaf numbers found then lead to a cluster, an
 * area and a visibility row.
 */
#include "collision/leafs.h"

#include "collision/map/records.h"
#include "core/error.h"

namespace {

/// Calls `visit` with the number of each leaf below `child` that the box touches, those in front first.
template <typename Visit>
void ForEachLeafInBox(const Bounds& box, int32_t child, Visit& visit) {
    while (child >= 0) {
        const cmNode_t& node = cm.nodes[child];
        const PlaneSide side = Bounds_PlaneSide(box, *node.plane);
        // Only a box that crosses the plane needs both sides: recursion does the front, and the
        // loop goes on with the back.
        if (side == SIDE_CROSS) ForEachLeafInBox(box, node.children[0], visit);
        child = node.children[side == SIDE_FRONT ? 0 : 1];
    }
    visit(Map_LeafOfChild(child));
}

template <typename Visit>
void WalkBox(const Bounds& box, Visit visit) {
    // The new stamp starts a fresh round for isFirstVisit, so a brush that lies in several leafs
    // is listed once.
    ++cm.visitStamp;
    if (cm.isLoaded()) ForEachLeafInBox(box, 0, visit);
}

/// Boxes that only touch do not.
bool ShareVolume(const Bounds& a, const Bounds& b) {
    return a.mins.x < b.maxs.x && a.mins.y < b.maxs.y && a.mins.z < b.maxs.z && a.maxs.x > b.mins.x &&
           a.maxs.y > b.mins.y && a.maxs.z > b.mins.z;
}

}  // namespace

int32_t CM_LeafAtPoint(Vec3 point) {
    if (!cm.isLoaded()) return 0;
    int32_t child = 0;
    while (child >= 0) {
        const cmNode_t& node = cm.nodes[child];
        // A point exactly on the plane counts as in front.
        child = node.children[node.distanceTo(point) < 0 ? 1 : 0];
    }
    return Map_LeafOfChild(child);
}

LeafsInBox CM_LeafsInBox(const Bounds& box, std::span<int32_t> list) {
    LeafsInBox found;
    WalkBox(box, [&](int32_t leaf) {
        // Noted even when the list is full, so lastLeaf may be a leaf that the list lacks.
        if (cm.leafs[leaf].cluster != -1) found.lastLeaf = leaf;
        if (found.count < std::ssize(list)) {
            list[found.count++] = leaf;
        } else {
            found.overflowed = true;
        }
    });
    return found;
}

int32_t CM_BrushesInBox(const Bounds& box, std::span<const cmBrush_t*> list) {
    int32_t count = 0;
    WalkBox(box, [&](int32_t leaf) {
        for (cmBrush_t* brush : cm.leafs[leaf].brushes) {
            // This leaves only the visitor; the walk goes on but adds nothing more.
            if (count == std::ssize(list)) return;
            if (cm.isFirstVisit(*brush) && ShareVolume(brush->bounds, box)) list[count++] = brush;
        }
    });
    return count;
}

int32_t CM_LeafCluster(int32_t leaf) {
    if (!IsIndex(leaf, std::ssize(cm.leafs))) Com_RaiseError(ERR_DROP, "CM_LeafCluster: bad number");
    return cm.leafs[leaf].cluster;
}

int32_t CM_LeafArea(int32_t leaf) {
    if (!IsIndex(leaf, std::ssize(cm.leafs))) Com_RaiseError(ERR_DROP, "CM_LeafArea: bad number");
    return cm.leafs[leaf].area;
}

int32_t CM_ClusterCount() { return cm.numClusters; }

Bytes CM_ClusterVisRow(int32_t cluster) {
    // Without visibility data, or for a cluster out of range such as -1, row 0 is given.
    const int64_t row = cm.hasVisibility && IsIndex(cluster, cm.numClusters) ? cluster : 0;
    return cm.visibility.subspan(row * cm.visRowBytes, cm.visRowBytes);
}
