/*
 * Brings a map into use in two stages. Loading reads the files and sets up the tables at once; the
 * frames after it advance the reachability calculation step by step, and when that is done build
 * the clusters, save if asked and set up routing. `isPreparing` connects the stages. A failure
 * leaves the world uninitialized until another map is loaded, and each load first tears down the
 * map before it.
 */
#include "botlib/aas/lifecycle.h"

#include "botlib/aas/cluster/clusters.h"
#include "botlib/aas/debug/draw.h"
#include "botlib/aas/entities.h"
#include "botlib/aas/file/nav_file.h"
#include "botlib/aas/links.h"
#include "botlib/aas/map_entities.h"
#include "botlib/aas/physics/settings.h"
#include "botlib/aas/reach/calculation.h"
#include "botlib/aas/reach/optimize.h"
#include "botlib/aas/route/alternatives.h"
#include "botlib/aas/route/cache.h"
#include "botlib/aas/route/cache_file.h"
#include "botlib/aas/route/routing.h"
#include "botlib/aas/world.h"
#include "botlib/variables.h"

namespace {

/// A variable that asks for something to be done once.
struct Request {
    std::string_view variable;
    void (*serve)();
    bool needsDeveloper;
};

constexpr Request REQUESTS[] = {
    {"showcacheupdates", AAS_PrintCacheStats, true},
    {"showmemoryusage", BotMem_ReportUsage, true},
    {"memorydump", BotMem_DumpLabels, true},
    {"saveroutingcache", AAS_WriteRouteCacheFile, false},
};

/// From a map's load until it is initialized, or has failed to be.
bool isPreparing = false;

void ServeRequests() {
    for (const Request& request : REQUESTS) {
        // Without developer mode the variable keeps its value, so the request is served once the
        // mode is on.
        if ((request.needsDeveloper && !botlib.developer) || BotVar_GetNumber(request.variable) == 0) continue;
        request.serve();
        BotVar_Set(request.variable, "0");
    }
}

/// Frees the lumps and all that was made from them.
void UnloadMap() {
    // Stops a preparation that is still under way from going on in the next frame with freed
    // lumps.
    isPreparing = false;
    AAS_EndReachability();
    AAS_AltRouteTeardown();
    AAS_RoutingTeardown();
    // Only the links go. The entity records outlive the map, and updates link them again in the
    // next one.
    AAS_ClearEntityLinks();
    AAS_FreeAreaEntityLists();
    AAS_FreeMapEntities();
    AAS_FreeAASData();
}

botlibError_t AAS_WorldLoadFiles(std::string_view mapName) {
    aasworld.mapName = mapName;
    AAS_ReadMapEntities();
    const GamePath path = Formatted<MAX_ZXPATH>("maps/%s.aas", mapName);
    if (const botlibError_t error = AAS_ReadNavFile(path)) return error;
    BotPrint(BOTPRINT_MESSAGE, "loaded %s\n", path);
    // Set only after a successful read; SaveWorld writes back to this path.
    aasworld.fileName = path;
    return BOTERR_NONE;
}

void SaveWorld() {
    // Comes before the write, so that the file holds the optimized world.
    if (BotVar_EnsureNumber("aasoptimize", "0") != 0) AAS_OptimizeWorld();
    if (AAS_WriteNavFile(aasworld.fileName)) {
        BotPrint(BOTPRINT_MESSAGE, "%s written successfully\n", aasworld.fileName);
    } else {
        BotPrint(BOTPRINT_ERROR, "couldn't write %s\n", aasworld.fileName);
    }
}

void AAS_MarkInitialized() {
    aasworld.initialized = true;
    BotPrint(BOTPRINT_MESSAGE, "AAS initialized.\n");
}

void AAS_WorldFinishInit() {
    if (!AAS_BuildClusters()) return;
    // Routing is set up after the save, and so works on the lumps as SaveWorld left them.
    if (aasworld.needsSaving || BotVar_GetNumber("forcewrite") != 0) SaveWorld();
    if (AAS_RoutingSetup()) AAS_MarkInitialized();
}

void AAS_ContinueInitIfReady() {
    // A step returns true while there is more to do. Outside a preparation none is taken.
    if (!isPreparing || AAS_ReachabilityStep()) return;
    // Cleared before the outcome is known, so a failure is not tried again every frame.
    isPreparing = false;
    AAS_WorldFinishInit();
}

}  // namespace

botlibError_t AAS_WorldSetup() {
    BotVar_Ensure("saveroutingcache", "0");
    AAS_SetupEntities();
    return BOTERR_NONE;
}

void AAS_WorldShutdown() {
    UnloadMap();
    AAS_FreeEntities();
    // After UnloadMap and AAS_FreeEntities, which still release links.
    AAS_FreeLinkHeap();
    AAS_ClearDebugLines();
    AAS_ClearPolygons();
    aasworld = {};
    botlib.time = 0;
    BotPrint(BOTPRINT_MESSAGE, "AAS shutdown.\n");
}

botlibError_t AAS_WorldLoadMap(std::optional<std::string_view> mapName) {
    // Without a name the current map stays as it is, and the call counts as a success.
    if (!mapName) return BOTERR_NONE;
    UnloadMap();
    if (const botlibError_t error = AAS_WorldLoadFiles(*mapName)) return error;
    AAS_LoadPhysicsSettings();
    AAS_InitLinkHeap();
    AAS_InitAreaEntityLists();
    AAS_BeginReachability();
    AAS_AltRouteSetup();
    // Reached only when the files were read, so frames after a failed load do no work on it.
    isPreparing = true;
    return BOTERR_NONE;
}

void AAS_WorldStartFrame() {
    // Has to precede the marking, which would otherwise make every entity stale and cost it its
    // links.
    AAS_UnlinkStaleEntities();
    AAS_MarkEntitiesStale();
    AAS_ContinueInitIfReady();
    ServeRequests();
}
