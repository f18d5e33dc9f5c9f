/*
 * Serves the system calls of the game module through one switch over the call number. Where a
 * function's parameters match the call's arguments, ForwardSyscall does the conversion; calls that
 * must check a buffer or count first, or that have optional outputs, read SyscallArgs themselves,
 * with arguments numbered from 1. A number without a case goes on to the bot library's dispatcher,
 * and if that does not know it either, or there is no library, the call is a drop error.
 */
#include "server/game/syscalls.h"

#include "api/game_calls.h"
#include "base/rotation.h"
#include "collision/areas.h"
#include "collision/map.h"
#include "core/command_args.h"
#include "core/cvar.h"
#include "core/cvar_export.h"
#include "core/error.h"
#include "platform/system.h"
#include "server/bots/debug_polygons.h"
#include "server/bots/library.h"
#include "server/bots/slots.h"
#include "server/clients/drop.h"
#include "server/clients/messages.h"
#include "server/clients/server_commands.h"
#include "server/clients/slots.h"
#include "server/game/bot_syscalls.h"
#include "server/game/entities.h"
#include "server/level/configstrings.h"
#include "server/world/sectors.h"
#include "server/world/trace.h"
#include "vm/common_calls.h"
#include "vm/forward.h"

namespace {

constexpr int32_t ALL_CLIENTS = -1;

constexpr ModuleExtension EXTENSIONS[] = {{"SVF_SELF_PORTAL2_VXE", SVF_SELF_PORTAL2_VXE}};

// A number without a slot is ignored. The reason may be missing and is passed on as such.
void DropClient(int32_t clientNumber, std::optional<std::string_view> reason) {
    if (svClient_t* client = SV_FindSlot(clientNumber)) SV_DisconnectSlot(*client, reason);
}

void SendServerCommand(int32_t clientNumber, std::string_view text) {
    svClient_t* client = SV_FindSlot(clientNumber);
    // A null slot addresses everyone, so a number that merely has no slot must stop here: -1 sends
    // to all, while another number without a slot sends nothing. The text goes in as an argument
    // to "%s", so percent signs in it are not taken as formatting.
    if (client || clientNumber == ALL_CLIENTS) SV_SendCommandText(client, "%s", text);
}

// A null pointer from the module arrives as an empty optional. It is replaced here because
// SV_SetConfigstring takes a text, not an optional.
void SetConfigstring(int32_t index, std::optional<std::string_view> text) {
    SV_SetConfigstring(index, text.value_or(""));
}
void SetUserinfo(int32_t client, std::optional<std::string_view> text) { SV_SetUserinfo(client, text.value_or("")); }

int64_t GetConfigstring(const SyscallArgs& args) {
    // Argument 2 is the buffer and argument 3 its size. A buffer without room is refused before
    // the configstring is looked up.
    if (args.buffer(2).empty()) Com_RaiseError(ERR_DROP, "SV_GetConfigstring: bufferSize == %i", args.integer(3));
    args.copyText(2, SV_GetConfigstring(args.integer(1)));
    return 0;
}

int64_t GetUserinfo(const SyscallArgs& args) {
    if (args.buffer(2).empty()) Com_RaiseError(ERR_DROP, "SV_GetUserinfo: bufferSize == %i", args.integer(3));
    args.copyText(2, SV_GetUserinfo(args.integer(1)));
    return 0;
}

int64_t GetServerinfo(const SyscallArgs& args) {
    if (args.buffer(1).empty()) Com_RaiseError(ERR_DROP, "SV_GetServerinfo: bufferSize == %i", args.integer(2));
    // In any other run state the string is built from the cvars marked CVAR_SERVERINFO instead of
    // being read from the configstring.
    const bool published = svLevel.runState == SVRS_GAME;
    args.copyText(1, published ? SV_GetConfigstring(CONFIGSTRING_SERVERINFO) : Cvar_BuildInfoString(CVAR_SERVERINFO));
    return 0;
}

// Unlike DropClient, this raises an error for a number without a slot, because the module expects
// `command` to be filled in.
void GetUsercmd(int32_t clientNumber, usercmd_t& command) {
    const svClient_t* client = SV_FindSlot(clientNumber);
    if (!client) Com_RaiseError(ERR_DROP, "SV_GetUsercmd: bad clientNum:%i", clientNumber);
    command = client->lastUsercmd;
}

// The cursor lives in svLevel and moves on with each call, even when the buffer is empty and the
// token is not copied.
bool NextEntityToken(std::span<char> buffer) {
    const std::string_view token = Com_ScanToken(svLevel.entityTextCursor);
    if (!buffer.empty()) Zx_strncpyz(buffer, token);
    // False only when the text has ended and gave no token. An empty token before the end still
    // counts, and so does a last token that is read together with the end.
    return !svLevel.entityTextCursor.ended || !token.empty();
}

void SetBrushModel(gameEntity_t& entity, std::optional<std::string_view> name) {
    if (!name) Com_RaiseError(ERR_DROP, "SV_SetBrushModel: NULL");
    if (!name->starts_with('*')) Com_RaiseError(ERR_DROP, "SV_SetBrushModel: %s isn't a brush model", *name);
    // The digits after the asterisk are the inline model's number: "*3" sets modelindex to 3 and
    // takes the bounds of inline model 3.
    entity.s.modelindex = ParseInt(name->substr(1));
    const Bounds bounds = CM_GetModelBounds(CM_InlineModel(entity.s.modelindex));
    entity.boundsMin = bounds.mins;
    entity.boundsMax = bounds.maxs;
    entity.isBrushModel = true;
    entity.contentMask = CFLAG_ANY;
    // Linking comes last, when the bounds and contents that belong to the new model are already in
    // place.
    SV_LinkEntity(&entity);
}

// The shape is a template parameter so that both versions keep the parameter list that
// ForwardSyscall fills from the call. A missing corner becomes the zero vector on its own, so
// without both the trace is that of a point. The vectors are copies, so `result` may overlap the
// memory they came from.
template <bool Capsule>
void Trace(traceResult_t& result, Vec3 start, std::optional<Vec3> mins, std::optional<Vec3> maxs, Vec3 end,
           int32_t passEntity, int32_t contentMask) {
    result =
        SV_WorldTrace(start, {mins.value_or(Vec3{}), maxs.value_or(Vec3{})}, end, passEntity, contentMask, Capsule);
}

template <bool Capsule>
bool Contact(const Bounds& box, const gameEntity_t& entity) {
    return SV_EntityContact(box, entity, Capsule);
}

void AdjustPortal(const gameEntity_t* entity, bool open) {
    const svEntity_t& info = SV_SvEntityForGentity(entity);
    // An `area2` of -1 means that the entity has no second area, and so no portal between two
    // areas to open or close. An entity recorded in areas 2 and 3 changes the connection between
    // those two.
    if (info.area2 != -1) CM_AdjustAreaPortalState(info.area, info.area2, open);
}

int64_t CreateDebugPolygon(const SyscallArgs& args) {
    const int32_t count = args.integer(2);
    // The count is checked before it is used to map the array of points. A bad one gives 0 instead
    // of a drop error.
    if (!IsRange(0, count, MAX_DEBUG_POLYGON_POINTS)) return 0;
    return SV_BotDebugPolygonNew(args.integer(1), args.array<Vec3>(3, count));
}

void MultiplyMatrices(const Mat3& a, const Mat3& b, Mat3& product) { product = Mat3_Product(a, b); }
// `direction` is a copy, so the module may pass the same vector for input and output.
void FindPerpendicular(Vec3& perpendicular, Vec3 direction) { perpendicular = Vec3_AnyPerpendicular(direction); }

int64_t WriteAngleVectors(const SyscallArgs& args) {
    // The three vectors are complete before the first one is written, so an output may share
    // memory with the angles. Each output may be left out by the module.
    const ViewVectors vectors = Angles_ToVectors(args.read<Vec3>(1));
    args.writeOptional(2, vectors.forward);
    args.writeOptional(3, vectors.right);
    args.writeOptional(4, vectors.up);
    return 0;
}

// The result tells whether there was a command, apart from its text, so an empty command is still
// true. Without room in the buffer nothing is copied, but the result is the same.
bool TakeBotServerCommand(int32_t clientNumber, std::span<char> buffer) {
    const std::optional<std::string_view> command = SV_BotNextReliableCommand(clientNumber);
    if (command && !buffer.empty()) Zx_strncpyz(buffer, *command);
    return command.has_value();
}

// A number without a slot is ignored, as in DropClient.
void RunBotUserCommand(int32_t clientNumber, const usercmd_t& command) {
    if (svClient_t* client = SV_FindSlot(clientNumber)) SV_ApplyBotCommand(*client, command);
}

int64_t DispatchToBotLibrary(const SyscallArgs& args) {
    const botlib_api_t* library = SV_BotLibrary();
    // A missing library and a number unknown to the library both leave `result` empty, so bot
    // calls made without a library end in the same error as unknown ones.
    const std::optional<int64_t> result = library ? SV_DispatchBotTrap(args, *library) : std::nullopt;
    if (!result) Com_RaiseError(ERR_DROP, "Bad game system trap: %ld", args.number());
    return *result;
}

}  // namespace

int64_t SV_DispatchGameTrap(const SyscallArgs& args) {
    // The cast keeps numbers that have no enumerator, and these reach the default case.
    switch (static_cast<gameTrap_t>(args.number())) {
        case gameTrap_t::Print: return Syscall_Print(args);
        // There is no return here, so this case relies on Syscall_Error not coming back; control
        // would otherwise run on into Milliseconds.
        case gameTrap_t::Error: Syscall_Error(args);
        case gameTrap_t::Milliseconds: return Sys_ElapsedMsec();
        case gameTrap_t::RealTime: return Syscall_RealTime(args);
        case gameTrap_t::QueryExtension: return Syscall_QueryExtension(args, EXTENSIONS);

        // The hidden flags come from the calling instance and go with the calls that register,
        // update or read a cvar. SetCvar takes none.
        case gameTrap_t::RegisterCvar: return Syscall_RegisterCvar(args, args.vm().hiddenCvarFlags);
        case gameTrap_t::UpdateCvar: return Syscall_UpdateCvar(args, args.vm().hiddenCvarFlags);
        case gameTrap_t::SetCvar: return Syscall_SetCvar(args);
        case gameTrap_t::CvarInteger: return Syscall_CvarInteger(args, args.vm().hiddenCvarFlags);
        case gameTrap_t::CvarString: return Syscall_CvarString(args, args.vm().hiddenCvarFlags);
        case gameTrap_t::ArgCount: return Cmd_ArgCount();
        case gameTrap_t::Arg: return Syscall_Arg(args);
        case gameTrap_t::CommandText: return Syscall_CommandText(args);

        // Handles belong to FSOWNER_GAME, the owner whose files SV_GameModuleShutdown closes. A
        // new call that works on a handle has to pass the same owner.
        case gameTrap_t::OpenFile: return Syscall_OpenFile(args, FSOWNER_GAME);
        // A read of length 0 returns at once, so neither its handle nor its buffer is looked at.
        case gameTrap_t::ReadFile: return args.integer(3) == 0 ? 0 : Syscall_ReadFile(args, FSOWNER_GAME);
        case gameTrap_t::WriteFile: return Syscall_WriteFile(args, FSOWNER_GAME);
        case gameTrap_t::SeekFile: return Syscall_SeekFile(args, FSOWNER_GAME);
        case gameTrap_t::CloseFile: return Syscall_CloseFile(args, FSOWNER_GAME);
        case gameTrap_t::ListFiles: return Syscall_FileList(args);

        case gameTrap_t::DropClient: return ForwardSyscall(args, DropClient);
        case gameTrap_t::ServerCommand: return ForwardSyscall(args, SendServerCommand);
        case gameTrap_t::SetConfigstring: return ForwardSyscall(args, SetConfigstring);
        case gameTrap_t::GetConfigstring: return GetConfigstring(args);
        case gameTrap_t::SetUserinfo: return ForwardSyscall(args, SetUserinfo);
        case gameTrap_t::GetUserinfo: return GetUserinfo(args);
        case gameTrap_t::GetServerinfo: return GetServerinfo(args);
        case gameTrap_t::GetUsercmd: return ForwardSyscall(args, GetUsercmd);

        case gameTrap_t::LocateGameData: SV_LocateGameData(args); return 0;
        case gameTrap_t::NextEntityToken: return ForwardSyscall(args, NextEntityToken);
        case gameTrap_t::SetBrushModel: return ForwardSyscall(args, SetBrushModel);
        case gameTrap_t::LinkEntity: return ForwardSyscall(args, SV_LinkEntity);
        case gameTrap_t::UnlinkEntity: return ForwardSyscall(args, SV_UnlinkEntity);
        case gameTrap_t::EntitiesInBox: return ForwardSyscall(args, SV_EntitiesInBox);
        case gameTrap_t::Trace: return ForwardSyscall(args, Trace<false>);
        case gameTrap_t::TraceCapsule: return ForwardSyscall(args, Trace<true>);
        case gameTrap_t::EntityContact: return ForwardSyscall(args, Contact<false>);
        case gameTrap_t::EntityContactCapsule: return ForwardSyscall(args, Contact<true>);
        case gameTrap_t::PointContents: return ForwardSyscall(args, SV_ContentsAtPoint);
        case gameTrap_t::InPvs: return ForwardSyscall(args, SV_PointsInPvs);
        case gameTrap_t::InPvsIgnoringPortals: return ForwardSyscall(args, SV_PointsInPvsIgnoringPortals);
        case gameTrap_t::AdjustAreaPortalState: return ForwardSyscall(args, AdjustPortal);
        case gameTrap_t::AreasConnected: return ForwardSyscall(args, CM_AreasLinked);
        case gameTrap_t::DebugPolygonCreate: return CreateDebugPolygon(args);
        case gameTrap_t::DebugPolygonDelete: return ForwardSyscall(args, SV_BotDebugPolygonFree);

        case gameTrap_t::FillBytes: return Syscall_FillBytes(args);
        case gameTrap_t::CopyBytes: return Syscall_CopyBytes(args);
        case gameTrap_t::CopyString: return Syscall_CopyString(args);
        case gameTrap_t::Sin: return Syscall_Sin(args);
        case gameTrap_t::Cos: return Syscall_Cos(args);
        case gameTrap_t::Atan2: return Syscall_Atan2(args);
        case gameTrap_t::Sqrt: return Syscall_Sqrt(args);
        case gameTrap_t::Floor: return Syscall_Floor(args);
        case gameTrap_t::Ceil: return Syscall_Ceil(args);
        case gameTrap_t::SnapVector: return Syscall_SnapVector(args);
        case gameTrap_t::MatrixProduct: return ForwardSyscall(args, MultiplyMatrices);
        case gameTrap_t::AngleVectors: return WriteAngleVectors(args);
        case gameTrap_t::PerpendicularVector: return ForwardSyscall(args, FindPerpendicular);
        case gameTrap_t::FormatInteger: return Syscall_FormatInteger(args);
        case gameTrap_t::FormatFloat: return Syscall_FormatFloat(args);

        case gameTrap_t::BotLibSetup: return SV_BotLibSetup();
        case gameTrap_t::BotLibTeardown: return SV_BotLibTeardown();
        case gameTrap_t::TakeBotSlot: return SV_BotTakeSlot();
        case gameTrap_t::FreeBotSlot: return ForwardSyscall(args, SV_BotFreeClient);
        case gameTrap_t::BotSnapshotEntity: return ForwardSyscall(args, SV_BotSnapshotEntity);
        case gameTrap_t::BotServerCommand: return ForwardSyscall(args, TakeBotServerCommand);
        case gameTrap_t::BotUserCommand: return ForwardSyscall(args, RunBotUserCommand);
        // The bot library comes last, so a number with a case above never reaches it.
        default: return DispatchToBotLibrary(args);
    }
}
