#include "renderer/backend/surfaces/lists.h"

#include <optional>
#include <utility>

#include "base/scope_guard.h"
#include "renderer/backend/projection.h"
#include "renderer/backend/state.h"
#include "renderer/backend/surfaces/tessellate.h"
#include "renderer/effects/programs.h"
#include "renderer/effects/world_buffer.h"
#include "renderer/gl/functions.h"
#include "renderer/variables.h"

namespace {

/// A weapon in the viewer's hands is squeezed into the front of the depth buffer, so that it never enters a wall.
enum class DepthHack { None, Weapon, Crosshair };
constexpr double DEPTH_HACK_RANGE = 0.3;

DepthHack DepthHackOf(const refEntity_t& entity) {
    if (!(entity.renderfx & RFX_DEPTH_HACK)) return DepthHack::None;
    return entity.renderfx & RFX_CROSSHAIR ? DepthHack::Crosshair : DepthHack::Weapon;
}

/// In stereo the eyes meet at the near plane for a weapon, which would otherwise be too close to look at.
Mat4 WeaponProjection() {
    viewDef_t view = backEnd.view;
    R_BuildProjection(view, r_znear->value, false);
    return view.projection;
}

class SurfaceWalk {
public:
    void draw(uint32_t key, const Surface& surface) {
        if (key != key_) switchTo(key);
        RB_TessSurface(surface);
    }

    /// Draws what is pending and returns to the world.
    void finish() {
        RB_EndSurface();
        makeCurrent(WORLD_ENTITY_NUM);
    }

private:
    void switchTo(uint32_t key) {
        const SortKeyFields fields = R_SplitSortKey(key);
        const bool onlyEntityDiffers = key_ && ((key ^ *key_) & ~KEY_ENTITY_MASK) == 0;
        if (!onlyEntityDiffers || !fields.shader->mergesEntities) {
            RB_EndSurface();
            RB_StartBatch(*fields.shader, fields.fogNum);
        }
        key_ = key;
        if (fields.entityNum != entityNum_) {
            makeCurrent(fields.entityNum);
            RB_UpdateShaderTime();
        }
    }

    void makeCurrent(int entityNum) {
        entityNum_ = entityNum;
        backEnd.makeEntityCurrent(entityNum);
        if (tess.dlightPass) {
            R_DlightsToLocal({tess.dlightPassLight, 1}, backEnd.orientation);
            tess.batchStateChanged = true;
        }
        gl.LoadMatrixf(backEnd.orientation.modelView.data());
        setDepthHack(DepthHackOf(backEnd.entity->ref));
    }

    void setDepthHack(DepthHack hack) {
        const DepthHack before = std::exchange(depthHack_, hack);
        if (hack == before) return;
        if (backEnd.view.stereoFrame != STEREO_CENTER) {
            if (hack == DepthHack::Weapon) RB_LoadProjection(WeaponProjection());
            if (before == DepthHack::Weapon) RB_LoadProjection(backEnd.view.projection);
        }
        if (before == DepthHack::None) gl.DepthRange(0, DEPTH_HACK_RANGE);
        if (hack == DepthHack::None) gl.DepthRange(0, 1);
    }

    std::optional<uint32_t> key_;
    std::optional<int> entityNum_;
    DepthHack depthHack_ = DepthHack::None;
};

/// Sorted by shader, the surfaces lie scattered in memory; their records are asked for this far ahead of their turn.
constexpr std::size_t PREFETCH_DISTANCE = 8;

void DrawSurfaces(std::span<const sortedSurf_t> surfaces) {
    SurfaceWalk walk;
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
        if (i + PREFETCH_DISTANCE < surfaces.size()) __builtin_prefetch(surfaces[i + PREFETCH_DISTANCE].surface);
        walk.draw(surfaces[i].key, *surfaces[i].surface);
    }
    walk.finish();
}

void RB_DrawLitSurfaceList(sceneLight_t& dlight) {
    tess.dlightPassLight = &dlight;
    SurfaceWalk walk;
    for (const litSurfLink_t* link = dlight.litHead; link; link = link->next) walk.draw(link->key, *link->surface);
    walk.finish();
}

bool ComesBeforeFog(const sortedSurf_t& surface) { return R_SplitSortKey(surface.key).shader->sort < SORT_FOG; }

}  // namespace

void RB_DrawSurfaceList(std::span<const sortedSurf_t> surfaces) {
    backEnd.counters.surfaces += static_cast<int>(surfaces.size());

    // Light has to be added before fog and translucent things are blended over it.
    const auto firstBlended = std::ranges::partition_point(surfaces, ComesBeforeFog);
    if (backEnd.scene.litSurfCount > 0 && firstBlended != surfaces.end()) {
        DrawSurfaces({surfaces.begin(), firstBlended});
        RB_DrawDlightPasses();
        surfaces = {firstBlended, surfaces.end()};
    }
    DrawSurfaces(surfaces);
}

void RB_DrawDlightPasses() {
    RB_EndWorldBatch();
    const ScopedValue pass(tess.dlightPass, true);
    for (sceneLight_t& dlight : std::exchange(backEnd.view.dlights, {})) {
        if (dlight.litHead) RB_DrawLitSurfaceList(dlight);
    }
    ARB_ProgramsOffIfOn();
}
