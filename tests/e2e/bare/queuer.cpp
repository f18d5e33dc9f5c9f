// A user-interface module that queues, binds and reads what it is told from the console, as a hostile one could.

#include <bit>

#include "api/keys.h"
#include "api/services.h"
#include "api/ui_calls.h"
#include "shared/engine.h"

extern const CommonCalls COMMON_CALLS = CommonCallsOf<uiTrap_t>();

namespace {

bool RunCommand() {
    const Text command = Arg(0);
    if (command == "queue") {
        Syscall(uiTrap_t::CommandText, EXEC_APPEND, Join(JoinArgs(1), "\n").c_str());
    } else if (command == "bindf1") {
        Syscall(uiTrap_t::SetBinding, K_F1, JoinArgs(1).c_str());
    } else if (command == "peek") {
        Text value;
        Syscall(uiTrap_t::CvarString, Arg(1).c_str(), value.buffer().data(), sizeof(value));
        Print("peeked [", value, "] ",
              static_cast<int>(std::bit_cast<float>(Syscall(uiTrap_t::CvarFloat, Arg(1).c_str()))), "\n");
    } else {
        return false;
    }
    return true;
}

}  // namespace

intptr_t ModuleMain(int32_t call, int32_t, int32_t, int32_t) {
    if (call == UIVM_API_VERSION) return UI_API_VERSION;
    return call == UIVM_CONSOLE_COMMAND && RunCommand();
}
