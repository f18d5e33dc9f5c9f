/*
 * Stamps the nodes that may be visible from a point, so that a descent from the root can skip the
 * others. The result is kept in `marking` and reused until the cluster or the area mask changes or
 * `r_showcluster` is modified. A new marking takes a new stamp, which outdates the old marks
 * without clearing them.
 */
#include "renderer/world/visibility.h"

#include <utility>

#include "api/map_reader.h"
#include "renderer/scene/scene.h"
#include "renderer/services.h"
#include "renderer/variables.h"

namespace {

/// The nodes of a new world have stamp 0, so all of it counts as marked, as from inside solid.
struct Marking {
    uint32_t stamp = 0;
    int cluster = -1;
    std::array<uint8_t, SCENE_AREA_MASK_BYTES> areaMask{};
} marking;

Bytes VisibleFrom(const bspWorld_t& world, int cluster) {
    if (world.vis.empty() || !IsIndex(cluster, world.numClusters)) return world.allVisibleRow;
    // Rows lie back to back: at 16 bytes a row, cluster 3 has bytes 48 to 63.
    return world.vis.subspan(static_cast<std::size_t>(cluster) * world.clusterRowBytes, world.clusterRowBytes);
}

void MarkFromCluster(const bspWorld_t& world) {
    const Bytes row = VisibleFrom(world, marking.cluster);
    for (worldNode_t& leaf : world.leaves()) {
        if (leaf.cluster >= world.numClusters || !Map_RowSeesCluster(row, leaf.cluster)) continue;
        // A set bit hides the area: area 10 is bit 2 of byte 1. An area out of range is not
        // hidden.
        const bool hidden = IsIndex(leaf.area, MAX_MAP_AREAS) && marking.areaMask[leaf.area / 8] >> leaf.area % 8 & 1;
        if (hidden) continue;
        // The climb can stop at a node with the new stamp, since whoever set it went on up to the
        // root.
        for (worldNode_t* node = &leaf; node && node->visitStamp != marking.stamp; node = node->parent) {
            node->visitStamp = marking.stamp;
        }
    }
}

}  // namespace

worldNode_t& R_PointInLeaf(Vec3 point) {
    const bspWorld_t* world = R_World();
    if (!world) R_RaiseError(ERR_DROP, "R_PointInLeaf: bad model");
    // A point exactly on a plane goes to the back child.
    worldNode_t* node = &world->nodes.front();
    while (!node->isLeaf()) node = node->children[node->plane->distanceTo(point) > 0 ? 0 : 1];
    return *node;
}

bool RE_PointInPVS(Vec3 from, Vec3 to) {
    return Map_RowSeesCluster(engine.ClusterVisRow(R_PointInLeaf(from).cluster), R_PointInLeaf(to).cluster);
}

uint32_t R_MarkVisibleLeaves(const activeScene_t& scene, Vec3 origin) {
    if (r_lockpvs->integer) return marking.stamp;
    const worldNode_t& leaf = R_PointInLeaf(origin);
    // Cleared before the early return below; a change forces a new marking, so that the cluster is
    // reported even if the viewer stands still.
    const bool reportToggled = std::exchange(r_showcluster->modified, false);
    if (leaf.cluster == marking.cluster && scene.areaMask == marking.areaMask && !reportToggled) return marking.stamp;
    if (r_showcluster->integer) R_Print("cluster:%i  area:%i\n", leaf.cluster, leaf.area);

    marking = {marking.stamp + 1, leaf.cluster, scene.areaMask};
    if (r_novis->integer || leaf.cluster == -1) {
        for (worldNode_t& node : R_World()->nodes) node.visitStamp = marking.stamp;
    } else {
        MarkFromCluster(*R_World());
    }
    return marking.stamp;
}

int R_ViewCluster() { return marking.cluster; }

void R_ResetViewCluster() { marking = {}; }
