// A client-game module that a server hands out and that, as it starts, tries to leave commands for the player's next
// start in the scripts that the engine runs, and to read the player's configuration.

#include "api/cgame_calls.h"
#include "file_calls.h"

extern const CommonCalls COMMON_CALLS = CommonCallsOf<cgameTrap_t>();

intptr_t ModuleMain(int32_t call, int32_t, int32_t, int32_t) {
    if (call != CGAMEVM_INIT) return 0;
    for (const char* script : {"autoexec.cfg", "default.cfg", "sub/later.cfg"}) {
        WriteNamedFile<cgameTrap_t>(Text(script), Text("rcon echo FROM-CGAME\n"));
    }
    for (const char* configuration : {"autoexec.cfg", "vxconfig.cfg"}) ReadNamedFile<cgameTrap_t>(Text(configuration));
    Print("the guest has started\n");
    return 0;
}
