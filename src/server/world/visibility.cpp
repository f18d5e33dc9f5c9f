#include "server/world/visibility.h"

#include <algorithm>

#include "api/map_reader.h"
#include "base/fixed_vector.h"
#include "collision/areas.h"
#include "collision/leafs.h"
#include "core/error.h"
#include "server/clients/slots.h"
#include "server/game/entities.h"
#include "server/world/snapshot_store.h"

namespace {

constexpr int32_t CLIENT_MASK_BITS = 32;

struct snapshotEntityList_t {
    FixedVector<int32_t, MAX_SNAPSHOT_ENTITIES> indexes;  // Into the pass's `visibleEntityList`.
    bool portalSeen = false;                              // A second view has spoilt their order.
};

/// What the test of an entity of the pass's record needs of the module's copy, which lies scattered in its memory.
/// Gathered once a pass, when the record is built, for all the viewers.
struct Candidate {
    int32_t serverFlags;
    int32_t targetClient;
    svEntity_t* info;
};
std::array<Candidate, MAX_ENTITIES> candidates;

void GatherCandidates(const svFrameRecord_t& record) {
    for (int32_t index = 0; index < record.entityCount; ++index) {
        const int32_t number = record.visibleEntityList[index]->number;
        const gameEntity_t& entity = SV_GameEntityByNum(number);
        candidates[index] = {entity.serverFlags, entity.targetClient, &svLevel.entityInfo[number]};
    }
}

bool IsMeantFor(const Candidate& entity, int32_t viewer) {
    if (entity.serverFlags & SVF_ONECLIENT && entity.targetClient != viewer) return false;
    if (entity.serverFlags & SVF_NOTONECLIENT && entity.targetClient == viewer) return false;
    if (!(entity.serverFlags & SVF_CLIENTMASK)) return true;
    if (viewer >= CLIENT_MASK_BITS) Com_RaiseError(ERR_DROP, "SVF_CLIENTMASK: clientNum >= 32");
    return (entity.targetClient >> viewer & 1) != 0;
}

/// What the map lets one see from a point.
class Viewpoint {
public:
    explicit Viewpoint(Vec3 origin) {
        const int32_t leaf = CM_LeafAtPoint(origin);
        area_ = CM_LeafArea(leaf);
        visibleClusters_ = CM_ClusterVisRow(CM_LeafCluster(leaf));
    }

    int32_t area() const { return area_; }

    /// A door lies in two areas.
    bool sees(const svEntity_t& info) const {
        return seesClusterOf(info) && (CM_AreasLinked(area_, info.area) || CM_AreasLinked(area_, info.area2));
    }

private:
    bool seesClusterOf(const svEntity_t& info) const {
        if (info.clusterCount == 0) return false;
        const auto listed = std::span(info.clusters).first(info.clusterCount);
        for (const int32_t cluster : listed) {
            if (Map_RowSeesCluster(visibleClusters_, cluster)) return true;
        }
        for (int32_t cluster = listed.back() + 1; cluster <= info.lastCluster; ++cluster) {
            if (Map_RowSeesCluster(visibleClusters_, cluster)) return true;
        }
        return false;
    }

    int32_t area_;
    Bytes visibleClusters_;
};

/// A portal's `generic1` is its range, or 0 for any.
bool IsInRange(const entityState_t& portal, Vec3 origin) {
    const auto range = static_cast<float>(portal.generic1);
    const Vec3 offset = portal.origin - origin;
    return portal.generic1 == 0 || Dot(offset, offset) <= range * range;
}

/// The stamps keep an entity from being added twice, and so end the recursion of portals that see each other.
void SV_AddVisibleEntities(Vec3 origin, svClientFrame_t& frame, snapshotEntityList_t& list, bool inPortal) {
    if (svLevel.runState == SVRS_DEAD) return;
    const Viewpoint viewpoint(origin);
    frame.areaByteCount = CM_FillAreaMask(frame.areaMask, viewpoint.area());

    const svFrameRecord_t& record = *svs.currentFrameRecord;
    const int32_t viewer = frame.playerState.clientNum;
    for (int32_t index = 0; index < record.entityCount; ++index) {
        const Candidate& entity = candidates[index];
        svEntity_t& info = *entity.info;
        if (!IsMeantFor(entity, viewer) || info.snapshotStamp == svLevel.snapshotStamp) continue;
        const bool isSentAlways = entity.serverFlags & SVF_SENDALWAYS;
        if (!isSentAlways && !viewpoint.sees(info)) continue;

        info.snapshotStamp = svLevel.snapshotStamp;
        if (!list.indexes.full()) list.indexes.push_back(index);
        const entityState_t& state = *record.visibleEntityList[index];
        if (entity.serverFlags & SVF_VIEWPORTAL && !isSentAlways && !inPortal && IsInRange(state, origin)) {
            list.portalSeen = true;
            SV_AddVisibleEntities(state.origin2, frame, list, false);
        }
    }

    const gameEntity_t* own = SV_FindGameEntity(viewer);
    if (!inPortal && own && own->serverFlags & SVF_SELF_PORTAL2_VXE) {
        list.portalSeen = true;
        SV_AddVisibleEntities(own->moduleState.origin2, frame, list, true);
    }
}

/// Deltas walk two frames side by side, which takes one order and no entity twice.
void SV_SortEntityNumbers(snapshotEntityList_t& list) {
    std::ranges::sort(list.indexes);
    if (const int32_t* twice = std::ranges::adjacent_find(list.indexes); twice != list.indexes.end()) {
        Com_RaiseError(ERR_DROP, "%s: invalid entity number %i", "SV_SortEntityNumbers", *twice);
    }
}

void AddEntities(svClientFrame_t& frame) {
    const svFrameRecord_t& record = SV_BeginSnapshot();
    // Only the snapshot that built the record starts from stamp 0.
    if (svLevel.snapshotStamp == 0) GatherCandidates(record);
    frame.entityStamp = record.serial;
    // The player state stands for the viewer's own entity.
    svLevel.entityInfo[frame.playerState.clientNum].snapshotStamp = svLevel.snapshotStamp;

    Vec3 eye = frame.playerState.origin;
    eye.z += static_cast<float>(frame.playerState.viewheight);
    snapshotEntityList_t list;
    SV_AddVisibleEntities(eye, frame, list, false);
    if (list.portalSeen) SV_SortEntityNumbers(list);

    for (uint8_t& areas : frame.areaMask) areas = static_cast<uint8_t>(~areas);
    for (const int32_t index : list.indexes) frame.entities[frame.entityCount++] = record.visibleEntityList[index];
}

}  // namespace

void SV_BuildSnapshotFrame(svClient_t& client) {
    svClientFrame_t& frame = client.frame(client.netchan.outgoingSequence);
    frame.areaByteCount = 0;
    frame.areaMask = {};
    frame.entityCount = 0;
    frame.entityStamp = svs.frameSerialAtStart;
    if (client.state == CS_ZOMBIE) return;

    frame.playerState = SV_GameClientByNum(SV_ClientNumber(client));
    if (!IsIndex(frame.playerState.clientNum, MAX_ENTITIES)) SV_RaiseBadEntity();
    if (client.gameEntity) AddEntities(frame);
}
