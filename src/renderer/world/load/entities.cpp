// Keeping the map's entity text, and obeying the keys of its first entity that concern drawing.

#include "base/text.h"
#include "renderer/shader/registry.h"
#include "renderer/state.h"
#include "renderer/variables.h"
#include "renderer/world/load/lumps.h"

namespace {

constexpr Vec3 DEFAULT_GRID_SIZE{64, 64, 128};

/// The value is "old;new".
void Remap(std::string_view value) {
    const std::string_view oldName = TakeUntil(value, ';');
    RE_RemapShader(oldName, value, "0");
}

Vec3 ParseGridSize(std::string_view value) {
    std::array<std::string_view, 3> fields;
    Com_FieldSplit(value, fields, ' ');
    return {Zx_atofFinite(fields[0]), Zx_atofFinite(fields[1]), Zx_atofFinite(fields[2])};
}

/// False when no further keys are to be read. A map tells its remappings apart by what follows in their keys.
bool ApplyKey(bspWorld_t& world, std::string_view key, std::string_view value) {
    if (key.starts_with("vertexremapshader")) {
        if (!Contains(value, ';')) {
            R_PrintWarning("WARNING: no semi colon in vertexshaderremap '%s'\n", value);
            return false;
        }
        if (r_vertexLight->integer && renderer.gameLevelActive) Remap(value);
    } else if (key.starts_with("remapshader")) {
        if (!Contains(value, ';')) {
            R_PrintWarning("WARNING: no semi colon in shaderremap '%s'\n", value);
            return false;
        }
        Remap(value);
    } else if (EqualsNoCase(key, "gridsize")) {
        world.lightGridSize = ParseGridSize(value);
    }
    return true;
}

bool EndsEntity(std::string_view token) { return token.empty() || token == "}"; }

}  // namespace

void R_ReadWorldEntities(bspWorld_t& world, const MapFile& file) {
    world.lightGridSize = DEFAULT_GRID_SIZE;
    world.entityText = TerminatedText(AsText(R_HunkCopy(file.bytes(LUMP_ENTITIES))));
    world.entityCursor = Com_ParseBegin(world.name, world.entityText);

    comParseState cursor = world.entityCursor;
    if (Com_ScanToken(cursor) != "{") return;
    for (std::string_view key = Com_ScanToken(cursor); !EndsEntity(key); key = Com_ScanToken(cursor)) {
        const std::string_view value = Com_ScanToken(cursor);
        if (EndsEntity(value) || !ApplyKey(world, key, value)) return;
    }
}
