// A user-interface module whose server browser is worked from the console.

#include "api/ui_calls.h"
#include "shared/engine.h"

extern const CommonCalls COMMON_CALLS = CommonCallsOf<uiTrap_t>();

namespace {

constexpr int GLOBAL_LIST = 2;

/// Runs a call that fills a buffer.
template <typename... Args>
Text TextOf(uiTrap_t call, Args... args) {
    Text text;
    Syscall(call, args..., text.buffer().data(), sizeof(text));
    return text;
}

bool RunCommand() {
    const Text command = Arg(0);
    if (command == "refresh") {
        Syscall(uiTrap_t::MarkServerVisible, GLOBAL_LIST, -1, 1);
        Print(Syscall(uiTrap_t::UpdateVisiblePings, GLOBAL_LIST) ? "busy\n" : "done\n");
    } else if (command == "servers") {
        const int count = Syscall(uiTrap_t::ServerCount, GLOBAL_LIST);
        for (int index = 0; index < count; ++index) Print(TextOf(uiTrap_t::ServerInfo, GLOBAL_LIST, index), "\n");
    } else if (command == "details") {
        Print(TextOf(uiTrap_t::ServerStatus, Arg(1).c_str()));
    } else if (command == "savecache") {
        Syscall(uiTrap_t::SaveServerCache);
    } else {
        return false;
    }
    return true;
}

}  // namespace

intptr_t ModuleMain(int32_t call, int32_t, int32_t, int32_t) {
    if (call == UIVM_API_VERSION) return UI_API_VERSION;
    if (call == UIVM_INIT) Syscall(uiTrap_t::LoadServerCache);
    return call == UIVM_CONSOLE_COMMAND && RunCommand();
}
