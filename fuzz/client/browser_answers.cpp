// Any answers of a master and of a server that the client has asked. None may raise an error.
//
// An input is a run of packets, each a byte for its kind, a 16-bit length, and what follows the packet's word.
#include "base/info_string.h"
#include "client/browser/pings.h"
#include "client/browser/server_list.h"
#include "core/command.h"
#include "shared_client.h"

namespace {

constexpr std::string_view WORDS[] = {"getserversResponse", "getserversExtResponse", "infoResponse\n",
                                      "statusResponse\n"};

void ShowList(ServerSource source) {
    const std::span<ServerEntry> servers = CL_ServerList(source)->used();
    for (ServerEntry& entry : servers) entry.visible = 1;
    CL_UpdateVisiblePings(source);
    for (int32_t index = 0; index < std::min<int64_t>(std::ssize(servers), MAX_PING_SLOTS); ++index) {
        InfoString info;
        CL_ServerInfoString(source, index, info);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    TestClient& client = SharedClient();
    Cvar_ForceSet("sv_master1", TestClient::SERVER);
    for (int slot = 0; slot < MAX_PING_SLOTS; ++slot) CL_ClearPing(slot);
    Cmd_ExecuteLine("localservers");
    Cmd_ExecuteLine("globalservers 1 71");
    Cmd_ExecuteLine(Formatted<64>("serverstatus %s", TestClient::SERVER));

    for (ByteReader input({data, size}); !input.atEnd();) {
        const uint8_t kind = input.u8();
        const int64_t length = input.u16();
        const std::string_view text = AsText(input.bytes(std::min(length, input.remaining())));
        client.receiveText(std::string(WORDS[kind % std::size(WORDS)]) += text);
        client.clock.advance(kind * 4);
        ShowList(kind & 0x80 ? SOURCE_LOCAL : SOURCE_GLOBAL);
    }
    return 0;
}
