// Any stream of messages from a server, with a module that takes all they hold. The worst outcome allowed is a drop.
//
// An input is a run of spelled messages.
#include "client/cgame/services.h"
#include "shared_client.h"
#include "spelling.h"

namespace {

int32_t TakeEverything(const ModuleCall& call) {
    static cgSnapshot_t snapshot;
    if (call.call != CGAMEVM_DRAW_FRAME) return 0;
    CL_GetSnapshot(cl.snap.messageNum, snapshot);
    while (clConn.lastExecutedServerCommand < clConn.serverCommandSequence) {
        CL_GetServerCommand(clConn.lastExecutedServerCommand + 1);
    }
    return 0;
}

/// Much quicker than connecting and loading again.
void ReturnToStartOfGame(TestClient& client) {
    if (!cgameVM || !CL_IsConnected()) client.enterGame();
    cls.state = CONNSTATE_AWAITING_SNAPSHOT;
    clConn.serverCommandSequence = clConn.lastExecutedServerCommand = 0;
    cl.oldFrameServerTime = 0;
    client.takeCommands();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    TestClient& client = SharedClient();
    client.cgame.onCall = nullptr;
    ReturnToStartOfGame(client);
    client.cgame.onCall = TakeEverything;
    // Going on after an error is more than the engine does, and so tests more.
    for (ByteReader input({data, size}); !input.atEnd() && CL_IsConnected();) {
        ServerMessage message;
        Spell(input, message);
        Drops([&] { client.deliver(message); });
        Drops([&] { client.frame(); });
    }
    return 0;
}
