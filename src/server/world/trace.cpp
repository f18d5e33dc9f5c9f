/*
 * Answers traces and contents tests from the map first and then from the linked entities, and
 * visibility between points from the map alone. A trace sweeps the world, gathers the entities
 * near the swept box from the sector tree, and lets a nearer hit replace the result. That search
 * uses the boxes stored at the last link, so an entity moved since then may be missed until it is
 * linked again.
 */
#include "server/world/trace.h"

#include <algorithm>
#include <array>

#include "api/map_reader.h"
#include "collision/areas.h"
#include "collision/leafs.h"
#include "collision/map.h"
#include "collision/trace.h"
#include "server/game/entities.h"
#include "server/world/sectors.h"

namespace {

// Equals no entity's `ownerEntity`, so a mover without an owner is not taken as kin to other
// unowned entities, whose owner is ENTITY_NONE.
constexpr int32_t NO_OWNER = -1;

struct clipMove_t {
    Vec3 start;
    Vec3 end;
    Bounds box;
    int32_t contentMask;
    bool capsule;
};

/// The numbers of the linked entities that touch a box.
class NearbyEntities {
public:
    explicit NearbyEntities(const Bounds& box) : count_(SV_EntitiesInBox(box, numbers_)) {}

    auto begin() const { return numbers_.begin(); }
    auto end() const { return numbers_.begin() + count_; }

private:
    // Entries past `count_` are never set and must not be read.
    std::array<int32_t, MAX_ENTITIES> numbers_;
    int32_t count_;
};

/// A box's handle lasts only until the next one is asked for.
cmHandle_t ClipModel(const gameEntity_t& entity) {
    if (entity.isBrushModel) return CM_InlineModel(entity.s.modelindex);
    return CM_BoxModelHandle({entity.boundsMin, entity.boundsMax}, (entity.serverFlags & SVF_USECAPSULE) != 0);
}

/// Boxes never turn.
Vec3 ClipAngles(const gameEntity_t& entity) { return entity.isBrushModel ? entity.linkAngles : Vec3{}; }

traceResult_t SweepAgainst(const gameEntity_t& entity, const clipMove_t& move) {
    return CM_SweepBoxXform(move.start, move.end, move.box, ClipModel(entity), move.contentMask, entity.linkOrigin,
                            ClipAngles(entity), move.capsule);
}

Bounds SweptBox(const clipMove_t& move) {
    Bounds swept;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // A box that reaches 15 either way and moves from x 0 to x 100 asks for -16 to 116; the
        // extra 1 leaves slack at the edges.
        swept.mins[axis] = std::min(move.start[axis], move.end[axis]) + move.box.mins[axis] - 1;
        swept.maxs[axis] = std::max(move.start[axis], move.end[axis]) + move.box.maxs[axis] + 1;
    }
    return swept;
}

int32_t OwnerOf(int32_t number) {
    const gameEntity_t* entity = number == ENTITY_NONE ? nullptr : SV_FindGameEntity(number);
    return entity && entity->ownerEntity != ENTITY_NONE ? entity->ownerEntity : NO_OWNER;
}

/// An entity that the move starts in is named only when it also shortens the move.
void MergeHit(traceResult_t& result, const traceResult_t& hit, int32_t number) {
    if (hit.allSolid) {
        result.allSolid = true;
    } else if (hit.startSolid) {
        result.startSolid = true;
    }
    if (hit.moveFraction < result.moveFraction) {
        // Copying the hit would lose a `startSolid` that came from the world or an earlier entity,
        // so it is put back afterwards. At equal fractions the earlier hit stays.
        const int32_t startedSolid = result.startSolid;
        result = hit;
        result.hitEntity = number;
        result.startSolid |= startedSolid;
    }
}

void ClipToEntities(traceResult_t& result, const clipMove_t& move, int32_t passEntity) {
    const int32_t passOwner = OwnerOf(passEntity);
    for (const int32_t number : NearbyEntities(SweptBox(move))) {
        if (result.allSolid) return;
        const gameEntity_t& entity = SV_GameEntityByNum(number);
        // When missile 70 with owner 3 moves, this covers 70, what 70 owns and whatever else 3
        // owns, but not 3 itself.
        const bool related =
            number == passEntity || entity.ownerEntity == passEntity || entity.ownerEntity == passOwner;
        // Without the ENTITY_NONE test, a trace that passes nobody would skip every entity that
        // has no owner.
        if ((related && passEntity != ENTITY_NONE) || !(entity.contentMask & move.contentMask)) continue;
        MergeHit(result, SweepAgainst(entity, move), number);
    }
}

bool LeafSeesLeaf(int32_t from, int32_t to) {
    const Bytes row = CM_ClusterVisRow(CM_LeafCluster(from));
    // An empty row rules nothing out.
    return row.empty() || Map_RowSeesCluster(row, CM_LeafCluster(to));
}

}  // namespace

traceResult_t SV_WorldTrace(Vec3 start, const Bounds& box, Vec3 end, int32_t passEntity, int32_t contentMask,
                            bool capsule) {
    traceResult_t result = CM_SweepBox(start, end, box, CMH_WORLD, contentMask, capsule);
    result.hitEntity = result.moveFraction != 1 ? ENTITY_WORLD : ENTITY_NONE;
    // A move stopped at 0 cannot be shortened further, so the entities are not tried.
    if (result.moveFraction != 0) ClipToEntities(result, {start, end, box, contentMask, capsule}, passEntity);
    return result;
}

traceResult_t SV_TraceEntity(Vec3 start, const Bounds& box, Vec3 end, int32_t number, int32_t contentMask,
                             bool capsule) {
    const gameEntity_t* entity = SV_FindGameEntity(number);
    if (!entity || !(entity->contentMask & contentMask)) return {.moveFraction = 1};
    traceResult_t result = SweepAgainst(*entity, {start, end, box, contentMask, capsule});
    if (result.moveFraction < 1) result.hitEntity = number;
    return result;
}

bool SV_EntityContact(const Bounds& box, const gameEntity_t& entity, bool capsule) {
    // The box is in world coordinates already, so the sweep goes from the zero point to itself,
    // and starting solid means that the two overlap.
    return CM_SweepBoxXform({}, {}, box, ClipModel(entity), CFLAG_ANY, entity.linkOrigin, entity.linkAngles, capsule)
        .startSolid;
}

int32_t SV_ContentsAtPoint(Vec3 point, int32_t passEntity) {
    int32_t contents = CM_ContentsAtPoint(point, CMH_WORLD);
    for (const int32_t number : NearbyEntities({point, point})) {
        if (number == passEntity) continue;
        const gameEntity_t& entity = SV_GameEntityByNum(number);
        // The search also finds entities whose box is merely within the link margin of the point,
        // so the shape itself is asked before any contents are added.
        contents |= CM_ContentsAtPointXform(point, ClipModel(entity), entity.linkOrigin, ClipAngles(entity));
    }
    return contents;
}

bool SV_PointsInPvs(Vec3 from, Vec3 to) {
    const int32_t fromLeaf = CM_LeafAtPoint(from);
    const int32_t toLeaf = CM_LeafAtPoint(to);
    return LeafSeesLeaf(fromLeaf, toLeaf) && CM_AreasLinked(CM_LeafArea(fromLeaf), CM_LeafArea(toLeaf));
}

bool SV_PointsInPvsIgnoringPortals(Vec3 from, Vec3 to) {
    return LeafSeesLeaf(CM_LeafAtPoint(from), CM_LeafAtPoint(to));
}
