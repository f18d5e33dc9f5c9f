/*
 * Chooses how a module is loaded, reports one that could not be created, and takes a loaded one
 * down. Whether the server is pure affects the first two.
 */
#include "client/modules/loading.h"

#include "client/connection/connection.h"
#include "core/cvar.h"
#include "core/error.h"
#include "core/print.h"
#include "filesystem/pure.h"
#include "vm/module.h"

vmLoadMode_t CL_ModuleLoadMode(std::string_view variable) {
    const auto mode = static_cast<vmLoadMode_t>(Cvar_IntByName(variable));
    // On a pure server, interpretation is kept and any other value, even one that names no mode,
    // becomes VMLOAD_COMPILE. Elsewhere the variable's value passes through unchecked.
    return clConn.serverIsPure && mode != VMLOAD_INTERPRET ? VMLOAD_COMPILE : mode;
}

void CL_FailModuleCreation(std::string_view image, const char* error) {
    if (const std::optional<std::string> pak = clConn.serverIsPure ? FS_PakHiddenByPureList(image) : std::nullopt) {
        Com_Print(
            "^3The archive that holds %s here, %s, is not one of this pure server's: the server's modules differ "
            "from yours.\n",
            image, *pak);
    }
    Com_RaiseError(ERR_DROP, "%s", error);
}

void CL_UnloadModule(vmInstance_t*& vm, int32_t shutdownCall, fsOwner_t owner) {
    if (!VM_CanFree(*vm)) Com_RaiseError(ERR_DROP, "CL_UnloadModule: %s tried to unload itself", vm->moduleName);
    VM_CallShutdown(*vm, shutdownCall);
    // The caller's pointer is cleared before the instance is freed, so nothing can reach a freed
    // module through it. The shutdown call comes earlier because it still needs the instance.
    VM_Free(std::exchange(vm, nullptr));
    FS_CloseOwnerHandles(owner);
}
