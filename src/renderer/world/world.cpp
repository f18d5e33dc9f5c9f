/*
 * Holds the one loaded world and fills it from a map file. R_World hides it until the last step of
 * the load, so a load that an error breaks off leaves no half-built world in view. Outside
 * visibility rows must be set after R_ResetWorld, which forgets them, and before RE_LoadWorldMap,
 * which reads them.
 */
#include "renderer/world/world.h"

#include "renderer/effects/world_buffer.h"

#include <cstdlib>
#include <utility>

#include "base/scope_guard.h"
#include "base/text.h"
#include "renderer/state.h"
#include "renderer/world/light_grid.h"
#include "renderer/world/lightmaps.h"
#include "renderer/world/load/lumps.h"
#include "renderer/world/visibility.h"

namespace {

constexpr std::string_view LOADER = "RE_LoadWorldMap";

/// Until a sky shader says otherwise.
constexpr Vec3 DEFAULT_SUN_DIRECTION{0.45f, 0.3f, 0.9f};

struct WorldState {
    bspWorld_t world;
    bool worldMapLoaded = false;  // Set by the attempt, whatever comes of it.
    bool complete = false;
    Bytes externalVisData;
} state;

// Allocates nothing; the address alone is wanted, to measure what a load takes.
const uint8_t* HunkPosition() { return static_cast<const uint8_t*>(engine.HunkAlloc(0, HUNK_LOW)); }

// The order matters, as later lumps point into earlier ones: surfaces to shaders, mark surfaces to
// surfaces, nodes to planes and mark surfaces, submodels to surfaces.
void LoadLumps(bspWorld_t& world, const MapFile& file) {
    R_LoadShaders(world, file);
    R_CreateLightmapImages(file.bytes(LUMP_LIGHTMAPS));
    R_LoadPlanes(world, file);
    R_LoadFogs(world, file);
    R_LoadSurfaces(world, file);
    R_LoadMarksurfaces(world, file);
    R_LoadNodesAndLeafs(world, file);
    R_LoadSubmodels(world, file);
    R_LoadVisibility(world, file, state.externalVisData);
    R_ReadWorldEntities(world, file);
    R_LoadLightGrid(world, file.bytes(LUMP_LIGHTGRID));
}

}  // namespace

bspWorld_t* R_World() { return state.complete ? &state.world : nullptr; }

void R_ResetWorld() {
    state = {};
    // The stamp must return to 0 with the new nodes. If stamp 57 were kept and the viewer's
    // cluster and areas happened to match, 57 would be reused, and no new node carries it.
    R_ResetViewCluster();
}

void RE_LoadWorldMap(std::string_view name) {
    if (std::exchange(state.worldMapLoaded, true)) {
        R_RaiseError(ERR_DROP, "ERROR: attempted to redundantly load world map");
    }
    renderer.sunDirection = Normalized(DEFAULT_SUN_DIRECTION);
    // An empty name is not looked up and ends in the same error as a file that cannot be read.
    const FileBuffer file = name.empty() ? FileBuffer() : engine.FileRead(name);
    if (!file) R_RaiseError(ERR_DROP, "%s: couldn't load %s", LOADER, name);

    const ScopedValue loading(renderer.worldMapLoading, true);
    bspWorld_t& world = state.world;
    world.name = name;
    world.baseName = Com_PathStripExt(Com_PathTail(world.name));
    const uint8_t* hunkBefore = HunkPosition();
    LoadLumps(world, MapFile(LOADER, name, file.bytes()));
    R_BuildWorldVBO(world.surfaces);
    // The distance is taken without sign, so it does not matter which way the hunk grows.
    world.dataSize = std::abs(HunkPosition() - hunkBefore);
    state.complete = true;
}

void RE_SetExternalVisData(Bytes rows) { state.externalVisData = rows; }

bool RE_NextEntityToken(std::span<char> buffer) {
    bspWorld_t* world = R_World();
    if (!world || buffer.empty()) return false;
    const std::string_view token = Com_ScanToken(world->entityCursor);
    Zx_strncpyz(buffer, token);
    // An empty token alone is not the end, since the text may hold an empty string; the cursor
    // must have ended too.
    if (!token.empty() || !world->entityCursor.ended) return true;
    world->entityCursor = Com_ParseBegin(world->name, world->entityText);
    return false;
}
