// Loading the world's fog volumes.

#include "renderer/image/gamma.h"
#include "renderer/luminance.h"
#include "renderer/shader/registry.h"
#include "renderer/variables.h"
#include "renderer/world/load/lumps.h"

namespace {

/// The fog image reaches full density an eighth of the way along.
constexpr float OPAQUE_TEX_COORD = 0.125f;

// Follows a fog to its brush, the brush to its sides and a side to its plane. The planes must
// already be loaded.
struct FogBrushes {
    const LumpReader& lumps;
    MapRecords<mapBrush_t> brushes;
    MapRecords<mapBrushSide_t> sides;

    // Checks the plane number but not the side, which callers must have checked against the side
    // table.
    const cmPlane_t& planeOfSide(int64_t side) const {
        const std::span<const cmPlane_t> planes = lumps.world.planes;
        return planes[Map_CheckIndex(lumps.loader, "planeNum", sides[side].planeNum, std::ssize(planes))];
    }
};

void TakeLook(worldFog_t& fog, const shader_t& shader) {
    const Vec3 color = TowardsGrey(shader.fogColor, std::max(r_mapGreyScale->value, 0.0f));
    for (std::size_t channel = 0; channel < 3; ++channel) {
        fog.colorBytes[channel] = SaturatingCast<uint8_t>(color[channel] * 255 * lightScale.identityLight);
    }
    // Set before the bytes are turned into floats, so that the float colour gets an alpha of 1.
    // Taking the floats from the bytes keeps both forms equal after rounding.
    fog.colorBytes[3] = 255;
    std::ranges::transform(fog.colorBytes, fog.color.begin(), [](float byte) { return byte / 255; });
    // A depth below 1 counts as 1, which also avoids dividing by zero. At a depth of 500, a
    // distance of 500 comes to 0.125.
    fog.fogTexScale = OPAQUE_TEX_COORD / std::max(1.0f, shader.fogOpaqueDepth);
    fog.shaderParms = {shader.fogColor.x, shader.fogColor.y, shader.fogColor.z, shader.fogOpaqueDepth};
}

void TakeVisibleSide(worldFog_t& fog, const FogBrushes& source, int64_t side) {
    // A bad side costs the fog its plane, not the map its loading.
    if (!IsIndex(side, source.sides.size())) {
        R_PrintWarning("bad fog side offset %i\n", side);
        return;
    }
    const cmPlane_t& plane = source.planeOfSide(side);
    fog.hasPlane = true;
    // Negating all four numbers gives the same plane facing the other way.
    fog.plane = {-plane.normal.x, -plane.normal.y, -plane.normal.z, -plane.distance};
}

worldFog_t ConvertFog(const FogBrushes& source, const mapFog_t& stored) {
    if (!IsIndex(stored.brushNum, source.brushes.size())) R_RaiseError(ERR_DROP, "fog brushNumber out of range");
    const int64_t firstSide = source.brushes[stored.brushNum].firstSide;
    if (!IsRange(firstSide, MAP_AXIAL_SIDES, source.sides.size())) {
        R_RaiseError(ERR_DROP, "fog brush sideNumber out of range");
    }

    worldFog_t fog;
    fog.brushNumber = stored.brushNum;
    // A brush's first six sides are its box, a negative and a positive side for each axis. The
    // negative side's normal points down the axis, so a distance of 64 there means a minimum of
    // -64.
    for (int axis = 0; axis < 3; ++axis) {
        fog.bounds.mins[axis] = -source.planeOfSide(firstSide + 2 * axis).distance;
        fog.bounds.maxs[axis] = source.planeOfSide(firstSide + 2 * axis + 1).distance;
    }
    TakeLook(fog, *R_ShaderForName(stored.shader, LIGHTMAPNUM_NONE, true));
    if (stored.visibleSide != -1) TakeVisibleSide(fog, source, firstSide + stored.visibleSide);
    return fog;
}

}  // namespace

void R_LoadFogs(bspWorld_t& world, const MapFile& file) {
    const LumpReader lumps{"R_LoadFogs", file, world};
    const auto fogs = lumps.records<mapFog_t>(LUMP_FOGS);
    // Entry 0 is left for "no fog", even in a map without any. Fog i of the file is entry i + 1,
    // and the surface loader adds the same 1.
    world.fogs = R_HunkArray<worldFog_t>(fogs.size() + 1);
    if (fogs.empty()) return;

    const FogBrushes source{lumps, lumps.records<mapBrush_t>(LUMP_BRUSHES),
                            lumps.records<mapBrushSide_t>(LUMP_BRUSHSIDES)};
    for (int32_t i = 0; i < fogs.size(); ++i) world.fogs[i + 1] = ConvertFog(source, fogs[i]);
}
