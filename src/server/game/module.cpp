/*
 * Owns the single instance of the game module and takes it through creation, restart in place and
 * shutdown. Entry calls need `gameVm`, which is null whenever no module may be called, including
 * while one is being restarted or freed. Both ways of ending a level first require that the module
 * is not running, then let it shut down, and only then drop the pointers into its memory.
 */
#include "server/game/module.h"

#include <utility>

#include "collision/map.h"
#include "core/cvar.h"
#include "core/error.h"
#include "core/events.h"
#include "filesystem/module_files.h"
#include "server/bots/library.h"
#include "server/clients/slots.h"
#include "server/filter/file.h"
#include "server/game/entities.h"
#include "server/game/syscalls.h"
#include "server/variables.h"
#include "vm/module.h"
#include "vm/native.h"

namespace {

constexpr NativeSyscall SV_GameDllTrap = VM_NativeSyscall<VMK_GAME>;

vmInstance_t* gameVm = nullptr;

void SV_InitGameModule(bool restart) {
    // The cursor is set to the start of the map's entity text before GAMEVM_INIT, since the module
    // reads its tokens through NextEntityToken.
    svLevel.entityTextCursor = Com_ParseBegin("entities", CM_EntityText());
    SV_CallGame(GAMEVM_INIT, svLevel.levelTime, Com_EventClock(), restart);
    SV_ReloadFilterFile(svVars.filter->string);
}

/// The text at an address that an entry call returned; none for 0.
std::optional<std::string_view> SV_ModulePointer(int64_t address) {
    if (address == 0 || !gameVm) return std::nullopt;
    return ModuleMemory(*gameVm).text(address);
}

}  // namespace

const vmInstance_t* SV_GameModule() { return gameVm; }

bool SV_GameNeedsGuardedInput() { return gameVm && gameVm->forceDataChecks; }

void SV_CreateGameModule() {
    SV_LatchBotsEnabled();
    gameVm = VM_Create(VMK_GAME, SV_DispatchGameTrap, SV_GameDllTrap, Cvar_IntByName("vm_game"));
    if (!gameVm) Com_RaiseError(ERR_DROP, "VM_Create on game failed");
    SV_InitGameModule(false);
}

void SV_RestartGameModule() {
    if (!gameVm) return;
    SV_RequireGameModuleIdle();
    SV_CallGame(GAMEVM_SHUTDOWN, true);
    SV_ForgetGameData();
    // Should the restart raise an error, the recovery must not call what is left of the module.
    gameVm = VM_Restart(std::exchange(gameVm, nullptr));
    if (!gameVm) Com_RaiseError(ERR_DROP, "VM_Restart on game failed");
    SV_InitGameModule(true);
}

void SV_GameModuleShutdown() {
    if (!gameVm) return;
    SV_RequireGameModuleIdle();
    VM_CallShutdown(*gameVm, GAMEVM_SHUTDOWN);
    SV_ForgetGameData();
    // `gameVm` is cleared before the instance is freed, so nothing can call into it from then on.
    // Files that the module left open are closed afterwards by owner.
    VM_Free(std::exchange(gameVm, nullptr));
    FS_CloseOwnerHandles(FSOWNER_GAME);
}

void SV_RequireGameModuleIdle() {
    if (gameVm && !VM_CanFree(*gameVm)) {
        Com_RaiseError(ERR_DROP, "SV_RequireGameModuleIdle: the game module tried to end its own level");
    }
}

int64_t SV_CallGame(gameVmCall_t call, int32_t first, int32_t second, int32_t third) {
    if (!gameVm) Com_RaiseError(ERR_DROP, "SV_CallGame: no game module");
    return VM_Call(gameVm, call, first, second, third);
}

std::optional<FixedString<MAX_STRING_CHARS>> SV_OfferClientToGame(const svClient_t& client, bool firstTime) {
    const auto refusal =
        SV_ModulePointer(SV_CallGame(GAMEVM_CONNECT_CLIENT, SV_ClientNumber(client), firstTime, client.isBot()));
    // The refusal is text in the module's own memory, so it is copied before the module can run
    // again. A returned address of 0 means that the client is accepted.
    return refusal ? std::optional(FixedString<MAX_STRING_CHARS>(*refusal)) : std::nullopt;
}

bool SV_GameModuleCommand() {
    return gameVm && svLevel.runState == SVRS_GAME && SV_CallGame(GAMEVM_CONSOLE_COMMAND) != 0;
}
