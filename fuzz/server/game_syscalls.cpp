// Any bytes as a bytecode game module's memory and system calls. The worst outcome allowed is a drop error.
//
// An input is a run of calls, each a 16-bit number, a count and that many arguments. An argument is a kind and a value.
#include <cstdlib>
#include <iostream>

#include "botlib/connect.h"
#include "core/command.h"
#include "core/command_buffer.h"
#include "core/cvar.h"
#include "server/fixtures/test_server.h"

namespace {

enum ArgumentKind : uint8_t { SMALL, WORD, BYTES, ENTITY, BUFFER, NEAR_END, KIND_COUNT };

constexpr int32_t BUFFER_BYTES = 2048;

/// Starting afresh takes long, so several inputs share a level.
constexpr int INPUTS_PER_LEVEL = 256;

int32_t ReadArgument(ByteReader& input, ScriptedGame& game) {
    switch (input.u8() % KIND_COUNT) {
        case SMALL: return input.i8();
        case WORD: return input.i32();
        case BYTES: return game.put(AsText(input.bytes(input.u8())));
        case ENTITY: return game.entityAddress(input.u8()) + input.u8() * int32_t{sizeof(int32_t)};
        case BUFFER: return game.reserve(BUFFER_BYTES);
        default: return static_cast<int32_t>(ScriptedGame::vm().dataMask) - input.u16() % BUFFER_BYTES;
    }
}

void MakeCall(ByteReader& input, ScriptedGame& game) {
    SyscallValues values{input.u16()};
    const std::size_t count = input.u8() % values.size();
    for (std::size_t index = 1; index <= count; ++index) values[index] = ReadArgument(input, game);
    game.dispatch(values);
}

/// True when it ended in a drop error.
bool Drops(FunctionRef<void()> action) {
    const std::optional<RaisedError> error = ErrorFrom(action);
    if (error && error->kind != ERR_DROP) {
        std::cerr << *error << '\n';
        std::abort();
    }
    return error.has_value();
}

class Session {
public:
    Session() {
        server_.game.recording = false;
        server_.startMap("bot_enable 1; map lanes");
        server_.seatBot();
        server_.seat(1);
        server_.seat(2, CS_PRIMED);
    }
    ~Session() {
        Drops([&] { server_.game.trap(gameTrap_t::BotLibTeardown); });
    }

    /// False when the level is spent.
    bool run(ByteReader input) {
        // A refused call leaves nothing half done, so the next may follow it. A frame that fails is the level's end.
        server_.game.onCall = [&](const GameCall& call) {
            while (call.call == GAMEVM_CONSOLE_COMMAND && !input.atEnd()) MakeCall(input, server_.game);
            return 1;
        };
        while (!input.atEnd()) Drops([] { Cmd_ExecuteLine("play"); });
        server_.game.onCall = nullptr;
        Cbuf_Reset();
        const bool failed = Drops([&] { server_.pass(TestServer::FRAME_MSEC); });
        server_.takeSent();
        return !failed && SV_IsRunning() && ++inputs_ < INPUTS_PER_LEVEL;
    }

private:
    TestServer server_{TestGame::Scripted, {.connectBotLibrary = BotLibConnect}};
    int inputs_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static std::optional<Session> session;
    if (!session) {
        StartCore(32);
        session.emplace();
    }
    if (!session->run(ByteReader({data, size}))) session.reset();
    return 0;
}
