#include "collision/trace/world.h"

#include "collision/leafs.h"
#include "collision/trace/leaf.h"

namespace {

/// A move that comes this near to a node's plane looks at both sides.
constexpr float NODE_MARGIN = 1;

/// Taken as any box's reach towards a slanted plane. The true reach would miss brushes that stop a box with their
/// bevels while lying wholly on the other side.
constexpr float SLANTED_REACH = 2048;

constexpr int MAX_POSITION_LEAFS = 1024;

/// A point on the move, and the fraction of the whole at which it lies.
struct Waypoint {
    Vec3 point;
    float fraction;
};

Waypoint Between(const Waypoint& from, const Waypoint& to, float part) {
    return {from.point + part * (to.point - from.point), from.fraction + (to.fraction - from.fraction) * part};
}

/// How a stretch of the move is shared between a node's children. The parts overlap by the shape's reach.
struct NodeSplit {
    int nearChild = 0;
    float nearUntil = 1;
    float farFrom = 0;
};

NodeSplit SplitAtPlane(float t1, float t2, float reach) {
    if (!(t1 < t2) && !(t1 > t2)) return {};
    const float inverse = 1 / (t1 - t2);
    const auto part = [&](float distance) { return std::clamp(distance * inverse, 0.0f, 1.0f); };
    if (t1 < t2) return {1, part(t1 - reach + CLIP_MARGIN), part(t1 + reach + CLIP_MARGIN)};
    return {0, part(t1 + reach + CLIP_MARGIN), part(t1 - reach - CLIP_MARGIN)};
}

float ReachTowards(const traceSweep_t& sweep, const cmPlane_t& plane) {
    if (plane.axisType < PLANE_NON_AXIAL) return sweep.extents[plane.axisType];
    return sweep.isPoint ? 0 : SLANTED_REACH;
}

void SweepTree(traceSweep_t& sweep, int32_t child, Waypoint from, const Waypoint& to) {
    while (!(sweep.result.moveFraction <= from.fraction)) {
        if (child < 0) return CM_SweepLeaf(sweep, cm.leafs[Map_LeafOfChild(child)]);

        const cmNode_t& node = cm.nodes[child];
        const float t1 = node.distanceTo(from.point);
        const float t2 = node.distanceTo(to.point);
        const float reach = ReachTowards(sweep, *node.plane);
        if (t1 >= reach + NODE_MARGIN && t2 >= reach + NODE_MARGIN) {
            child = node.children[0];
        } else if (t1 < -reach - NODE_MARGIN && t2 < -reach - NODE_MARGIN) {
            child = node.children[1];
        } else {
            const NodeSplit split = SplitAtPlane(t1, t2, reach);
            SweepTree(sweep, node.children[split.nearChild], from, Between(from, to, split.nearUntil));
            from = Between(from, to, split.farFrom);
            child = node.children[1 - split.nearChild];
        }
    }
}

}  // namespace

void CM_SweepWorld(traceSweep_t& sweep) { SweepTree(sweep, 0, {sweep.start, 0}, {sweep.end, 1}); }

void CM_TestWorld(traceSweep_t& sweep) {
    const Bounds box{sweep.start + sweep.size.mins, sweep.start + sweep.size.maxs};
    std::array<int32_t, MAX_POSITION_LEAFS> leafs;
    const int32_t count = CM_LeafsInBox(Bounds_Widened(box, NODE_MARGIN), leafs).count;
    for (const int32_t leaf : std::span(leafs).first(count)) {
        CM_TestLeaf(sweep, cm.leafs[leaf]);
        if (sweep.result.allSolid) return;
    }
}
