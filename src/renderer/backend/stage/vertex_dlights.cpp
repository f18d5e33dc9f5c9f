// Dynamic lights without programs: a round image projected from above, which fades with the height.

#include "renderer/backend/draw.h"
#include "renderer/backend/stage/iterate.h"
#include "renderer/backend/state.h"
#include "renderer/gl/state_cache.h"
#include "renderer/image/registry.h"
#include "renderer/variables.h"

namespace {

/// A bit for each side of the light's cube that a vertex lies beyond.
using Outcode = uint8_t;
// Leaves the other corners' codes unchanged when they are combined with it. A vertex that faces
// away thus never keeps a triangle that the others would drop, and three such vertexes drop
// theirs.
constexpr Outcode BEYOND_EVERY_SIDE = 0x3F;

/// Too large for the stack.
struct LightPass {
    PerVertex<TexCoord> coords;
    PerVertex<FloatRgba> colors;
    PerVertex<Outcode> outcodes;
    std::array<uint32_t, SHADER_MAX_INDEXES> indexes;
};
LightPass pass;

/// `height` is in radii.
Outcode OutcodeOf(TexCoord coord, float height) {
    const auto [s, t] = coord;
    return (s < 0) | (s > 1) << 1 | (t < 0) << 2 | (t > 1) << 3 | (height > 1) << 4 | (height < -1) << 5;
}

void LightVertexes(const sceneLight_t& light) {
    const bool lightsBacks = r_dlightBacks->enabled();
    for (int i = 0; i < tess.numVertexes; ++i) {
        const Vec3 toLight = (light.localOrigin - tess.xyz[i]) / light.radius;
        const bool facesAway = !lightsBacks && Dot(toLight, tess.normal[i]) < 0;
        // Full strength up to half a radius above or below the light, then a linear fall to 0 at
        // the whole radius: at 0.75 radii the factor is 0.5.
        const Vec3 color = light.color * (facesAway ? 0 : Com_LimitFloat(0, 1, 2 * (1 - std::abs(toLight.z))));
        // The image reaches half a radius to each side: with radius 300, a vertex 75 units off
        // along x lands 0.25 from the centre.
        pass.coords[i] = {0.5f + toLight.x, 0.5f + toLight.y};
        pass.colors[i] = {color.x, color.y, color.z, 1};
        pass.outcodes[i] = facesAway ? BEYOND_EVERY_SIDE : OutcodeOf(pass.coords[i], toLight.z);
    }
}

std::span<const uint32_t> TrianglesInReach() {
    auto end = pass.indexes.begin();
    for (std::span<const uint32_t> rest = tess.usedIndexes(); rest.size() >= 3; rest = rest.subspan(3)) {
        // Dropped only if all three corners lie beyond one same side. Corners with codes 1, 2 and
        // 4 share no bit, so that triangle stays, as it may still cross the light.
        const Outcode shared = pass.outcodes[rest[0]] & pass.outcodes[rest[1]] & pass.outcodes[rest[2]];
        if (shared == 0) end = std::copy_n(rest.begin(), 3, end);
    }
    return {pass.indexes.begin(), end};
}

void Project(sceneLight_t& light) {
    // LightVertexes measures from `localOrigin`, which has to be in the frame of the batch's
    // vertexes.
    R_DlightsToLocal({&light, 1}, backEnd.orientation);
    LightVertexes(light);
    const std::span<const uint32_t> indexes = TrianglesInReach();
    if (indexes.empty()) return;

    GL_SetClientArrays(1, 0);
    GL_SetClientArrays(0, CLIENT_COLOR_ARRAY | CLIENT_TEXCOORD_ARRAY);
    gl.TexCoordPointer(2, GL_FLOAT, 0, pass.coords.data());
    gl.ColorPointer(4, GL_FLOAT, 0, pass.colors.data());
    GL_Bind(standardImages.dlight);
    // An additive light is simply added. The other kind scales what is already there: light 0.5 on
    // colour 0.4 gives 0.4 + 0.5 * 0.4 = 0.6.
    GL_State((light.additive ? GSB_SRC_ONE : GSB_SRC_DST_COLOR) | GSB_DST_ONE | GSB_DEPTHFUNC_EQUAL);
    RB_DrawBatchTriangles(indexes);

    backEnd.counters.dlightVertexes += tess.numVertexes;
    backEnd.counters.dlightIndexes += static_cast<int>(indexes.size());
}

}  // namespace

void RB_ProjectVertexDlights() {
    const std::span<sceneLight_t> lights = backEnd.scene.dlights;
    // Bit i of `dlightBits` stands for light i, so lights past the last bit can't be chosen.
    for (std::size_t i = 0; i < std::min<std::size_t>(lights.size(), MAX_DLIGHT_BITS); ++i) {
        if (tess.dlightBits >> i & 1) Project(lights[i]);
    }
}
