/*
 * Carries out the requests that the client-game module makes of the engine. CL_DispatchCgameTrap
 * switches on the trap number and passes the call to the engine function or shared handler for it.
 * ForwardSyscall serves calls whose arguments fit a function's parameters as they are, and small
 * adapters before the switch supply fixed flags, default missing corners or combine two steps.
 * Traps that need counts, buffers or null checks work on args directly. The value returned is the
 * module's result, with 0 where a trap has none to give.
 */
#include "client/cgame/syscalls.h"

#include "api/cgame_calls.h"
#include "client/cgame/services.h"
#include "client/connection/connection.h"
#include "client/connection/reliable.h"
#include "client/film/cinematic.h"
#include "client/input/bindings.h"
#include "client/input/key_events.h"
#include "client/level.h"
#include "client/modules/shared_calls.h"
#include "client/overlay/brushes.h"
#include "client/screen/renderer.h"
#include "client/screen/screen.h"
#include "client/state.h"
#include "collision/map.h"
#include "collision/trace.h"
#include "core/command.h"
#include "core/command_args.h"
#include "core/command_buffer.h"
#include "core/cvar.h"
#include "core/hunk.h"
#include "platform/system.h"
#include "vm/common_calls.h"
#include "vm/forward.h"

namespace {

using enum cgameTrap_t;

void LoadCollision(std::string_view path) {
    CM_LoadMap(path, true);
    CL_BuildBrushOverlays();
}

using OptionalCorner = std::optional<Vec3>;

// A corner the module leaves out counts as the zero vector. Without both, the box shrinks to a
// point and the sweep is a plain line trace; with only maxs of (8, 8, 8) it spans 0 to 8 on each
// axis.
Bounds BoxOf(OptionalCorner mins, OptionalCorner maxs) { return {mins.value_or(Vec3{}), maxs.value_or(Vec3{})}; }

// The shape is a template parameter and not an argument from the module, so each instantiation has
// just the parameters the trap passes and can go to ForwardSyscall as it is.
template <bool Capsule>
void Sweep(traceResult_t& result, Vec3 start, Vec3 end, OptionalCorner mins, OptionalCorner maxs, cmHandle_t model,
           int32_t contentMask) {
    result = CM_SweepBox(start, end, BoxOf(mins, maxs), model, contentMask, Capsule);
}

// Like Sweep, but against a model placed at origin and turned by angles. Those two follow the
// content mask in the trap's arguments, while the engine call takes the capsule flag last.
template <bool Capsule>
void SweepXform(traceResult_t& result, Vec3 start, Vec3 end, OptionalCorner mins, OptionalCorner maxs, cmHandle_t model,
                int32_t contentMask, Vec3 origin, Vec3 angles) {
    result = CM_SweepBoxXform(start, end, BoxOf(mins, maxs), model, contentMask, origin, angles, Capsule);
}

template <bool Capsule>
cmHandle_t TemporaryModel(const Bounds& box) {
    return CM_BoxModelHandle(box, Capsule);
}

// Read by hand because each array's length is in the argument before it: 1 gives the size of 2, 4
// that of 5, and 6 that of 7. Argument 3 is a single vector.
int64_t ClipMarks(const SyscallArgs& args) {
    const auto polygon = args.array<Vec3>(2, args.integer(1));
    const auto points = args.array<Vec3>(5, args.integer(4));
    const auto fragments = args.array<markFragment_t>(7, args.integer(6));
    return re.ClipMarkFragments(polygon, args.read<Vec3>(3), points, fragments);
}

// Without a sample the three outputs keep their old values and the result is false, so the module
// must check it before using them.
bool SampleLight(Vec3 point, Vec3& ambient, Vec3& directed, Vec3& direction) {
    const std::optional<LightSample> sample = re.SampleLightGrid(point);
    if (sample) std::tie(ambient, directed, direction) = std::tie(sample->ambient, sample->directed, sample->direction);
    return sample.has_value();
}

// The overlays must join the scene before it is rendered, or they would be missing from this
// picture.
void DrawScene(const sceneDef_t& scene) {
    CL_AddBrushOverlays();
    re.RenderScene(scene);
}

// Registers r_dlightMode with a default of 1 and a range from 1 to 2, which leaves 0 out.
void RequirePixelLights() { Cvar_Register({{{nullptr, "r_dlightMode", "1", 0, IntRange("1", "2")}}}); }

// Both values come from cl.snap, the snapshot that CL_GetSnapshot measures age against, so asking
// for this number next cannot raise its error for a number too high.
void TellNewestSnapshot(int32_t& number, int32_t& serverTime) {
    number = cl.snap.messageNum;
    serverTime = cl.snap.serverTime;
}

void StoreUserCmdValues(int32_t weapon, float sensitivity) {
    cl.cgameWeapon = weapon;
    cl.cgameSensitivity = sensitivity;
}

// The module's own table is searched first, and the shared one only if that gives 0. The result is
// 1 or 0, because || turns both into a bool.
int64_t LookUpExtension(const SyscallArgs& args) {
    // Optional traps are found by name, so each name must stay paired with the trap number that
    // the switch handles.
    static constexpr ModuleExtension OWN[] = {
        {"trap_R_ForceFixedDLights", static_cast<int32_t>(ForceFixedLights)},
        {"trap_IsRecordingDemo", static_cast<int32_t>(IsRecordingDemo)},
    };
    constexpr ClientExtensions SHARED{static_cast<int32_t>(AddRefEntityTimed), static_cast<int32_t>(AddLinearLight)};
    return Syscall_QueryExtension(args, OWN) || Syscall_QueryClientExtension(args, SHARED);
}

}  // namespace

int64_t CL_DispatchCgameTrap(const SyscallArgs& args) {
    switch (static_cast<cgameTrap_t>(args.number())) {
        case Print: return Syscall_Print(args);
        // No return follows, as Syscall_Error is relied on not to come back; otherwise control
        // would run on into Milliseconds.
        case Error: Syscall_Error(args);
        case Milliseconds: return Sys_ElapsedMsec();
        case RealTime: return Syscall_RealTime(args);
        case FreeMemory: return Hunk_FreeSpace();
        case UpdateScreen: return ForwardSyscall(args, SCR_UpdateScreen);
        case QueryExtension: return LookUpExtension(args);

        case RegisterCvar: return Syscall_RegisterCvar(args, CVAR_HIDDEN_FROM_MODULES);
        case UpdateCvar: return Syscall_UpdateCvar(args, CVAR_HIDDEN_FROM_MODULES);
        case SetCvar: return Syscall_SetCvar(args);
        case CvarString: return Syscall_CvarString(args, CVAR_HIDDEN_FROM_MODULES);
        case ArgCount: return Cmd_ArgCount();
        case Arg: return Syscall_Arg(args);
        // Joined from word 1 on, so the command's own name is left out.
        case Args: args.copyText(1, Cmd_JoinArgs(1)); return 0;
        case CommandText: Cbuf_AddText(args.text(1)); return 0;
        // Registered without an engine function, as the module handles the line itself when
        // CL_RelayCommandToCGame offers it.
        case AddCommand: Cmd_AddCommand(args.text(1), nullptr); return 0;
        case RemoveCommand: return ForwardSyscall(args, Cmd_DeleteModuleCommand);
        case ClientCommand: CL_QueueReliableCommand(args.text(1)); return 0;

        // The file traps act under FSOWNER_CGAME, the same owner that CL_StopCGame names when it
        // unloads the module.
        case OpenFile: return Syscall_OpenFile(args, FSOWNER_CGAME);
        case ReadFile: Syscall_ReadFile(args, FSOWNER_CGAME); return 0;
        case WriteFile: return Syscall_WriteFile(args, FSOWNER_CGAME);
        case SeekFile: return Syscall_SeekFile(args, FSOWNER_CGAME);
        case CloseFile: return Syscall_CloseFile(args, FSOWNER_CGAME);

        case LoadCollisionMap: return ForwardSyscall(args, LoadCollision);
        case InlineModelCount: return CM_InlineModelCount();
        case InlineModel: return ForwardSyscall(args, CM_InlineModel);
        case BoxModel: return ForwardSyscall(args, TemporaryModel<false>);
        case CapsuleModel: return ForwardSyscall(args, TemporaryModel<true>);
        case PointContents: return ForwardSyscall(args, CM_ContentsAtPoint);
        case PointContentsXform: return ForwardSyscall(args, CM_ContentsAtPointXform);
        case Trace: return ForwardSyscall(args, Sweep<false>);
        case TraceCapsule: return ForwardSyscall(args, Sweep<true>);
        case TraceXform: return ForwardSyscall(args, SweepXform<false>);
        case TraceCapsuleXform: return ForwardSyscall(args, SweepXform<true>);

        case RegisterSound: return Syscall_RegisterSound(args);
        case StartSound: return ForwardSyscall(args, SND_StartSound);
        case StartLocalSound: return ForwardSyscall(args, SND_StartLocalSound);
        case AddLoopingSound: return ForwardSyscall(args, SND_AddLoopingSound);
        case AddRealLoopingSound: return ForwardSyscall(args, SND_AddRealLoopingSound);
        case StopLoopingSound: return ForwardSyscall(args, SND_StopLoopingSound);
        case ClearLoopingSounds: return ForwardSyscall(args, SND_ClearLoopingSounds);
        case UpdateEntityPosition: return ForwardSyscall(args, SND_UpdateEntityPosition);
        case SetListener: return ForwardSyscall(args, SND_SetListener);
        case StartBackgroundTrack: return Syscall_StartBackgroundTrack(args);
        case StopBackgroundTrack: return ForwardSyscall(args, SND_StopBackgroundTrack);

        case LoadWorldMap: return ForwardSyscall(args, re.LoadWorldMap);
        case RegisterModel: return Syscall_RegisterModel(args);
        case RegisterSkin: return Syscall_RegisterSkin(args);
        case RegisterShader: return ForwardSyscall(args, re.RegisterShader);
        case RegisterShaderNoMipmaps: return ForwardSyscall(args, re.RegisterShaderNoMipmaps);
        case RegisterFont: return ForwardSyscall(args, re.RegisterFont);
        case RemapShader: return ForwardSyscall(args, re.RemapShader);
        case NewScene: return ForwardSyscall(args, re.NewScene);
        case AddRefEntity: return Syscall_AddRefEntity(args, false);
        case AddRefEntityTimed: return Syscall_AddRefEntity(args, true);
        // One polygon is the call for many with a count of 1; AddPolys takes its count from
        // argument 4.
        case AddPoly: return Syscall_AddPolys(args, 1);
        case AddPolys: return Syscall_AddPolys(args, args.integer(4));
        case AddLight: return Syscall_AddLight(args, re.AddDlightToScene);
        case AddAdditiveLight: return Syscall_AddLight(args, re.AddAdditiveDlightToScene);
        case AddLinearLight: return Syscall_AddLinearLight(args);
        case ForceFixedLights: return ForwardSyscall(args, RequirePixelLights);
        case RenderScene: return ForwardSyscall(args, DrawScene);
        case SetDrawColor: return ForwardSyscall(args, re.SetDrawColor);
        case DrawStretchPic: return ForwardSyscall(args, re.DrawStretchPic);
        case SampleLightGrid: return ForwardSyscall(args, SampleLight);
        case ModelBounds: return Syscall_ModelBounds(args);
        case InterpolateTag: return ForwardSyscall(args, re.InterpolateTag);
        case ClipMarkFragments: return ClipMarks(args);
        // An empty buffer gives 0 at once and leaves the token unread.
        case NextEntityToken: return !args.buffer(1).empty() && re.NextEntityToken(args.buffer(1));
        case PointInPvs: return ForwardSyscall(args, re.PointInPVS);
        case GetDriverConfig: args.write(1, cls.glConfig); return 0;

        case GetGamestate: args.write(1, cl.gameState); return 0;
        case NewestSnapshot: return ForwardSyscall(args, TellNewestSnapshot);
        case GetSnapshot: return ForwardSyscall(args, CL_GetSnapshot);
        // On 1 the command's words are the current line, which the module can then read with
        // ArgCount, Arg and Args.
        case GetServerCommand: return ForwardSyscall(args, CL_GetServerCommand);
        // This is the highest number that CL_GetUserCmd accepts; it has an age of 0 there.
        case NewestUserCmd: return cl.userCmdNumber;
        case GetUserCmd: return ForwardSyscall(args, CL_GetUserCmd);
        case SetUserCmdValues: return ForwardSyscall(args, StoreUserCmdValues);
        case IsRecordingDemo: return clConn.demorecording;

        case KeyIsDown: return ForwardSyscall(args, Key_IsDown);
        case GetKeyCapture: return Key_GetCaptureMask();
        case SetKeyCapture: return Syscall_SetKeyCapture(args);
        // A null name gives -1 without a search.
        case FindBinding: return args.isNull(1) ? -1 : Key_FindBinding(args.text(1));

        case PlayCinematic: return ForwardSyscall(args, CIN_PlayCinematic);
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
        case Acos: return ForwardSyscall(args, Zx_acosSafe);
        case Atan2: return Syscall_Atan2(args);
        case Sqrt: return Syscall_Sqrt(args);
        case Floor: return Syscall_Floor(args);
        case Ceil: return Syscall_Ceil(args);
        case SnapVector: return Syscall_SnapVector(args);
        case FormatInteger: return Syscall_FormatInteger(args);
        case FormatFloat: return Syscall_FormatFloat(args);
    }
    // Reached when the number matches no case, since the cast in the switch does not check it.
    Com_RaiseError(ERR_DROP, "Bad cgame system trap: %ld", args.number());
}
