/*
 * Starts, stops and calls the client-game module, whose one instance is kept in cgameVM.
 * CL_InitCGame loads it for the map named in the gamestate and moves cls.state from loading to
 * awaiting a snapshot around the module's own start-up call. Console commands and drawing go
 * through CL_CallCGame, which gives 0 when no module runs or an error is being handled.
 */
#include "client/cgame/module.h"

#include "base/info_string.h"
#include "client/cgame/syscalls.h"
#include "client/connection/connection.h"
#include "client/console/console.h"
#include "client/input/key_events.h"
#include "client/level.h"
#include "client/modules/loading.h"
#include "client/screen/renderer.h"
#include "client/state.h"
#include "core/cvar.h"
#include "core/zone.h"
#include "platform/system.h"
#include "vm/module.h"
#include "vm/native.h"

namespace {

constexpr NativeSyscall CL_CgameDllTrap = VM_NativeSyscall<VMK_CGAME>;

void LoadModule() {
    // The map comes from the server's info string: a mapname of "arena" gives "maps/arena.bsp".
    const std::string_view map = Info_ValueForKey(cl.gameState[CONFIGSTRING_SERVERINFO], "mapname");
    cl.mapname = Formatted<MAX_ZXPATH>("maps/%s.bsp", map);
    re.SetGameLevelActive(true);
    cgameVM = VM_Create(VMK_CGAME, CL_DispatchCgameTrap, CL_CgameDllTrap, CL_ModuleLoadMode("vm_cgame"));
    if (!cgameVM) CL_FailModuleCreation("vm/cgame.zvm", "VM_Create on cgame failed");
}

}  // namespace

void CL_InitCGame() {
    const int32_t start = Sys_ElapsedMsec();
    cls.cgameStarted = true;
    Con_Close();
    LoadModule();

    cls.state = CONNSTATE_LOADING;
    // Called directly, as LoadModule has just set cgameVM. The second value is the number of the
    // command that CL_GetServerCommand last handed out.
    VM_Call(cgameVM, CGAMEVM_INIT, clConn.serverMessageSequence, clConn.lastExecutedServerCommand, clConn.clientNum);
    // Only now are the module's own variables known to be protected.
    if (!clConn.serverAllowsCheats && !clConn.demoplaying) Cvar_ResetCheatVars();
    cls.state = CONNSTATE_AWAITING_SNAPSHOT;
    // The wrapping difference stays right even if the millisecond counter wraps during loading.
    Com_Print("CL_InitCGame: %5.2f seconds\n", WrappingSub(Sys_ElapsedMsec(), start) * 0.001);

    re.FinishRegistration();
    if (!Sys_PhysicalMemoryLow()) Com_TouchMemory();
    Con_ClearNotify();
    cls.lastRestartTime = Sys_ElapsedMsec();
}

void CL_StopCGame() {
    // Done before the check for a module, so the capture bit is cleared even when none runs; the
    // other bits stay.
    Key_SetCaptureMask(Key_GetCaptureMask() & ~KEYCAPTURE_CGAME);
    cls.cgameStarted = false;
    if (!cgameVM) return;
    re.SetGameLevelActive(false);
    CL_UnloadModule(cgameVM, CGAMEVM_SHUTDOWN, FSOWNER_CGAME);
}

int32_t CL_CallCGame(cgameVmCall_t call, int32_t first, int32_t second, int32_t third) {
    // Every error ends the level, and a second one from the module would end the program.
    if (!cgameVM || com_inErrorHandler) return 0;
    return static_cast<int32_t>(VM_Call(cgameVM, call, first, second, third));
}

bool CL_RelayCommandToCGame() { return CL_CallCGame(CGAMEVM_CONSOLE_COMMAND) != 0; }

void CL_DrawCGameFrame(stereoFrame_t eye) { CL_CallCGame(CGAMEVM_DRAW_FRAME, cl.serverTime, eye, clConn.demoplaying); }
