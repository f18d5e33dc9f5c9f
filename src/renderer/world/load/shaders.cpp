/*
 * Loads the map's shader table, and later finds the shader for one of its entries. Surfaces refer
 * to the table by number, and ShaderForShaderNum checks that number, so code that has called it
 * may index the table directly.
 */
#include "renderer/world/load/shaders.h"

#include "base/checksum.h"
#include "base/text.h"
#include "renderer/shader/registry.h"
#include "renderer/state.h"
#include "renderer/variables.h"
#include "renderer/world/load/lumps.h"

namespace {

/// One published map names the wrong texture for its crates.
void CorrectKnownMap(bspWorld_t& world) {
    constexpr std::size_t SHADER_COUNT = 86;
    constexpr uint32_t TABLE_CRC = 0x1593623C;
    constexpr std::size_t CRATE_TOP = 72;
    // The size test also makes entry 72 exist before it is touched.
    if (!EqualsNoCase(world.baseName, "mapel4b") || world.shaders.size() != SHADER_COUNT) return;
    GamePath& name = world.shaders[CRATE_TOP].name;
    // The checksum covers the whole table, so another version of the map is left alone.
    if (Com_Crc32(BytesOfArray(world.shaders)) == TABLE_CRC && name == "textures/mapel4/crate1_top3") {
        name = "textures/mapel4/crate1_top2";
    }
}

}  // namespace

void R_LoadShaders(bspWorld_t& world, const MapFile& file) {
    const LumpReader lumps{"R_LoadShaders", file, world};
    world.shaders = R_ConvertRecords(lumps.records<mapShader_t>(LUMP_SHADERS), [](mapShader_t same) { return same; });
    CorrectKnownMap(world);
}

shader_t* ShaderForShaderNum(const bspWorld_t& world, int shaderNum, int lightmapIndex) {
    if (!IsIndex(shaderNum, std::ssize(world.shaders))) {
        R_RaiseError(ERR_DROP, "ShaderForShaderNum: bad num %i", shaderNum);
    }
    if (r_vertexLight->integer && renderer.gameLevelActive) lightmapIndex = LIGHTMAPNUM_BY_VERTEX;
    // Comes second, so full brightness wins over vertex lighting when both are set.
    if (r_fullbright->integer) lightmapIndex = LIGHTMAPNUM_WHITE;
    shader_t* shader = R_ShaderForName(world.shaders[shaderNum].name, lightmapIndex, true);
    return shader->isDefault ? standardShaders.defaultShader : shader;
}
