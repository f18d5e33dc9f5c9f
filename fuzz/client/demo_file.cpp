// Any demo, played to its end. The worst outcome allowed is a drop error, also for a demo recorded from it.
//
// An input is a byte of flags, then spelled messages or the bytes that follow the gamestate's record.
#include "client/demo/playback.h"
#include "core/command.h"
#include "shared_client.h"
#include "spelling.h"

namespace {

constexpr uint8_t RECORD_AGAIN = 1;
constexpr uint8_t TIMED = 2;
constexpr uint8_t RAW_RECORDS = 4;
constexpr int MAX_FRAMES = 20;

std::vector<uint8_t> DemoFrom(ByteReader input, bool raw) {
    std::vector<uint8_t> file;
    ByteWriter writer(file);
    int32_t sequence = 0;
    const auto append = [&](ServerMessage& message) {
        writer.i32(sequence++);
        writer.i32(message.msg.curSize);
        writer.bytes(message.msg.contents());
    };
    append(ServerMessage().gamestate({}).end());
    if (raw) writer.bytes(input.rest());
    while (!raw && !input.atEnd()) {
        ServerMessage message;
        Spell(input, message);
        append(message);
    }
    return file;
}

void Play(TestClient& client, std::string_view command, bool recordAgain) {
    const bool dropped = Drops([&] {
        Cmd_ExecuteLine(command);
        for (int frame = 0; frame < MAX_FRAMES && clConn.demoplaying; ++frame) {
            client.frame();
            if (recordAgain) Cmd_ExecuteLine("record copy");
        }
        while (clConn.demoplaying) CL_ReadDemoMessage();
    });
    if (dropped) client.recover();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    TestClient& client = SharedClient();
    ByteReader input({data, size});
    const uint8_t flags = input.u8();
    Cvar_ForceSetInt("timedemo", flags & TIMED);
    client.files.write("demos/input.dm_71", AsText(DemoFrom(input, flags & RAW_RECORDS)));
    client.files.write("demos/copy.dm_68", "");
    Play(client, "demo input.dm_71", flags & RECORD_AGAIN);
    if (flags & RECORD_AGAIN) Play(client, "demo copy.dm_68", false);
    return 0;
}
