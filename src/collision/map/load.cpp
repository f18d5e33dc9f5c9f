/*
 * Puts a map file in the place of the current map. Each load empties the shared `cm`, fills it
 * from the lumps, floods the areas and stores the checksum. A guard empties it again if one of
 * those steps raises an error.
 */
#include "collision/map.h"

#include "base/checksum.h"
#include "base/scope_guard.h"
#include "collision/areas.h"
#include "collision/map/lumps.h"
#include "collision/map/records.h"
#include "collision/patch/debug.h"
#include "core/cvar.h"
#include "core/error.h"
#include "filesystem/whole_file.h"

namespace {

constexpr CvarDefinition CVARS[] = {
    {&cmVars.noAreas, "cm_noAreas", "0", CVAR_CHEAT_PROTECT},
    {&cmVars.noCurves, "cm_noCurves", "0", CVAR_CHEAT_PROTECT},
    {&cmVars.playerCurveClip, "cm_playerCurveClip", "1", CVAR_SETTING | CVAR_CHEAT_PROTECT},
};

}  // namespace

int32_t CM_LoadMap(std::string_view name, bool clientLoad) {
    if (name.empty()) Com_RaiseError(ERR_DROP, "%s: NULL name", __func__);
    Cvar_Register(CVARS);
    Com_DevPrint("%s( '%s', %i )\n", __func__, name, clientLoad);
    // `cm.name` is set after a server's load alone, so a map that a client loaded for itself is
    // read again.
    if (clientLoad && cm.name == name) return cm.checksum;

    CM_ResetMap();
    const FileBuffer file = FS_ReadFile(name);
    if (!file) Com_RaiseError(ERR_DROP, "%s: couldn't load %s", __func__, name);
    CM_LoadMapFromBytes(name, file.bytes());
    if (!clientLoad) cm.name = name;
    return cm.checksum;
}

int32_t CM_LoadMapFromBytes(std::string_view name, Bytes file) {
    CM_ResetMap();
    // Recovery from the error runs the modules' shutdown, which must not meet half a map.
    ScopeGuard discard(CM_ResetMap);
    // The reset above has nulled the pointers in `cmVars`, so they are registered here even when
    // `CM_LoadMap` has just done so.
    Cvar_Register(CVARS);
    CMod_LoadLumps(MapFile("CM_LoadMap", name, file));
    CM_FloodAreas();
    cm.checksum = static_cast<int32_t>(Com_MD4Checksum32(file));
    discard.dismiss();
    return cm.checksum;
}

void CM_ResetMap() {
    cm = {};
    cmVars = {};
    CM_BoxModelHandle({}, false);
    CM_ResetPatchDebug();
}

std::string_view CM_EntityText() { return cm.entityText; }
