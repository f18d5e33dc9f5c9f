// The pass of one dynamic light over a batch, lit pixel by pixel by the programs.

#include <cmath>

#include "base/fixed_vector.h"
#include "renderer/backend/draw.h"
#include "renderer/backend/stage/deforms.h"
#include "renderer/backend/stage/fog.h"
#include "renderer/backend/stage/tex_coords.h"
#include "renderer/backend/state.h"
#include "renderer/effects/programs.h"
#include "renderer/gl/driver.h"
#include "renderer/gl/state_cache.h"
#include "renderer/image/registry.h"
#include "renderer/scene/dlight.h"
#include "renderer/variables.h"

namespace {

/// Drivers of this version or older are better spared the triangles that a point light cannot reach.
constexpr int OLDEST_DRIVER_THAT_CULLS = 39;

// Six bits, two for each of the three axes.
constexpr uint8_t ALL_SIDES = 63;

// The programs must lie in the enumeration in this order: a linear, two-sided light without fog is
// the first plus 6.
int DlightFragmentVariant(bool linear, bool fog, bool twoSided) {
    return PROGRAM_DLIGHT_FRAGMENTS + (linear ? 4 : 0) + (twoSided ? 2 : 0) + (fog ? 1 : 0);
}

bool BatchIsFogged(const shader_t& shader) { return tess.fogNum != 0 && shader.fogPassMode != FOGPASS_NONE; }

// Loads the programs and their parameters for the current light, shader, fog and entity. It runs
// only when `batchStateChanged` is set, so anything that alters one of these has to set that flag.
void ARB_SetupDlight() {
    const shader_t& shader = *tess.shader;
    tess.batchStateChanged = false;
    tess.lastCullMode = shader.cullMode;
    if (!glDriver.programsReady) return;

    const sceneLight_t& dlight = *tess.dlightPassLight;
    Vec3 color = dlight.color;
    if (!glConfig.deviceSupportsGamma && !glDriver.framebufferInUse) {
        // With neither device gamma nor a framebuffer in use, the brightening goes into the
        // light's colour. An intensity of 1 doubles it, whatever the gamma.
        color *= 2 * std::pow(r_intensity->value, r_gamma->value);
    }
    const bool fog = BatchIsFogged(shader);
    const fogProgramParams_t fogParams = fog ? RB_FogProgramParams() : fogProgramParams_t{};
    const ArbProgram vertex = !fog                   ? PROGRAM_DLIGHT_VERTEX
                              : fogParams.eyeOutside ? PROGRAM_DLIGHT_FOG_OUTSIDE_VERTEX
                                                     : PROGRAM_DLIGHT_FOG_VERTEX;
    const int fragment = DlightFragmentVariant(dlight.linear, fog, shader.cullMode == CULL_NONE);
    ARB_ProgramsOn(ARB_Program(vertex), ARB_Program(static_cast<ArbProgram>(fragment)));

    // The fourth value is the inverse square of the radius, 0.000025 for a radius of 200, which
    // turns a squared distance into a fraction of the light's reach.
    gl.ProgramLocalParameter4fARB(GL_FRAGMENT_PROGRAM_ARB, 0, color.x, color.y, color.z,
                                  1 / (dlight.radius * dlight.radius));
    if (dlight.linear) {
        const Vec3 segment = dlight.localEnd - dlight.localOrigin;
        // A dot product with the segment, times the inverse of its squared length, tells how far
        // along the segment a point lies, from 0 to 1.
        gl.ProgramLocalParameter4fARB(GL_FRAGMENT_PROGRAM_ARB, 4, segment.x, segment.y, segment.z,
                                      1 / LengthSquared(segment));
    }
    // Eye and light are both given in the entity's own space, like the batch's vertexes.
    const Vec3 eye = backEnd.orientation.viewerOrigin;
    gl.ProgramLocalParameter4fARB(GL_VERTEX_PROGRAM_ARB, 0, eye.x, eye.y, eye.z, 0);
    const Vec3 origin = dlight.localOrigin;
    gl.ProgramLocalParameter4fARB(GL_VERTEX_PROGRAM_ARB, 1, origin.x, origin.y, origin.z, 0);
    if (fog) {
        GL_SelectTexture(1);
        GL_Bind(standardImages.fog);
        gl.ProgramLocalParameter4fvARB(GL_VERTEX_PROGRAM_ARB, 2, fogParams.distanceVector.data());
        gl.ProgramLocalParameter4fvARB(GL_VERTEX_PROGRAM_ARB, 3, fogParams.depthVector.data());
        gl.ProgramLocalParameter4fARB(GL_VERTEX_PROGRAM_ARB, 4, fogParams.eyeT, 0, 0, 0);
        // Later calls bind the stage's texture to the selected unit, so unit 0 must be current
        // again.
        GL_SelectTexture(0);
    }
}

/// Bits of the sides of the light's box that a vertex lies beyond; all of them when it faces away.
uint8_t SidesBeyond(int vertex, const sceneLight_t& dlight, bool curved) {
    const Vec3 toLight = dlight.localOrigin - tess.xyz[vertex];
    // On curved grids the normals of the corners may turn away while part of the triangle still
    // faces the light, so they are not asked.
    if (!curved && Dot(tess.normal[vertex], toLight) <= 0) return ALL_SIDES;
    const float r = dlight.radius;
    uint8_t sides = 0;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // With a radius of 100, a vertex 150 units beyond the light along x has -150 here and sets
        // bit 2; one 150 units short of it sets bit 1.
        if (toLight[axis] > r) sides |= 1u << (2 * axis);
        if (toLight[axis] < -r) sides |= 2u << (2 * axis);
    }
    return sides;
}

/// The batch's triangles that the point light may reach, into `kept`.
std::span<const uint32_t> ARB_CullDlightTriangles(std::span<uint32_t> kept) {
    const sceneLight_t& dlight = *tess.dlightPassLight;
    const bool curved = tess.lastSurfaceType == SURFTYPE_GRID;
    std::array<uint8_t, SHADER_MAX_VERTEXES> sides;
    for (int i = 0; i < tess.numVertexes; ++i) sides[i] = SidesBeyond(i, dlight, curved);
    std::size_t count = 0;
    const std::span<const uint32_t> indexes = tess.usedIndexes();
    for (std::size_t i = 0; i + 2 < indexes.size(); i += 3) {
        // A triangle is dropped only if its corners share a side. Masks 2, 2 and 63 have 2 in
        // common and go; 2, 4 and 8 have nothing in common and stay, since the triangle may cross
        // the box.
        if ((sides[indexes[i]] & sides[indexes[i + 1]] & sides[indexes[i + 2]]) != 0) continue;
        std::copy_n(indexes.begin() + i, 3, kept.begin() + count);
        count += 3;
    }
    backEnd.counters.dlightVertexes += tess.numVertexes;
    backEnd.counters.dlightIndexes += static_cast<int>(count);
    return kept.first(count);
}

// Overwritten by each cull, so the span that is returned holds only until the next one.
std::array<uint32_t, SHADER_MAX_INDEXES> keptIndexes;

}  // namespace

// Adds the current light to the batch as it stands, using the one stage that the shader names for
// lighting. Shaders without such a stage are left unlit.
void ARB_DrawDlightPass() {
    const shader_t& shader = *tess.shader;
    if (shader.dlightStage < 0) return;
    if (tess.batchStateChanged) ARB_SetupDlight();

    // Before the arrays are handed over and the triangles culled, as both use the deformed
    // positions and normals.
    RB_DeformBatch();
    GL_SetCullMode(shader.cullMode);
    const auto offset = RB_ApplyPolygonOffset(shader);

    const stageTexture_t& texture = shader.stages[shader.dlightStage].bundle[shader.dlightBundle];
    GL_SetClientArrays(1, 0);
    GL_SetClientArrays(0, CLIENT_TEXCOORD_ARRAY | CLIENT_NORMAL_ARRAY);
    gl.TexCoordPointer(2, GL_FLOAT, 0, RB_ComputeStageTexCoords(0, texture));
    gl.NormalPointer(GL_FLOAT, sizeof(BatchVec3), tess.normal.data());
    RB_UseBatchPositions();
    const auto locked = RB_LockArrays(tess.numVertexes);

    std::span<const uint32_t> indexes = tess.usedIndexes();
    if (!tess.dlightPassLight->linear && glDriver.version <= OLDEST_DRIVER_THAT_CULLS) {
        indexes = ARB_CullDlightTriangles(keptIndexes);
        if (indexes.empty()) return;
    }
    // Light falls only where the depth equals what was drawn before. Surfaces that sort before the
    // opaque ones have it multiplied by the colour already there; the others add it as it is.
    GL_State((shader.sort < SORT_OPAQUE ? GSB_SRC_DST_COLOR : GSB_SRC_ONE) | GSB_DST_ONE | GSB_DEPTHFUNC_EQUAL);
    RB_BindStageTexture(texture);
    RB_DrawBatchTriangles(indexes);
}
