// Which leafs of the map's tree hold a point or a box, and what may be seen from there.
#pragma once

#include <cstdint>
#include <span>

#include "base/bytes.h"
#include "base/geometry.h"

struct cmBrush_t;

/// A point on a splitting plane lies in front of it. 0 while no map is loaded.
int32_t CM_LeafAtPoint(Vec3 point);

struct LeafsInBox {
    int32_t count = 0;        // Of the leaf numbers written.
    int32_t lastLeaf = 0;     // The last one that has a cluster, whether or not the list had room for it.
    bool overflowed = false;  // The box touches more leafs than the list holds.
};

/// Lists the leafs that the box touches.
LeafsInBox CM_LeafsInBox(const Bounds& box, std::span<int32_t> list);

/// Lists, once each, the world's brushes whose bounds reach into the box, and returns how many were written.
int32_t CM_BrushesInBox(const Bounds& box, std::span<const cmBrush_t*> list);

/// -1 inside solid. A bad leaf number is a drop error.
int32_t CM_LeafCluster(int32_t leaf);
int32_t CM_LeafArea(int32_t leaf);

int32_t CM_ClusterCount();

/// What may be seen from the cluster, to test with `Map_RowSeesCluster`. A cluster out of range gets row 0; a map
/// without visibility data has one row of all ones; without a map the row is empty.
Bytes CM_ClusterVisRow(int32_t cluster);
