/*
 * Turns the map's lightmap lump into images, and supplies the texture coordinates and the colour
 * change that go with them. R_CreateLightmapImages comes first: it makes an image for each
 * lightmap, or chooses an atlas size and copies bordered lightmaps into its cells. The chosen size
 * stays in lightmapAtlas, which R_PlaceOfLightmap and R_LightmapScale divide by, so their answers
 * fit the images of the latest call. Lightmap texels go through R_ShiftLightColor here, as vertex
 * colours do in the surface loader, so both kinds of light change alike.
 */
#include "renderer/world/lightmaps.h"

#include <algorithm>
#include <vector>

#include "renderer/gl/driver.h"
#include "renderer/image/gamma.h"
#include "renderer/image/registry.h"
#include "renderer/luminance.h"
#include "renderer/services.h"
#include "renderer/state.h"
#include "renderer/variables.h"

namespace {

constexpr imageFlags LIGHTMAP_FLAGS = IMAGE_NO_COMPRESS | IMAGE_NO_LIGHT_SCALE | IMAGE_LIGHTMAP | IMAGE_KEEP_SIZE;
constexpr int SMALLEST_ATLAS = 256;

LightmapAtlas lightmapAtlas;

/// Lightmap `number` of the lump, with its edge repeated `border` times all round.
Picture R_PrepareLightmap(Bytes lump, int number, int border, std::vector<Rgba>& texels) {
    const Bytes source = lump.subspan(std::size_t{LIGHTMAP_BYTES} * number, LIGHTMAP_BYTES);
    const int size = MAP_LIGHTMAP_SIZE + 2 * border;
    // Maps a position in the bordered picture to the nearest one in the lightmap: with a border of
    // 2, positions 0, 1 and 2 give 0, and 3 gives 1.
    const auto inside = [border](int position) { return std::clamp(position - border, 0, MAP_LIGHTMAP_SIZE - 1); };
    texels.clear();
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const Bytes rgb = source.subspan(3 * (inside(y) * MAP_LIGHTMAP_SIZE + inside(x)));
            texels.push_back(R_ShiftLightColor({rgb[0], rgb[1], rgb[2], 255}));
        }
    }
    return {texels, size, size};
}

std::span<image_t*> CreateSeparateImages(Bytes lump, int count) {
    // A lone lightmap gets two images. The second repeats the first, since min(1, 0) picks
    // lightmap 0 again.
    const auto images = R_HunkArray<image_t*>(count == 1 ? 2 : count);
    std::vector<Rgba> texels;
    for (int i = 0; i < std::ssize(images); ++i) {
        const Picture picture = R_PrepareLightmap(lump, std::min(i, count - 1), 0, texels);
        images[i] = R_CreateImage(Formatted<MAX_ZXPATH>("*lightmap%d", i), picture, LIGHTMAP_FLAGS | IMAGE_CLAMP);
    }
    return images;
}

std::span<image_t*> CreateAtlases(Bytes lump, int count) {
    const LightmapAtlas& atlas = lightmapAtlas = R_ChooseLightmapAtlas(count, glConfig.maxTextureSize);
    const auto images = R_HunkArray<image_t*>(RoundUp(count, atlas.perAtlas()) / atlas.perAtlas());
    std::vector<Rgba> texels;
    int number = 0;
    for (int i = 0; i < std::ssize(images); ++i) {
        // The image starts without texels, and the loop below fills its cells one by one. Cells
        // after the last lightmap are not written.
        images[i] = R_CreateImage(Formatted<MAX_ZXPATH>("*mergedLightmap%d", i), {{}, atlas.width, atlas.height},
                                  LIGHTMAP_FLAGS | IMAGE_BORDER_CLAMP);
        // The number runs on from atlas to atlas while the cell starts again at 0.
        // R_PlaceOfLightmap undoes this with a division and a remainder, so the two must change
        // together.
        for (int cell = 0; cell < atlas.perAtlas() && number < count; ++cell, ++number) {
            R_UpdateImageRect(R_PrepareLightmap(lump, number, LIGHTMAP_BORDER, texels),
                              cell % atlas.columns() * LIGHTMAPNUM_TILE, cell / atlas.columns() * LIGHTMAPNUM_TILE,
                              images[i]);
        }
        R_DevPrint("lightmaps[%i]=%i\n", i, images[i]->glName);
    }
    return images;
}

TexCoord InAtlas(int x, int y) {
    return {static_cast<float>(x) / static_cast<float>(lightmapAtlas.width),
            static_cast<float>(y) / static_cast<float>(lightmapAtlas.height)};
}

/// A colour that would pass 255 is scaled down as a whole, and so keeps its hue.
Vec3 Brightened(Rgba color) {
    // Eight bits either way already leave nothing, or nothing but the hue.
    const auto shift = std::clamp<int64_t>(int64_t{r_mapOverBrightBits->integer} - lightScale.overbrightBits, -8, 8);
    // C++ does not define a shift by a negative count, hence the two directions.
    const auto shifted = [shift](int value) { return shift >= 0 ? value << shift : value >> -shift; };
    // At least 255, so a colour within range is divided by 255 and stays as it is. With a shift of
    // 2, (100, 60, 20) becomes (400, 240, 80), and scaling by 255/400 gives (255, 153, 51).
    const int brightest = std::max(shifted(std::max({color[0], color[1], color[2]})), 255);
    Vec3 result;
    for (std::size_t channel = 0; channel < 3; ++channel) {
        const int level = shifted(color[channel]) * 255 / brightest;
        result[channel] = static_cast<float>(level);
    }
    return result;
}

}  // namespace

LightmapAtlas R_ChooseLightmapAtlas(int lightmapCount, int maxTextureSize) {
    LightmapAtlas atlas{SMALLEST_ATLAS, SMALLEST_ATLAS};
    // Width doubles first, then height: 256x256, 512x256, 512x512. Height never passes width, so
    // it is the last to reach the limit. If the limit stops the growth early, CreateAtlases
    // spreads the lightmaps over several images.
    while (atlas.perAtlas() < lightmapCount && atlas.height < maxTextureSize) {
        (atlas.width == atlas.height ? atlas.width : atlas.height) *= 2;
    }
    return atlas;
}

void R_CreateLightmapImages(Bytes lump) {
    // Cleared before the early return, so a map without lightmaps does not keep those of the map
    // before it.
    lightmapAtlas = {};
    renderer.lightmaps = {};
    const auto count = static_cast<int>(lump.size() / LIGHTMAP_BYTES);
    if (r_vertexLight->integer || count == 0) return;
    renderer.lightmaps = r_mergeLightmaps->integer ? CreateAtlases(lump, count) : CreateSeparateImages(lump, count);
}

LightmapPlace R_PlaceOfLightmap(int number) {
    // Without merging, a lightmap's number is also its image's, and the default offset and scale
    // leave coordinates unchanged.
    if (number < 0 || !r_mergeLightmaps->integer) return {number};
    const int cell = number % lightmapAtlas.perAtlas();
    const TexCoord offset = InAtlas(cell % lightmapAtlas.columns() * LIGHTMAPNUM_TILE + LIGHTMAP_BORDER,
                                    cell / lightmapAtlas.columns() * LIGHTMAPNUM_TILE + LIGHTMAP_BORDER);
    return {number / lightmapAtlas.perAtlas(), offset, R_LightmapScale()};
}

TexCoord R_LightmapScale() { return InAtlas(MAP_LIGHTMAP_SIZE, MAP_LIGHTMAP_SIZE); }

Rgba R_ShiftLightColor(Rgba color) {
    Vec3 light = Brightened(color);
    // A negative setting greys by its size here, whereas fog colours treat it as zero.
    if (r_mapGreyScale->value != 0) light = TowardsGrey(light, std::abs(r_mapGreyScale->value));
    return {SaturatingCast<uint8_t>(light.x), SaturatingCast<uint8_t>(light.y), SaturatingCast<uint8_t>(light.z),
            color[3]};
}
