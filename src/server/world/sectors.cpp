/*
 * Keeps entities findable by place. Linking computes an entity's world box, records the areas and
 * clusters it touches, and hangs it on one node of a fixed tree that splits x and y but not
 * height. Box queries walk down from the root and pass over subtrees on the far side of a split.
 * SV_ResetWorld belongs before the linking, because it empties the nodes' lists but leaves the
 * entities' own records as they are.
 */
#include "server/world/sectors.h"

#include <algorithm>
#include <array>
#include <utility>

#include "api/trace.h"
#include "collision/leafs.h"
#include "collision/map.h"
#include "core/print.h"
#include "server/game/entities.h"

constexpr int LEAF_AXIS = -1;

/// An entity lives in the highest node whose split its box crosses, or else in a leaf.
struct sectorNode_t {
    int axis = LEAF_AXIS;
    float splitDist = 0;
    std::array<sectorNode_t*, 2> children{};  // Above the split, and below it.
    svEntity_t* entities = nullptr;
};

namespace {

// Depth 4 gives 1 + 2 + 4 + 8 + 16 = 31 nodes, which fit in the 64 slots; a depth of 6 would need
// 127.
constexpr int TREE_DEPTH = 4;
constexpr int MAX_SECTOR_NODES = 64;
constexpr int MAX_TOUCHED_LEAFS = 128;

uint32_t placeChanges = 0;

/// Movement stops a little short of what it hits, so boxes that far apart must still find each other.
constexpr Vec3 LINK_MARGIN = Splat(1);

std::array<sectorNode_t, MAX_SECTOR_NODES> nodes;
int nodeCount = 0;

// Takes slots in preorder, so the root is the first node. The pointers it returns stay good
// because the array never moves.
sectorNode_t* BuildNode(int depth, const Bounds& bounds) {
    sectorNode_t& node = nodes[nodeCount++];
    if (depth == TREE_DEPTH) return &node;
    const Vec3 size = bounds.maxs - bounds.mins;
    // The longer side is halved, and a square is cut across y first: 4096 by 4096 becomes two of
    // 4096 by 2048, which are then cut across x.
    node.axis = size.y >= size.x ? 1 : 0;
    node.splitDist = (bounds.maxs[node.axis] + bounds.mins[node.axis]) / 2;
    Bounds above = bounds;
    Bounds below = bounds;
    above.mins[node.axis] = below.maxs[node.axis] = node.splitDist;
    node.children = {BuildNode(depth + 1, above), BuildNode(depth + 1, below)};
    return &node;
}

sectorNode_t& SectorOf(const Bounds& box) {
    sectorNode_t* node = &nodes.front();
    while (node->axis != LEAF_AXIS) {
        // Both tests are strict, so a box that just meets the plane stays at this node: with a
        // split at 0, a box from 0 to 10 goes no lower. SV_AreaEntities relies on this when it
        // passes over a half.
        if (box.mins[node->axis] > node->splitDist) {
            node = node->children[0];
        } else if (box.maxs[node->axis] < node->splitDist) {
            node = node->children[1];
        } else {
            break;
        }
    }
    return *node;
}

/// What clients predict collisions with: a byte each for the box's half width, its depth, and its height plus 32.
int32_t SizeCode(const gameEntity_t& entity) {
    if (entity.isBrushModel) return SOLID_BRUSH_MODEL;
    if (!(entity.contentMask & (CFLAG_SOLID | CFLAG_ENTITYBOX))) return 0;
    const auto byte = [](float size) { return std::clamp(SaturatingCast(size), 1, 255); };
    // Clamping to at least 1 keeps a solid box's code from being 0, which stands for not solid. A
    // height of 32, a depth of 24 and a half width of 15 give the bytes 64, 24 and 15, or
    // 0x40180F.
    return byte(entity.boundsMax.z + 32) << 16 | byte(-entity.boundsMin.z) << 8 | byte(entity.boundsMax.x);
}

Bounds WorldBox(const gameEntity_t& entity) {
    Bounds box{entity.boundsMin, entity.boundsMax};
    if (entity.isBrushModel) box = Bounds_Turnable(box, entity.linkAngles);
    return {entity.linkOrigin + box.mins - LINK_MARGIN, entity.linkOrigin + box.maxs + LINK_MARGIN};
}

/// A door touches two areas, and nothing should touch more.
void RecordAreas(svEntity_t& info, std::span<const int32_t> leafs, Vec3 corner) {
    for (const int32_t leaf : leafs) {
        const int32_t area = CM_LeafArea(leaf);
        if (area == -1 || area == info.area) continue;
        if (info.area == -1) {
            info.area = area;
            continue;
        }
        if (info.area2 != -1 && info.area2 != area && svLevel.runState == SVRS_LOADING) {
            Com_DevPrint("Object %i touching 3 areas at %f %f %f\n", SV_EntityNumber(info), corner.x, corner.y,
                         corner.z);
        }
        // A further distinct area replaces the second: areas 3, 3, 5, 7 leave 3 and 7.
        info.area2 = area;
    }
}

void RecordClusters(svEntity_t& info, std::span<const int32_t> leafs, int32_t lastLeaf) {
    for (const int32_t leaf : leafs) {
        const int32_t cluster = CM_LeafCluster(leaf);
        if (cluster == -1) continue;
        info.clusters[info.clusterCount++] = cluster;
        // Once the list is full, the rest is kept as a range that ends at `lastCluster`;
        // visibility tests the clusters from the last one listed up to it. Shorter lists leave it
        // at 0, which makes that range empty.
        if (info.clusterCount == MAX_ENTITY_CLUSTERS) {
            info.lastCluster = CM_LeafCluster(lastLeaf);
            return;
        }
    }
}

/// False when the box is outside the map.
bool RecordPlace(svEntity_t& info, const Bounds& box) {
    ++placeChanges;
    info.clusterCount = info.lastCluster = 0;
    info.area = info.area2 = -1;
    std::array<int32_t, MAX_TOUCHED_LEAFS> list;
    const LeafsInBox found = CM_LeafsInBox(box, list);
    const std::span<const int32_t> leafs = std::span(list).first(found.count);
    RecordAreas(info, leafs, box.mins);
    RecordClusters(info, leafs, found.lastLeaf);
    return !leafs.empty();
}

bool Touches(const gameEntity_t& entity, const Bounds& box) {
    const Vec3 low = entity.worldMin;
    const Vec3 high = entity.worldMax;
    return low.x <= box.maxs.x && low.y <= box.maxs.y && low.z <= box.maxs.z && high.x >= box.mins.x &&
           high.y >= box.mins.y && high.z >= box.mins.z;
}

/// Writes to the front of `room`, which it shortens.
void SV_AreaEntities(const sectorNode_t& node, const Bounds& box, std::span<int32_t>& room) {
    for (const svEntity_t* info = node.entities; info; info = info->nextInSector) {
        if (!Touches(SV_GameEntityForSvEntity(*info), box)) continue;
        if (room.empty()) {
            Com_Print("SV_AreaEntities: MAXCOUNT\n");
            return;
        }
        room.front() = SV_EntityNumber(*info);
        room = room.subspan(1);
    }
    if (node.axis == LEAF_AXIS) return;
    // A box that straddles the split goes down both sides, and since `room` is a reference, the
    // second continues where the first stopped.
    if (box.maxs[node.axis] > node.splitDist) SV_AreaEntities(*node.children[0], box, room);
    if (box.mins[node.axis] < node.splitDist) SV_AreaEntities(*node.children[1], box, room);
}

}  // namespace

void SV_ResetWorld() {
    SV_ClearWorld();
    BuildNode(0, CM_GetModelBounds(CM_InlineModel(0)));
}

void SV_ClearWorld() {
    nodes.fill({});
    nodeCount = 0;
}

uint32_t SV_PlaceChanges() { return placeChanges; }

void SV_LinkEntity(gameEntity_t* entity) {
    svEntity_t& info = SV_SvEntityForGentity(entity);
    // Leave the old list first, since one `nextInSector` cannot serve two lists.
    if (info.sectorNode) SV_UnlinkEntity(entity);
    entity->s.solid = SizeCode(*entity);
    const Bounds box = WorldBox(*entity);
    entity->worldMin = box.mins;
    entity->worldMax = box.maxs;
    // Outside the map the entity joins no sector and its `linkCounter` stays, though its box and
    // size code have been renewed.
    if (!RecordPlace(info, box)) return;

    info.sectorNode = &SectorOf(box);
    info.nextInSector = std::exchange(info.sectorNode->entities, &info);
    entity->linkCounter = WrappingAdd(entity->linkCounter, 1);
    entity->isLinked = true;
}

void SV_UnlinkEntity(gameEntity_t* entity) {
    svEntity_t& info = SV_SvEntityForGentity(entity);
    entity->isLinked = false;
    sectorNode_t* node = std::exchange(info.sectorNode, nullptr);
    if (!node) return;
    // `link` points at the pointer that leads to the entry, so the head of the list needs no case
    // of its own.
    for (svEntity_t** link = &node->entities; *link; link = &(*link)->nextInSector) {
        if (*link == &info) {
            *link = info.nextInSector;
            return;
        }
    }
    Com_Print("WARNING: SV_UnlinkEntity: not found in worldSector\n");
}

int32_t SV_EntitiesInBox(const Bounds& box, std::span<int32_t> numbers) {
    std::span<int32_t> room = numbers;
    SV_AreaEntities(nodes.front(), box, room);
    return static_cast<int32_t>(numbers.size() - room.size());
}

void SV_ListSectors_f() {
    for (int index = 0; index < MAX_SECTOR_NODES; ++index) {
        int count = 0;
        for (const svEntity_t* info = nodes[index].entities; info; info = info->nextInSector) ++count;
        Com_Print("sector %i: %i entities\n", index, count);
    }
}
