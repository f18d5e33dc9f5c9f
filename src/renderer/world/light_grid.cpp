/*
 * Loads the world's grid of light samples and blends the eight around a point into one light.
 * Loading derives the grid's origin and size from the world's bounds and accepts the lump only if
 * its length fits them exactly. Sampling relies on that layout, and must not be asked for when no
 * grid was loaded.
 */
#include "renderer/world/light_grid.h"

#include <cmath>

#include "renderer/services.h"
#include "renderer/waveforms.h"
#include "renderer/world/lightmaps.h"

namespace {

/// Below this total the weights of the usable samples are scaled back up to 1.
constexpr float FULL_WEIGHT = 0.99f;

using Rgb = std::array<uint8_t, 3>;

Rgb Shifted(Rgb color) {
    const Rgba shifted = R_ShiftLightColor({color[0], color[1], color[2], 0});
    return {shifted[0], shifted[1], shifted[2]};
}

Vec3 AsVector(Rgb color) {
    return {static_cast<float>(color[0]), static_cast<float>(color[1]), static_cast<float>(color[2])};
}

/// The number of points, or 0 when the spacing or the world's bounds give no grid.
double LayOutGrid(bspWorld_t& world) {
    const Bounds& extent = world.submodels[0].bounds;
    // A double, so that the product of three large counts does not overflow before it is compared.
    double count = 1;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const float size = world.lightGridSize[axis];
        if (size <= 0) return 0;
        const float inverse = world.lightGridInvSize[axis] = 1 / size;
        const auto top = static_cast<float>(size * std::floor(double{extent.maxs[axis] * inverse}));
        // Both ends are rounded inwards to whole steps. With size 64 and an extent of -100 to 200,
        // the origin is -64, the top 192 and the count (192 + 64) / 64 + 1 = 5.
        world.lightGridOrigin[axis] = static_cast<float>(size * std::ceil(double{extent.mins[axis] * inverse}));
        world.lightGridBounds[axis] = std::max(SaturatingCast((top - world.lightGridOrigin[axis]) * inverse + 1), 0);
        count *= world.lightGridBounds[axis];
    }
    return count;
}

/// The two planes of samples on either side of a point, along one axis.
struct AxisWeights {
    int cell;
    std::array<float, 2> weight;  // 0 for a plane beyond the grid.
};

// With origin -64 and size 64, a point at 16 has position 1.25: cell 1, with weights 0.75 and
// 0.25.
AxisWeights Locate(const bspWorld_t& world, Vec3 point, std::size_t axis) {
    const float position = (point[axis] - world.lightGridOrigin[axis]) * world.lightGridInvSize[axis];
    const float fraction = position - std::floor(position);
    const int last = world.lightGridBounds[axis] - 1;
    const int cell = std::clamp(SaturatingCast(std::floor(position)), 0, last);
    return {cell, {1 - fraction, cell < last ? fraction : 0}};
}

}  // namespace

void R_LoadLightGrid(bspWorld_t& world, Bytes lump) {
    if (lump.empty() || LayOutGrid(world) * sizeof(mapLightGridPoint_t) != static_cast<double>(lump.size())) {
        R_PrintWarning("WARNING: light grid mismatch\n");
        return;
    }
    world.lightGridPoints = R_HunkArray<mapLightGridPoint_t>(lump.size() / sizeof(mapLightGridPoint_t));
    ByteReader reader(lump);
    for (mapLightGridPoint_t& point : world.lightGridPoints) {
        const auto stored = reader.read<mapLightGridPoint_t>();
        point = {Shifted(stored.ambient), Shifted(stored.directed), stored.direction};
    }
}

LightSample R_LightFromGrid(const bspWorld_t& world, Vec3 point) {
    const AxisWeights x = Locate(world, point, 0);
    const AxisWeights y = Locate(world, point, 1);
    const AxisWeights z = Locate(world, point, 2);

    LightSample sum;
    float total = 0;
    for (int corner = 0; corner < 8; ++corner) {
        const int dx = corner & 1;
        const int dy = corner >> 1 & 1;
        const int dz = corner >> 2;
        const float weight = x.weight[dx] * y.weight[dy] * z.weight[dz];
        // Also keeps the index below inside the grid, as a plane beyond it has weight 0.
        if (!(weight > 0)) continue;
        // Samples are stored with x running fastest, then y, then z. In a grid 5 wide and 4 deep,
        // the sample at 1, 2, 1 is at (1 * 4 + 2) * 5 + 1 = 31.
        const int row = (z.cell + dz) * world.lightGridBounds[1] + y.cell + dy;
        const mapLightGridPoint_t& sample = world.lightGridPoints[row * world.lightGridBounds[0] + x.cell + dx];
        const bool inSolid = sample.ambient == Rgb{};
        // Left out and not counted in the total, so that walls do not darken what stands beside
        // them.
        if (inSolid) continue;
        sum.ambient += weight * AsVector(sample.ambient);
        sum.directed += weight * AsVector(sample.directed);
        sum.direction += weight * R_UnpackDirection(sample.direction[0], sample.direction[1]);
        total += weight;
    }
    // If half of the weight lay in solid, the rest is doubled. A total of 0 keeps scale 1 and
    // gives no light. The direction needs no scaling because it is normalised.
    const float scale = total > 0 && total < FULL_WEIGHT ? 1 / total : 1;
    return {scale * sum.ambient, scale * sum.directed, Normalized(sum.direction)};
}
