/*
 * Builds the table of functions through which the bot library reaches the server. Services whose
 * signatures already fit are entered directly; the others go through small adapters that convert
 * traces, shorten text or check arguments first. No state is kept here. Debug lines and polygons
 * share one pool, and so also one function to free them.
 */
#include "server/bots/host.h"

#include "collision/map.h"
#include "core/error.h"
#include "core/hunk.h"
#include "core/zone.h"
#include "filesystem/file.h"
#include "platform/system.h"
#include "server/bots/debug_polygons.h"
#include "server/clients/client_commands.h"
#include "server/clients/slots.h"
#include "server/world/trace.h"

namespace {

constexpr int32_t PASS_NO_ENTITY = -1;

void SV_BotPrint(botlib_print_type kind, std::string_view fullText) {
    // Shorter text passes whole; longer text is cut to `MAX_BOT_PRINT_CHARS - 1` characters.
    const std::string_view text = fullText.substr(0, MAX_BOT_PRINT_CHARS - 1);
    switch (kind) {
        // The text is an argument and not the format, so that a percent sign in it prints as it
        // is.
        case BOTPRINT_MESSAGE: return Com_Print("%s", text);
        case BOTPRINT_WARNING: return Com_Print("^3Warning: %s", text);
        case BOTPRINT_ERROR: return Com_Print("^1Error: %s", text);
        case BOTPRINT_FATAL: return Com_Print("^1Fatal: %s", text);
        // Of all the kinds, this one alone raises an error; a fatal message is merely printed.
        case BOTPRINT_EXIT: Com_RaiseError(ERR_DROP, "^1Exit: %s", text);
    }
    Com_Print("unknown print type\n");
}

botlib_trace_t SV_BotTraceBox(Vec3 start, const Bounds& box, Vec3 end, int passEntity, int contentMask) {
    return BotTraceOf(SV_WorldTrace(start, box, end, passEntity, contentMask, false));
}

botlib_trace_t SV_BotTraceEntity(Vec3 start, const Bounds& box, Vec3 end, int entity, int contentMask) {
    return BotTraceOf(SV_TraceEntity(start, box, end, entity, contentMask, false));
}

int SV_BotContents(Vec3 point) { return SV_ContentsAtPoint(point, PASS_NO_ENTITY); }

Bounds SV_BotModelBounds(int model, Vec3 angles) {
    return Bounds_Turnable(CM_GetModelBounds(CM_InlineModel(model)), angles);
}

void SV_BotClientCommand(int clientNumber, std::string_view text) {
    // A number without a slot, or a client that is not connected, is ignored without a message.
    if (svClient_t* client = SV_FindSlot(clientNumber); client && client->isConnected())
        SV_RunClientCommand(*client, text);
}

// The tag marks the block as the library's; it is released through the ordinary Z_Free.
void* SV_BotZoneAlloc(int64_t size) { return Z_TagMalloc(size, TAG_BOTLIB); }
void SV_BotZoneFree(void* block) { Z_Free(block); }

/// What lies beyond the mark belongs to the client, which drops it whenever it likes.
void* SV_Bot_HunkAlloc(int64_t size) {
    if (Hunk_HasMark()) Com_RaiseError(ERR_DROP, "SV_Bot_HunkAlloc: Alloc with marks already set");
    return Hunk_Alloc(size, HUNK_HIGH);
}

/// The library names its files after the map.
int64_t OpenFile(std::string_view name, fsHandle_t& handle, fsOpenMode_t mode) {
    // Any mode but reading needs leave to write, unless the name is empty. The check runs last, so
    // a read does not trigger it.
    const bool isRefused = mode != FSOM_READ && !name.empty() && !FS_CheckGameFileWritable("SV_BotOpenFile", name);
    const OpenedFile file = isRefused ? OpenedFile{} : FSH_FOpenFile(name, mode);
    // Written after a refusal too, from a default `OpenedFile`, so the caller is not left with an
    // old handle.
    handle = file.handle;
    return file.length;
}

int SeekFile(fsHandle_t handle, int64_t offset, fsSeekOrigin_t origin) {
    // FS_Seek takes 32 bits. Without this test, 3000000000 would be cast to -1294967296 and seek
    // backwards.
    if (offset < INT32_MIN || offset > INT32_MAX) return -1;
    // The library gets 0 or -1, whatever FS_Seek itself returns.
    return FS_Seek(handle, static_cast<int32_t>(offset), origin) < 0 ? -1 : 0;
}

}  // namespace

botlib_host_t SV_BotHostServices() {
    // Designated initializers must follow the order in which `botlib_host_t` declares its members,
    // so a new service goes in the same place in both.
    return {
        .print = SV_BotPrint,
        .traceBox = SV_BotTraceBox,
        .traceEntity = SV_BotTraceEntity,
        .pointContents = SV_BotContents,
        .inPvs = SV_PointsInPvs,
        .bspEntityText = CM_EntityText,
        .bspModelBounds = SV_BotModelBounds,
        .clientCommand = SV_BotClientCommand,
        .zoneAlloc = SV_BotZoneAlloc,
        .zoneFree = SV_BotZoneFree,
        .zoneAvailable = Z_AvailableMemory,
        .hunkAlloc = SV_Bot_HunkAlloc,
        .fileOpen = OpenFile,
        .fileRead = FS_Read,
        .fileWrite = FS_Write,
        .fileClose = FS_CloseHandle,
        .fileSeek = SeekFile,
        .debugLineNew = SV_BotDebugLineNew,
        .debugLineFree = SV_BotDebugPolygonFree,
        .debugLineSet = SV_BotDebugLineSet,
        .debugPolygonNew = SV_BotDebugPolygonNew,
        .debugPolygonFree = SV_BotDebugPolygonFree,
        .milliseconds = Sys_ElapsedMsec,
    };
}
