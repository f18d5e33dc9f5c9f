// Any bytes as the system calls of both client modules. The worst outcome allowed is a drop error.
//
// An input is a byte that chooses the module, and a run of calls. The special argument is room for the largest record.
#include "client/commands.h"
#include "relay/fuzzed_call.h"
#include "shared_client.h"

namespace {

/// These would look up whatever name they are given.
bool AsksTheNetwork(const ScriptedModule& module, int64_t number) {
    using enum uiTrap_t;
    const auto call = static_cast<uiTrap_t>(number);
    return module.vm().kind == VMK_UI && (call == AddServer || call == RemoveServer || call == ServerStatus);
}

void MakeCall(ByteReader& input, ScriptedModule& module) {
    const SyscallValues call = ReadFuzzedCall(input, module, [&] { return module.reserve(sizeof(cgSnapshot_t)); });
    if (!AsksTheNetwork(module, call[0])) module.dispatch(call);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    TestClient& client = SharedClient();
    if (!cgameVM) {
        client.enterGame();
        CL_RemoveCommands();  // Many of them reach outside the process.
    }
    client.takeCommands();

    ByteReader input({data, size});
    const bool isMenu = input.u8() % 2 != 0;
    ScriptedModule& module = isMenu ? client.ui : client.cgame;
    const int32_t consoleCommand = isMenu ? int32_t{UIVM_CONSOLE_COMMAND} : CGAMEVM_CONSOLE_COMMAND;
    module.onCall = [&](const ModuleCall& call) {
        while (call.call == consoleCommand && !input.atEnd()) MakeCall(input, module);
        return 1;
    };
    while (!input.atEnd()) Drops([&] { isMenu ? CL_RelayCommandToUI() : CL_RelayCommandToCGame(); });
    module.onCall = nullptr;
    return 0;
}
