/*
 * Answers the system calls of the user-interface module. CL_DispatchUITrap switches on the call's
 * number and hands the arguments to a shared Syscall_ handler, to an engine function through
 * ForwardSyscall, or to a helper of this file where the module needs its own treatment. Numbers
 * without a case pass on to the server browser's dispatcher, and one that is unknown there too
 * raises a drop error.
 */
#include "client/ui/syscalls.h"

#include "api/ui_calls.h"
#include "client/browser/syscalls.h"
#include "client/connection/connection.h"
#include "client/film/cinematic.h"
#include "client/input/bindings.h"
#include "client/input/edit_field.h"
#include "client/input/key_events.h"
#include "client/input/key_names.h"
#include "client/level.h"
#include "client/modules/shared_calls.h"
#include "client/screen/renderer.h"
#include "client/screen/screen.h"
#include "client/state.h"
#include "core/command_args.h"
#include "core/command_buffer.h"
#include "core/cvar.h"
#include "core/cvar_export.h"
#include "core/hunk.h"
#include "platform/clipboard.h"
#include "platform/system.h"
#include "vm/common_calls.h"
#include "vm/forward.h"

namespace {

using enum uiTrap_t;

void CopyVisibleInfo(cvarFlags flags, std::span<char> out) {
    if (!out.empty()) Cvar_CopyInfoString(flags, out);
}

// The first three match as prefixes, so "vid_restart fast" counts as well, while "quit" must stand
// alone.
bool WouldUnloadModule(std::string_view command) {
    return command.starts_with("snd_restart") || command.starts_with("vid_restart") ||
           command.starts_with("disconnect") || command == "quit";
}

// With EXEC_NOW such a command would run inside the module's own system call and could take the
// module away before that call returns. It goes into the command buffer instead, and the call
// returns first. Other commands, and other ways of execution, reach the shared handler unchanged.
int64_t RunCommandText(const SyscallArgs& args) {
    const std::string_view command = args.optionalText(2).value_or("");
    if (args.integer(1) != EXEC_NOW || !WouldUnloadModule(command)) return Syscall_CommandText(args);
    // Eleven characters just hold "vid_restart" or "snd_restart". Arguments after them are cut
    // from the message but stay in the inserted text.
    Com_Print("^3turning EXEC_NOW '%.11s' into EXEC_INSERT\n", command);
    Cbuf_InsertText(command);
    return 0;
}

int64_t CopyClipboard(const SyscallArgs& args) {
    args.copyText(1, Sys_GetClipboardText());
    return 0;
}

// The state and the server name come from cls, which lasts across connections; the packet count,
// client number and server message belong to the connection in clConn.
void DescribeConnection(uiClientState_t& out) {
    out.connState = cls.state;
    out.connectPacketCount = clConn.connectPacketCount;
    out.clientNum = clConn.clientNum;
    out.servername = cls.servername.view();
    out.reserved.clear();
    out.serverMessage = clConn.serverMessage;
}

// An index out of range gives false and leaves the buffer untouched. A string whose offset is 0
// also gives false, but by then the copy has been made. With an empty buffer the copy is left out
// and the answer still holds, so a caller can merely ask whether the string is set.
bool CopyConfigstring(int32_t index, std::span<char> out) {
    if (!IsIndex(index, MAX_CONFIGSTRINGS)) return false;
    if (!out.empty()) Zx_strncpyz(out, cl.gameState[index]);
    return cl.gameState.offsets[index] != 0;
}

int64_t StartCinematic(const SyscallArgs& args) {
    Com_DevPrint("UI_CIN_PlayCinematic\n");
    return ForwardSyscall(args, CIN_PlayCinematic);
}

// The optional separates a call that the browser does not know from one that it answered with 0;
// only the first is an error.
int64_t DispatchToBrowser(const SyscallArgs& args) {
    const std::optional<int64_t> result = CL_DispatchBrowserTrap(args);
    if (!result) Com_RaiseError(ERR_DROP, "Bad UI system trap: %ld", args.number());
    return *result;
}

// The call numbers that QueryExtension works from, given in the field order of ClientExtensions.
// Both need a case in the switch below.
constexpr ClientExtensions EXTENSIONS{static_cast<int32_t>(AddRefEntityTimed), static_cast<int32_t>(AddLinearLight)};

}  // namespace

int64_t CL_DispatchUITrap(const SyscallArgs& args) {
    switch (static_cast<uiTrap_t>(args.number())) {
        case Error: Syscall_Error(args);
        case Print: return Syscall_Print(args);
        case Milliseconds: return Sys_ElapsedMsec();
        case RealTime: return Syscall_RealTime(args);
        case FreeMemory: return Hunk_FreeSpace();
        // The update can call the module again while this call of its own is still open;
        // SCR_UpdateScreen limits that nesting with updateDepth.
        case UpdateScreen: return ForwardSyscall(args, SCR_UpdateScreen);
        case QueryExtension: return Syscall_QueryClientExtension(args, EXTENSIONS);
        // Accepted without effect. Lacking this case, the number would go on to the browser's
        // dispatcher.
        case Reserved: return 0;

        // CVAR_HIDDEN_FROM_MODULES goes to the handlers that bind or read a single variable, so
        // that they can tell which ones, such as rconPassword, were registered with it.
        case RegisterCvar: return Syscall_RegisterCvar(args, CVAR_HIDDEN_FROM_MODULES);
        case CreateCvar: return Syscall_CreateCvar(args, CVAR_HIDDEN_FROM_MODULES);
        case UpdateCvar: return Syscall_UpdateCvar(args, CVAR_HIDDEN_FROM_MODULES);
        case SetCvar: return Syscall_SetCvar(args);
        case SetCvarFloat: return Syscall_SetCvarFloat(args);
        // ForwardSyscall is given the function itself, so a change to that function's parameters
        // also changes what the module has to pass.
        case ResetCvar: return ForwardSyscall(args, Cvar_UserReset);
        case CvarFloat: return Syscall_CvarFloat(args, CVAR_HIDDEN_FROM_MODULES);
        case CvarString: return Syscall_CvarString(args, CVAR_HIDDEN_FROM_MODULES);
        case CvarInfoString: return ForwardSyscall(args, CopyVisibleInfo);
        case ArgCount: return Cmd_ArgCount();
        case Arg: return Syscall_Arg(args);
        case CommandText: return RunCommandText(args);

        // The file calls name FSOWNER_UI, the same owner whose handles RequireKnownVersion closes
        // when it turns a module down.
        case OpenFile: return Syscall_OpenFile(args, FSOWNER_UI);
        // The module gets 0 whatever came of the read, whereas the result of WriteFile is passed
        // on.
        case ReadFile: Syscall_ReadFile(args, FSOWNER_UI); return 0;
        case WriteFile: return Syscall_WriteFile(args, FSOWNER_UI);
        case SeekFile: return Syscall_SeekFile(args, FSOWNER_UI);
        case CloseFile: return Syscall_CloseFile(args, FSOWNER_UI);
        case uiTrap_t::ListFiles: return Syscall_FileList(args);

        case RegisterModel: return Syscall_RegisterModel(args);
        case RegisterSkin: return Syscall_RegisterSkin(args);
        case RegisterShaderNoMipmaps: return ForwardSyscall(args, re.RegisterShaderNoMipmaps);
        case RegisterFont: return ForwardSyscall(args, re.RegisterFont);
        case RemapShader: return ForwardSyscall(args, re.RemapShader);
        case NewScene: return ForwardSyscall(args, re.NewScene);
        case AddRefEntity: return Syscall_AddRefEntity(args, false);
        case AddRefEntityTimed: return Syscall_AddRefEntity(args, true);
        // A single polygon uses the handler for several, with the count fixed at 1.
        case AddPoly: return Syscall_AddPolys(args, 1);
        case AddLight: return Syscall_AddLight(args, re.AddDlightToScene);
        case AddLinearLight: return Syscall_AddLinearLight(args);
        case RenderScene: return ForwardSyscall(args, re.RenderScene);
        case SetDrawColor: return ForwardSyscall(args, re.SetDrawColor);
        case DrawStretchPic: return ForwardSyscall(args, re.DrawStretchPic);
        case ModelBounds: return Syscall_ModelBounds(args);
        case InterpolateTag: ForwardSyscall(args, re.InterpolateTag); return 0;
        case GetDriverConfig: args.write(1, re.GetDriverConfig()); return 0;

        case RegisterSound: return Syscall_RegisterSound(args);
        case StartLocalSound: return ForwardSyscall(args, SND_StartLocalSound);
        case StartBackgroundTrack: return Syscall_StartBackgroundTrack(args);
        case StopBackgroundTrack: return ForwardSyscall(args, SND_StopBackgroundTrack);

        case KeyName: args.copyText(2, Key_KeynumToString(args.integer(1))); return 0;
        case GetBinding: args.copyText(2, Key_GetBoundCommand(args.integer(1))); return 0;
        case SetBinding: return ForwardSyscall(args, Key_SetBinding);
        case KeyIsDown: return ForwardSyscall(args, Key_IsDown);
        case GetOverstrikeMode: return Key_GetOverstrikeMode();
        case SetOverstrikeMode: return ForwardSyscall(args, Key_SetOverstrikeMode);
        case ReleaseAllKeys: return ForwardSyscall(args, Key_ReleaseAll);
        case GetKeyCapture: return Key_GetCaptureMask();
        case SetKeyCapture: return Syscall_SetKeyCapture(args);
        case GetClipboardText: return CopyClipboard(args);

        case GetClientState: return ForwardSyscall(args, DescribeConnection);
        case GetConfigstring: return ForwardSyscall(args, CopyConfigstring);

        case PlayCinematic: return StartCinematic(args);
        case StopCinematic: return ForwardSyscall(args, CIN_StopCinematic);
        case RunCinematic: return ForwardSyscall(args, CIN_RunCinematic);
        case DrawCinematic: return ForwardSyscall(args, CIN_DrawCinematic);
        case SetCinematicExtents: return ForwardSyscall(args, CIN_SetExtents);

        case Precomp_DefineGlobal: return ForwardSyscall(args, CL_ScriptLibrary().Precomp_DefineGlobal);
        case Precomp_OpenHandle: return ForwardSyscall(args, CL_ScriptLibrary().Precomp_OpenHandle);
        case Precomp_CloseHandle: return ForwardSyscall(args, CL_ScriptLibrary().Precomp_CloseHandle);
        case Precomp_HandleToken: return ForwardSyscall(args, CL_ScriptLibrary().Precomp_HandleToken);
        case Precomp_HandleFileLine: return Syscall_ScriptFileLine(args, CL_ScriptLibrary());

        case FillBytes: return Syscall_FillBytes(args);
        case CopyBytes: return Syscall_CopyBytes(args);
        case CopyString: return Syscall_CopyString(args);
        case Sin: return Syscall_Sin(args);
        case Cos: return Syscall_Cos(args);
        case Atan2: return Syscall_Atan2(args);
        case Sqrt: return Syscall_Sqrt(args);
        case Floor: return Syscall_Floor(args);
        case Ceil: return Syscall_Ceil(args);
        default: return DispatchToBrowser(args);
    }
}
