/*
 * Works out the texture coordinates of one texture of a stage. A generator picks or computes a
 * starting set, the modifiers then change it in order, and a shift into the lightmap atlas may
 * follow. Coordinates carries the result between these steps through a reference to the batch's
 * `stageTexCoordPtr`, so the batch sees each change at once. The batch's own sets are only read;
 * changed coordinates go to `stageTexCoords`.
 */
#include "renderer/backend/stage/tex_coords.h"

#include <cmath>

#include "renderer/backend/batch.h"
#include "renderer/backend/stage/fog.h"
#include "renderer/backend/stage/waves.h"
#include "renderer/backend/state.h"
#include "renderer/services.h"
#include "renderer/variables.h"
#include "renderer/world/lightmaps.h"

namespace {

/// World units for one period of turbulence.
constexpr float TURBULENCE_LENGTH = 1024;

/// The coordinates as they stand. They are copied only when something changes them.
class Coordinates {
public:
    // Starts from whatever the pointer holds, so TEXGEN_NONE without modifiers keeps the
    // coordinates that an earlier stage left there.
    explicit Coordinates(int index)
        : current_(tess.stageTexCoordPtr[index]), own_(tess.used(tess.stageTexCoords[index])) {}

    void use(TexCoordSet set) { current_ = tess.texCoords[set].data(); }

    // The old coordinates are not copied over, so the caller has to fill the whole span.
    std::span<TexCoord> overwrite() {
        current_ = own_.data();
        return own_;
    }

    /// From each vertex's position and normal.
    void generate(auto coordinateOf) {
        const std::span<TexCoord> out = overwrite();
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = coordinateOf(tess.xyz[i], tess.normal[i]);
    }

    /// From each vertex's coordinates so far and its position.
    void change(auto changed) {
        // Has to be read before overwrite() redirects `current_`. The two may be the same array,
        // which works because a vertex's values are passed on before its slot is written.
        const TexCoord* const before = current_;
        const std::span<TexCoord> out = overwrite();
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = changed(before[i][0], before[i][1], tess.xyz[i]);
    }

    void scaleAndShift(TexCoord scale, TexCoord shift) {
        change([=](float s, float t, Vec3) { return TexCoord{s * scale[0] + shift[0], t * scale[1] + shift[1]}; });
    }

    // `m[0]` is where one unit of s leads and `m[1]` where one unit of t leads. The shift is added
    // after the matrix.
    void transform(std::array<TexCoord, 2> m, TexCoord shift) {
        change([=](float s, float t, Vec3) {
            return TexCoord{s * m[0][0] + t * m[1][0] + shift[0], s * m[0][1] + t * m[1][1] + shift[1]};
        });
    }

private:
    const TexCoord*& current_;
    std::span<TexCoord> own_;
};

Vec3 ReflectedSight(Vec3 position, Vec3 normal) {
    return Reflected(NormalizedFast(backEnd.orientation.viewerOrigin - position), normal);
}

TexCoord EnvironmentCoord(Vec3 position, Vec3 normal) {
    const Vec3 reflected = ReflectedSight(position, normal);
    // Brings the -1..1 of a unit vector to 0..1, with t running downwards: a reflection straight
    // up, with y 0 and z 1, gives (0.5, 0).
    return {0.5f + reflected.y / 2, 0.5f - reflected.z / 2};
}

TexCoord ScreenReflectionCoord(Vec3 position, Vec3 normal) {
    const Vec3 reflected = ReflectedSight(position, normal);
    // EnvironmentCoord turned about the image's centre: (s, t) becomes (1 - s, 1 - t).
    return {0.5f - reflected.y / 2, 0.5f + reflected.z / 2};
}

/// A held weapon never moves against the eye, so its reflection is made to slide with its place and its turn.
TexCoord FirstPersonCoord(Vec3 position, Vec3 normal) {
    const viewOrientation_t& frame = backEnd.orientation;
    const Vec3 sight = ReflectedSight(position, normal) - 5 * NormalizedFast(frame.origin - position);
    return {0.33f * (1 + sight.y + 4 * NormalizedFast(frame.axis[1] - position).y),
            0.33f * (1 - sight.z - 4 * NormalizedFast(frame.axis[2] - position).z)};
}

void GenerateFirstPerson(Coordinates& coords, const stageTexture_t& texture) {
    // The same shader on an entity that isn't held in first person gets the ordinary environment
    // mapping.
    if (!(backEnd.entity->ref.renderfx & RFX_FIRST_PERSON)) return coords.generate(EnvironmentCoord);
    const bool showsScreen = texture.isScreenMap && backEnd.view.frameSceneNum == 1;
    coords.generate(showsScreen ? ScreenReflectionCoord : FirstPersonCoord);
}

void Generate(Coordinates& coords, const stageTexture_t& texture) {
    switch (texture.texGen) {
        case TEXGEN_NONE: return;
        case TEXGEN_IDENTITY: return coords.use(TEXCOORDS_IDENTITY);
        case TEXGEN_LIGHTMAP: return coords.use(TEXCOORDS_LIGHTMAP);
        case TEXGEN_TEXTURE: return coords.use(TEXCOORDS_TEXTURE);
        case TEXGEN_ENVIRONMENT: return coords.generate(EnvironmentCoord);
        case TEXGEN_ENVIRONMENT_FP: return GenerateFirstPerson(coords, texture);
        case TEXGEN_FOG: return RB_FogTexCoords(coords.overwrite());
        case TEXGEN_VECTOR:
            return coords.generate([vectors = texture.texGenVectors](Vec3 position, Vec3 /*normal*/) {
                return TexCoord{Dot(position, vectors[0]), Dot(position, vectors[1])};
            });
    }
}

// The shift depends on the position and not on the coordinates, so vertexes at the same place move
// together. With `now` at 0, a vertex whose x + z is 256 is a quarter period in, and its s moves
// by the full amplitude. The wave's base has no part in this.
void Stir(Coordinates& coords, const shaderWave_t& wave) {
    const auto ripple = [now = RB_WaveTurns(wave), amplitude = wave.amplitude](float place) {
        return RB_SampleWave(waveformTables.waveSin, place / TURBULENCE_LENGTH + now) * amplitude;
    };
    coords.change([&](float s, float t, Vec3 at) { return TexCoord{s + ripple(at.x + at.z), t + ripple(at.y)}; });
}

/// Whole turns are dropped, so that the coordinates keep their precision however long the level runs.
void Scroll(Coordinates& coords, TexCoord speed) {
    const auto shift = [](float perSecond) {
        const double distance = perSecond * tess.shaderTime;
        // Rounding down keeps the rest in 0..1 for negative speeds too: -0.25 per second after 3
        // seconds is -0.75, which becomes 0.25. A repeating texture looks the same for both.
        return static_cast<float>(distance - std::floor(distance));
    };
    coords.scaleAndShift({1, 1}, {shift(speed[0]), shift(speed[1])});
}

void Stretch(Coordinates& coords, float size) {
    // A wave may pass through 0, which has no inverse. The coordinates then stay as they are.
    if (size == 0) return;
    const float scale = 1 / size;
    // Keeps the image's centre in place: for size 2 the scale is 0.5 and the shift 0.25, so 0.5
    // stays 0.5.
    coords.scaleAndShift({scale, scale}, {(1 - scale) / 2, (1 - scale) / 2});
}

void Rotate(Coordinates& coords, float degreesPerSecond) {
    // The angle in table entries, negated. A negative step wraps as unsigned, and the remainder
    // still finds the right entry because the table's size is a power of two.
    const auto step =
        static_cast<uint64_t>(SaturatingCast<int64_t>(-degreesPerSecond * tess.shaderTime * WAVE_TABLE_SIZE / 360));
    const float sine = waveformTables.waveSin[step % WAVE_TABLE_SIZE];
    const float cosine = waveformTables.waveSin[(step + WAVE_TABLE_SIZE / 4) % WAVE_TABLE_SIZE];
    // The shift keeps (0.5, 0.5) fixed. After 90 degrees the sine is -1 and the cosine 0, so (s,
    // t) becomes (t, 1 - s).
    coords.transform({{{cosine, sine}, {-sine, cosine}}}, {0.5f + sine / 2 - cosine / 2, 0.5f - sine / 2 - cosine / 2});
}

void Modify(Coordinates& coords, const texCoordMod_t& mod) {
    switch (mod.kind) {
        case TEXMOD_TRANSFORM: return coords.transform(mod.matrix, mod.translate);
        case TEXMOD_TURB: return Stir(coords, mod.wave);
        case TEXMOD_SCROLL: return Scroll(coords, mod.scroll);
        case TEXMOD_SCALE: return coords.scaleAndShift(mod.scale, {});
        case TEXMOD_STRETCH: return Stretch(coords, RB_EvalWave(mod.wave));
        case TEXMOD_ROTATE: return Rotate(coords, mod.rotateSpeed);
        case TEXMOD_ENTITY_TRANSLATE: return Scroll(coords, backEnd.entity->ref.shaderTexCoord);
        default: R_RaiseError(ERR_DROP, "ERROR: unknown texmod '%d' in shader '%s'", mod.kind, tess.shader->name);
    }
}

}  // namespace

const TexCoord* RB_ComputeStageTexCoords(int index, const stageTexture_t& texture) {
    Coordinates coords(index);
    Generate(coords, texture);
    for (const texCoordMod_t& mod : texture.texMods) {
        // The first TEXMOD_NONE ends the list.
        if (mod.kind == TEXMOD_NONE) break;
        Modify(coords, mod);
    }
    // The map's own lightmap coordinates were moved into the atlas when it was loaded.
    if (texture.isLightmap && texture.texGen != TEXGEN_LIGHTMAP && r_mergeLightmaps->enabled()) {
        // Comes after the modifiers, so that they work on coordinates that are not yet placed in
        // the atlas.
        coords.scaleAndShift(R_LightmapScale(), tess.shader->lightmapOffset);
    }
    // This may point at one of the batch's own sets, so callers must treat it as read-only.
    return tess.stageTexCoordPtr[index];
}
