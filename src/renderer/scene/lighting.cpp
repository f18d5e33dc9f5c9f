/*
 * Lights an entity from a base, which is the world's light grid or a fixed level, and from the
 * scene's dynamic lights. The base direction is weighted by its strength, dynamic lights add their
 * pulls unless models are lit per pixel, and the normalized sum is turned into the entity's axes.
 * The result stays in the entity for the rest of the scene.
 */
#include "renderer/scene/lighting.h"

#include <algorithm>
#include <utility>

#include "renderer/image/gamma.h"
#include "renderer/services.h"
#include "renderer/state.h"
#include "renderer/variables.h"
#include "renderer/world/light_grid.h"

namespace {

constexpr float LIGHT_WITHOUT_GRID = 150;
constexpr float MINIMUM_AMBIENT = 32;

/// What a dynamic light gives at the distance of its radius, and the distance within which it gives no more.
constexpr float DLIGHT_POWER_AT_RADIUS = 16;
constexpr float DLIGHT_MINIMUM_DISTANCE = 16;

LightSample StaticLightAt(const activeScene_t& scene, Vec3 point) {
    // Scenes without a world never reach the grid, even if a world is loaded. They get the fixed
    // level, as does a world without grid points.
    if (const auto sample = scene.hasWorld() ? RE_SampleLightGrid(point) : std::nullopt) return *sample;
    const Vec3 level = Splat(LIGHT_WITHOUT_GRID * lightScale.identityLight);
    return {level, level, renderer.sunDirection};
}

struct DlightPull {
    float power;
    Vec3 direction;
};

DlightPull PullOf(const sceneLight_t& dlight, Vec3 point) {
    Vec3 direction = dlight.origin - point;
    // Vec3_Normalize turns the offset into a unit vector and returns its old length. With radius
    // 200, the power is 16 at distance 200, 64 at 100, and stays at 2500 from 16 inwards.
    const float distance = std::max(Vec3_Normalize(direction), DLIGHT_MINIMUM_DISTANCE);
    return {DLIGHT_POWER_AT_RADIUS * dlight.radius * dlight.radius / (distance * distance), direction};
}

/// Where models are lit pixel by pixel, dynamic lights still turn their stencil shadows.
Vec3 ShadowDirection(const activeScene_t& scene, Vec3 point, Vec3 weightedDirection) {
    for (const sceneLight_t& dlight : scene.dlights) {
        if (dlight.linear) continue;
        const DlightPull pull = PullOf(dlight, point);
        weightedDirection += pull.power * pull.direction;
    }
    return Normalized(weightedDirection);
}

int Brightest(Vec3 color) { return SaturatingCast(std::max({color.x, color.y, color.z})); }

}  // namespace

void R_ComputeEntityLighting(const activeScene_t& scene, sceneEntity_t& entity) {
    // The flag is set before the work, so a second call in the same scene returns at once and
    // cannot add the dynamic lights twice.
    if (std::exchange(entity.lightingComputed, true)) return;
    const refEntity_t& ref = entity.ref;
    const Vec3 point = ref.renderfx & RFX_LIGHTING_ORIGIN ? ref.lightingOrigin : ref.origin;
    const LightSample light = StaticLightAt(scene, point);

    for (std::size_t channel = 0; channel < 3; ++channel) {
        // The minimum is added to the sample, not used as a floor: with identityLight at 1, a
        // sample of 100 becomes 132. The sum is then capped at identityLightByte.
        const float ambient = light.ambient[channel] + MINIMUM_AMBIENT * lightScale.identityLight;
        entity.ambientLight[channel] = std::min(ambient, static_cast<float>(lightScale.identityLightByte));
        entity.ambientLightBytes[channel] = SaturatingCast<uint8_t>(entity.ambientLight[channel]);
    }
    entity.ambientLightBytes[3] = 255;

    entity.directedLight = light.directed;
    // Weighting by strength lets the static light compete with the pulls below, so a strong
    // dynamic light turns the direction further than a weak one.
    Vec3 direction = Length(light.directed) * light.direction;
    if (R_DlightMode() != DLIGHTS_PER_PIXEL_MODELS) {
        for (const sceneLight_t& dlight : scene.dlights) {
            const DlightPull pull = PullOf(dlight, point);
            entity.directedLight += pull.power * dlight.color;
            direction += pull.power * pull.direction;
        }
    } else if (cg_shadows->integer == SHADOWS_STENCIL) {
        // The pulls go into the shadow's direction alone here. The direction used for shading
        // keeps to the static light.
        entity.shadowLightDirection = Vec3_RotateByAxis(ShadowDirection(scene, point, direction), ref.axis);
    }
    entity.lightDirection = Vec3_RotateByAxis(Normalized(direction), ref.axis);

    if (r_debuglight->integer && ref.renderfx & RFX_FIRST_PERSON) {
        R_Print("amb:%i  dir:%i\n", Brightest(entity.ambientLight), Brightest(entity.directedLight));
    }
}

std::optional<LightSample> RE_SampleLightGrid(Vec3 point) {
    const bspWorld_t* world = R_World();
    if (!world || world->lightGridPoints.empty()) return std::nullopt;
    LightSample sample = R_LightFromGrid(*world, point);
    sample.ambient *= r_ambientScale->value;
    sample.directed *= r_directedScale->value;
    return sample;
}
