// Any datagrams, in any stage of the handshake. The worst outcome allowed is a drop error.
//
// An input is a run of packets, each a byte of flags, a length and that many bytes.
#include "core/command.h"
#include "shared_client.h"

namespace {

constexpr uint8_t FROM_STRANGER = 1;
constexpr uint8_t SEQUENCED = 2;
constexpr uint8_t THEN_FRAME = 4;

void Receive(TestClient& client, uint8_t flags, std::string_view packet) {
    const std::string_view from = flags & FROM_STRANGER ? "198.51.100.9:27950" : TestClient::SERVER;
    flags& SEQUENCED ? client.receive(packet, from) : client.receiveText(packet, from);
    if (flags & THEN_FRAME) client.frame();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    TestClient& client = SharedClient();
    for (const char* command : {"connect", "serverstatus", "ping"}) {
        Cmd_ExecuteLine(Formatted<64>("%s %s", command, TestClient::SERVER));
    }
    clConn.challenge = 7;
    for (ByteReader input({data, size}); !input.atEnd();) {
        const uint8_t flags = input.u8();
        const std::string_view packet = AsText(input.bytes(input.u8()));
        if (Drops([&] { Receive(client, flags, packet); })) client.recover();
    }
    return 0;
}
