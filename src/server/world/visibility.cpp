#include "server/world/visibility.h"

#include <algorithm>

#include "api/map_reader.h"
#include "base/fixed_vector.h"
#include "collision/areas.h"
#include "collision/leafs.h"
#include "core/error.h"
#include "server/clients/slots.h"
#include "server/game/entities.h"
#include "server/world/sectors.h"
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
bool anyCandidateHasMask = false;

/// What the map and the flags let one see from a viewpoint, the same for every viewer there but for the viewer's own
/// flags and stamps. Viewers crowd into few clusters, and so share few of these.
struct SharedView {
    int32_t cluster;
    int32_t area;
    bool areaLinksItself;                               // Not so for no area, unless areas are ignored.
    std::array<uint8_t, MAX_AREA_MASK_BYTES> areaMask;  // As the viewpoint fills it; it tells the portals' states.
    FixedVector<int16_t, MAX_ENTITIES> sentOrSeen;      // Indexes of the candidates, ascending.
};
constexpr int MAX_SHARED_VIEWS = 16;
std::array<SharedView, MAX_SHARED_VIEWS> sharedViews;
int sharedViewCount = 0;
uint32_t sharedViewsPlaces = 0;  // `SV_PlaceChanges` when they were made.

void GatherCandidates(const svFrameRecord_t& record) {
    anyCandidateHasMask = false;
    for (int32_t index = 0; index < record.entityCount; ++index) {
        const int32_t number = record.visibleEntityList[index]->number;
        const gameEntity_t& entity = SV_GameEntityByNum(number);
        candidates[index] = {entity.serverFlags, entity.targetClient, &svLevel.entityInfo[number]};
        anyCandidateHasMask |= (entity.serverFlags & SVF_CLIENTMASK) != 0;
    }
    sharedViewCount = 0;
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
        cluster_ = CM_LeafCluster(leaf);
        visibleClusters_ = CM_ClusterVisRow(cluster_);
    }

    int32_t area() const { return area_; }
    int32_t cluster() const { return cluster_; }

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
    int32_t cluster_;
    Bytes visibleClusters_;
};

/// Null when too many viewpoints are in use. `areaMask` is what the viewpoint filled.
const SharedView* FindSharedView(const Viewpoint& viewpoint, Bytes areaMask, const svFrameRecord_t& record) {
    if (SV_PlaceChanges() != sharedViewsPlaces) {
        sharedViewCount = 0;
        sharedViewsPlaces = SV_PlaceChanges();
    }
    const auto matches = [&](const SharedView& view) {
        return view.cluster == viewpoint.cluster() && view.area == viewpoint.area() &&
               view.areaLinksItself == CM_AreasLinked(viewpoint.area(), viewpoint.area()) &&
               std::ranges::equal(Bytes(view.areaMask).first(areaMask.size()), areaMask);
    };
    const auto views = std::span(sharedViews).first(sharedViewCount);
    if (const auto found = std::ranges::find_if(views, matches); found != views.end()) return &*found;
    if (sharedViewCount == MAX_SHARED_VIEWS) return nullptr;

    SharedView& view = sharedViews[sharedViewCount++];
    view.cluster = viewpoint.cluster();
    view.area = viewpoint.area();
    view.areaLinksItself = CM_AreasLinked(viewpoint.area(), viewpoint.area());
    std::ranges::copy(areaMask, view.areaMask.begin());
    view.sentOrSeen.clear();
    for (int32_t index = 0; index < record.entityCount; ++index) {
        const Candidate& entity = candidates[index];
        if (entity.serverFlags & SVF_SENDALWAYS || viewpoint.sees(*entity.info)) {
            view.sentOrSeen.push_back(static_cast<int16_t>(index));
        }
    }
    return &view;
}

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
    const auto add = [&](int32_t index) {
        const Candidate& entity = candidates[index];
        svEntity_t& info = *entity.info;
        info.snapshotStamp = svLevel.snapshotStamp;
        if (!list.indexes.full()) list.indexes.push_back(index);
        const entityState_t& state = *record.visibleEntityList[index];
        const bool isSentAlways = entity.serverFlags & SVF_SENDALWAYS;
        if (entity.serverFlags & SVF_VIEWPORTAL && !isSentAlways && !inPortal && IsInRange(state, origin)) {
            list.portalSeen = true;
            SV_AddVisibleEntities(state.origin2, frame, list, false);
        }
    };
    // A mask that this viewer cannot have is an error whether the entity is in view or not.
    const bool mayShare = viewer < CLIENT_MASK_BITS || !anyCandidateHasMask;
    const SharedView* shared =
        mayShare ? FindSharedView(viewpoint, Bytes(frame.areaMask).first(frame.areaByteCount), record) : nullptr;
    if (shared) {
        for (const int32_t index : shared->sentOrSeen) {
            const Candidate& entity = candidates[index];
            if (IsMeantFor(entity, viewer) && entity.info->snapshotStamp != svLevel.snapshotStamp) add(index);
        }
    } else {
        for (int32_t index = 0; index < record.entityCount; ++index) {
            const Candidate& entity = candidates[index];
            if (!IsMeantFor(entity, viewer) || entity.info->snapshotStamp == svLevel.snapshotStamp) continue;
            if (entity.serverFlags & SVF_SENDALWAYS || viewpoint.sees(*entity.info)) add(index);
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
