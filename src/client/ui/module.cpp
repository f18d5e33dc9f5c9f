/*
 * Loads, calls and unloads the user-interface module. CL_StartUI puts it into uiVM, checks its
 * version and initialises it, in that order, because the check itself goes through CL_CallUI,
 * which answers 0 while uiVM is null.
 */
#include "client/ui/module.h"

#include "client/connection/connection.h"
#include "client/input/key_events.h"
#include "client/modules/loading.h"
#include "client/screen/renderer.h"
#include "client/state.h"
#include "client/ui/syscalls.h"
#include "filesystem/pure.h"
#include "vm/module.h"
#include "vm/native.h"

namespace {

constexpr NativeSyscall CL_UIDllTrap = VM_NativeSyscall<VMK_UI>;

vmInstance_t* Create() { return VM_Create(VMK_UI, CL_DispatchUITrap, CL_UIDllTrap, CL_ModuleLoadMode("vm_ui")); }

vmInstance_t* LoadModule() {
    if (vmInstance_t* vm = Create()) return vm;
    // A failed load is tried again only during a game restart for a pure server; otherwise null
    // goes back to CL_StartUI, which reports it.
    if (!clConn.serverIsPure || !CL_GameRestartInProgress()) return nullptr;
    // The archive with the server's menus may be among those still to download, and that needs a screen.
    fsPureReordered = false;
    FS_StorePurePaks("", "");
    return Create();
}

void RequireKnownVersion() {
    const int32_t version = CL_CallUI(UIVM_API_VERSION);
    if (version == UI_API_VERSION || version == UI_OLD_API_VERSION) return;
    // uiVM is emptied before the error is raised, so a later CL_StopUI or CL_CallUI finds no
    // module to call.
    VM_Free(std::exchange(uiVM, nullptr));
    FS_CloseOwnerHandles(FSOWNER_UI);
    Com_RaiseError(ERR_DROP, "User Interface is version %d, expected %d", version, UI_API_VERSION);
}

}  // namespace

void CL_StartUI() {
    re.SetGameLevelActive(false);
    uiVM = LoadModule();
    if (!uiVM) CL_FailModuleCreation("vm/ui.zvm", "VM_Create on UI failed");
    RequireKnownVersion();
    // The flag is true strictly between the two states, as while connecting or loading.
    CL_CallUI(UIVM_INIT, cls.state > CONNSTATE_DISCONNECTED && cls.state < CONNSTATE_IN_GAME);
}

void CL_StopUI() {
    Key_SetCaptureMask(Key_GetCaptureMask() & ~KEYCAPTURE_UI);
    cls.uiStarted = false;
    if (uiVM) CL_UnloadModule(uiVM, UIVM_SHUTDOWN, FSOWNER_UI);
}

int32_t CL_CallUI(uiVmCall_t call, int32_t first, int32_t second) {
    return uiVM ? static_cast<int32_t>(VM_Call(uiVM, call, first, second)) : 0;
}

void CL_ShowMainMenu() {
    SND_StopAll();
    CL_CallUI(UIVM_SET_MENU, UIMENU_MAIN);
}

bool CL_RelayCommandToUI() { return CL_CallUI(UIVM_CONSOLE_COMMAND, cls.realtime) != 0; }
